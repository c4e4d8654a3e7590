/*
 * Loads a launcher-open library and checks its answer with and without another
 * process holding the named mutex "MojangLauncher", and with another process
 * holding an event of that name: the mutex then exists in no usable form, and
 * every failure other than "no such object" has to count as open.
 *
 *   natives_test.exe <library.dll> [export name]   runs the checks, exit 0 on success
 *   natives_test.exe --hold mutex|event             holds the name until told to quit
 */
#include <windows.h>

#include <stdio.h>

#define READY_EVENT L"VelmoraNativesTestReady"
#define QUIT_EVENT L"VelmoraNativesTestQuit"
#define MUTEX_NAME L"MojangLauncher"
#define DEFAULT_EXPORT \
  "Java_net_fabricmc_installer_launcher_MojangLauncherHelper_isMojangLauncherOpen"
/* Generous bound so a broken holder fails the test instead of hanging it. */
#define HOLDER_WAIT_MS 60000

typedef unsigned char(__stdcall* is_open_fn)(void* env, void* cls);

static int hold(const wchar_t* kind) {
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, READY_EVENT);
  HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, QUIT_EVENT);
  HANDLE held = wcscmp(kind, L"event") == 0 ? CreateEventW(NULL, TRUE, FALSE, MUTEX_NAME)
                                            : CreateMutexW(NULL, TRUE, MUTEX_NAME);
  if (!ready || !quit || !held) {
    fprintf(stderr, "holder: set-up failed (%lu)\n", GetLastError());
    return 1;
  }
  SetEvent(ready);
  WaitForSingleObject(quit, INFINITE);
  CloseHandle(held);
  return 0;
}

static int expect(is_open_fn is_open, int wanted, const char* when) {
  int got = is_open(NULL, NULL) ? 1 : 0;
  printf("%s: %s\n", when, got ? "open" : "closed");
  if (got != wanted) {
    fprintf(stderr, "FAIL %s: expected %s\n", when, wanted ? "open" : "closed");
    return 1;
  }
  return 0;
}

/* Starts a holder of the name as <kind>, checks the answer while it runs, then lets it end. */
static int with_holder(is_open_fn is_open, const wchar_t* kind, int wanted, const char* when) {
  HANDLE ready = CreateEventW(NULL, TRUE, FALSE, READY_EVENT);
  HANDLE quit = CreateEventW(NULL, TRUE, FALSE, QUIT_EVENT);
  ResetEvent(ready);
  ResetEvent(quit);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  wchar_t command[MAX_PATH + 32];
  swprintf(command, sizeof command / sizeof command[0], L"\"%ls\" --hold %ls", self, kind);
  STARTUPINFOW startup = {.cb = sizeof startup};
  PROCESS_INFORMATION holder;
  if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &holder)) {
    fprintf(stderr, "FAIL cannot start holder (%lu)\n", GetLastError());
    return 1;
  }
  int failures;
  HANDLE waits[2] = {ready, holder.hProcess};
  if (WaitForMultipleObjects(2, waits, FALSE, HOLDER_WAIT_MS) != WAIT_OBJECT_0) {
    fprintf(stderr, "FAIL holder (%ls) did not take the name\n", kind);
    TerminateProcess(holder.hProcess, 1);
    failures = 1;
  } else {
    failures = expect(is_open, wanted, when);
    SetEvent(quit);
  }
  if (WaitForSingleObject(holder.hProcess, HOLDER_WAIT_MS) != WAIT_OBJECT_0) {
    fprintf(stderr, "FAIL holder (%ls) did not end\n", kind);
    TerminateProcess(holder.hProcess, 1);
    failures = 1;
  }
  CloseHandle(holder.hThread);
  CloseHandle(holder.hProcess);
  CloseHandle(ready);
  CloseHandle(quit);
  return failures;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && wcscmp(argv[1], L"--hold") == 0) {
    return hold(argv[2]);
  }
  if (argc < 2) {
    fprintf(stderr, "usage: natives_test <library.dll> [export name]\n");
    return 2;
  }
  char export_name[256] = DEFAULT_EXPORT;
  if (argc > 2) {
    WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, export_name, sizeof export_name, NULL, NULL);
  }

  HMODULE library = LoadLibraryW(argv[1]);
  if (!library) {
    fprintf(stderr, "FAIL cannot load %ls (%lu)\n", argv[1], GetLastError());
    return 1;
  }
  is_open_fn is_open = (is_open_fn)(void*)GetProcAddress(library, export_name);
  if (!is_open) {
    fprintf(stderr, "FAIL no export %s\n", export_name);
    return 1;
  }

  int failures = expect(is_open, 0, "no holder");
  failures += with_holder(is_open, L"mutex", 1, "another process holds the mutex");
  failures += expect(is_open, 0, "mutex holder gone");
  failures += with_holder(is_open, L"event", 1, "another process holds an event of that name");
  failures += expect(is_open, 0, "event holder gone");

  FreeLibrary(library);
  return failures ? 1 : 0;
}
