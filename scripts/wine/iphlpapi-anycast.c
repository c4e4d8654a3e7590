/* The one iphlpapi export this Wine lacks, for the forwarding iphlpapi.dll of
 * the test prefix (scripts/wine/install-iphlpapi.sh): the anycast address
 * table, always empty. The table is taken from the process heap because the
 * caller gives it back to Wine's FreeMibTable, which frees it there. */
#include <windows.h>

DWORD WINAPI GetAnycastIpAddressTable(USHORT family, void **table) {
  (void)family;
  if (table == NULL) return ERROR_INVALID_PARAMETER;
  /* Room for the count and one row, as a real empty table has. */
  *table = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 256);
  return *table == NULL ? ERROR_NOT_ENOUGH_MEMORY : NO_ERROR;
}
