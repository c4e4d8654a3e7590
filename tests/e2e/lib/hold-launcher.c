/*
 * Stands in for a running official launcher under Wine: holds its named mutex
 * "MojangLauncher" and, when asked, keeps a file open the way a program does
 * that did not allow deletion (no FILE_SHARE_DELETE), so nothing can be
 * renamed over it while it is held.
 *
 *   hold-launcher.exe STOP_FILE [HELD_FILE MILLISECONDS]
 *
 * Prints "held" once everything is held, closes HELD_FILE after MILLISECONDS
 * and ends when STOP_FILE exists, after five minutes at the latest.
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 4) {
    fprintf(stderr, "usage: hold-launcher.exe STOP_FILE [HELD_FILE MILLISECONDS]\n");
    return 2;
  }
  HANDLE mutex = CreateMutexW(NULL, TRUE, L"MojangLauncher");
  if (mutex == NULL) {
    fprintf(stderr, "hold-launcher: CreateMutexW failed (%lu)\n", GetLastError());
    return 1;
  }
  HANDLE held = INVALID_HANDLE_VALUE;
  ULONGLONG release_at = 0;
  if (argc == 4) {
    held = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, NULL);
    if (held == INVALID_HANDLE_VALUE) {
      fprintf(stderr, "hold-launcher: cannot open the file to hold (%lu)\n", GetLastError());
      return 1;
    }
    release_at = GetTickCount64() + (ULONGLONG)wcstoul(argv[3], NULL, 10);
  }
  printf("held\n");
  fflush(stdout);
  for (int i = 0; i < 3000; i++) {
    if (held != INVALID_HANDLE_VALUE && GetTickCount64() >= release_at) {
      CloseHandle(held);
      held = INVALID_HANDLE_VALUE;
    }
    if (GetFileAttributesW(argv[1]) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(100);
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return 0;
}
