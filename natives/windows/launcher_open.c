/*
 * Launcher-open test for Windows: the official launcher holds a named mutex
 * "MojangLauncher" while it runs.
 */
#include "jni_exports.h"

/*
 * Only "no such object" means closed. Any other failure (access denied among
 * them) means something holds the name, so the launcher counts as open.
 */
JNIEXPORT jboolean JNICALL
Java_net_fabricmc_installer_launcher_MojangLauncherHelper_isMojangLauncherOpen(JNIEnv* env,
                                                                               jclass cls) {
  (void)env;
  (void)cls;
  HANDLE mutex = OpenMutexW(0, FALSE, L"MojangLauncher");
  if (mutex != NULL) {
    CloseHandle(mutex);
    return JNI_TRUE;
  }
  return GetLastError() == ERROR_FILE_NOT_FOUND ? JNI_FALSE : JNI_TRUE;
}

/* Built without the C runtime: this is the whole DLL start-up. */
BOOL WINAPI DllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
