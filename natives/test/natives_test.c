/*
 * Loads a launcher-open library and checks its answer with and without another
 * process holding the named mutex "MojangLauncher", and with another process
 * holding an event of that name: the mutex then exists in no usable form, and
 * every failure other than "no such object" has to count as open.
 *
 *   natives_test.exe <library.dll> [export name]   runs the checks, exit 0 on success
 *   natives_test.exe --hold mutex|event             holds the name until told to quit
 *   natives_test.exe --short-path <library.dll>     checks the short-path export on a
 *                                                   folder whose name holds '='
 */
#include <windows.h>

#include <jni.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs the checks against a library's exports, using copies of itself as helper processes. For the
   launcher-open export it asks for the answer with no holder, then with a child run as "--hold
   mutex" or "--hold event" that takes the name, then again after that child has ended. The named
   events READY_EVENT and QUIT_EVENT coordinate parent and child: the child signals ready only once
   it holds the name, and it lets go when quit is set. For the short-path export it stands in for
   the JNI environment with a table of three functions, and tests a temporary folder whose name
   holds '=' as well as a path that does not exist. */
#define READY_EVENT L"VelmoraNativesTestReady"
#define QUIT_EVENT L"VelmoraNativesTestQuit"
#define MUTEX_NAME L"MojangLauncher"
#define DEFAULT_EXPORT \
  "Java_net_fabricmc_installer_launcher_MojangLauncherHelper_isMojangLauncherOpen"
/* Generous bound so a broken holder fails the test instead of hanging it. */
#define HOLDER_WAIT_MS 60000

/* Declared __stdcall to match the exports' JNICALL. Null env and class are passed because the
   launcher-open export ignores both. */
typedef unsigned char(__stdcall* is_open_fn)(void* env, void* cls);

static int hold(const wchar_t* kind) {
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, READY_EVENT);
  HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, QUIT_EVENT);
  /* An event under the mutex's name makes OpenMutexW fail with an error other than "not found",
     and that case must still count as open. */
  HANDLE held = wcscmp(kind, L"event") == 0 ? CreateEventW(NULL, TRUE, FALSE, MUTEX_NAME)
                                            : CreateMutexW(NULL, TRUE, MUTEX_NAME);
  if (!ready || !quit || !held) {
    fprintf(stderr, "holder: set-up failed (%lu)\n", GetLastError());
    return 1;
  }
  /* Ready is set only after the name is held, so the parent's check always sees it held. */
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
  /* If an earlier holder still keeps these events alive, CreateEventW returns the existing
     objects, which may still be signalled. Resetting them makes the wait below depend on this
     holder alone. */
  ResetEvent(ready);
  ResetEvent(quit);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  wchar_t command[MAX_PATH + 32];
  /* The buffer leaves room past MAX_PATH for the quotes, " --hold " and the kind. */
  swprintf(command, sizeof command / sizeof command[0], L"\"%ls\" --hold %ls", self, kind);
  STARTUPINFOW startup = {.cb = sizeof startup};
  PROCESS_INFORMATION holder;
  if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &holder)) {
    fprintf(stderr, "FAIL cannot start holder (%lu)\n", GetLastError());
    return 1;
  }
  int failures;
  HANDLE waits[2] = {ready, holder.hProcess};
  /* Only WAIT_OBJECT_0 means the holder is ready. WAIT_OBJECT_0 + 1 means the holder exited first,
     for example when its set-up failed, and a timeout is also a failure. */
  if (WaitForMultipleObjects(2, waits, FALSE, HOLDER_WAIT_MS) != WAIT_OBJECT_0) {
    fprintf(stderr, "FAIL holder (%ls) did not take the name\n", kind);
    TerminateProcess(holder.hProcess, 1);
    failures = 1;
  } else {
    failures = expect(is_open, wanted, when);
    SetEvent(quit);
  }
  /* On the failure path the holder was terminated above, so this wait only collects its end. */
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

/* The three JNI functions the short-path export uses; strings are plain zero-ended UTF-16. */
static jsize JNICALL fake_string_length(JNIEnv* env, jstring string) {
  (void)env;
  /* Strings here are wchar_t arrays cast to jstring. On Windows wchar_t is 16 bits, the same as
     jchar. */
  return (jsize)wcslen((const wchar_t*)string);
}

static void JNICALL fake_string_region(JNIEnv* env, jstring string, jsize start, jsize length,
                                       jchar* out) {
  (void)env;
  memcpy(out, (const wchar_t*)string + start, (size_t)length * sizeof(jchar));
}

static jstring JNICALL fake_new_string(JNIEnv* env, const jchar* chars, jsize length) {
  (void)env;
  /* The extra zeroed slot terminates the copy, which the caller later frees with free(). */
  wchar_t* copy = calloc((size_t)length + 1, sizeof(wchar_t));
  memcpy(copy, chars, (size_t)length * sizeof(wchar_t));
  return (jstring)copy;
}

typedef jstring(JNICALL* short_path_fn)(JNIEnv* env, jclass cls, jstring path);

static int short_path(const wchar_t* library_path) {
  HMODULE library = LoadLibraryW(library_path);
  short_path_fn short_path_name = library
                                      ? (short_path_fn)(void*)GetProcAddress(
                                            library, "Java_brenvo_util_ShortPaths_shortPathName")
                                      : NULL;
  if (!short_path_name) {
    fprintf(stderr, "FAIL no short-path export in %ls (%lu)\n", library_path, GetLastError());
    return 1;
  }
  struct JNINativeInterface_ functions;
  memset(&functions, 0, sizeof functions);
  functions.GetStringLength = fake_string_length;
  functions.GetStringRegion = fake_string_region;
  functions.NewString = fake_new_string;
  /* In C a JNIEnv is a pointer to the function table, so &env serves as the JNIEnv* the export
     expects. */
  JNIEnv env = &functions;

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  wchar_t folder[MAX_PATH + 64];
  /* GetTempPathW ends with a backslash, so the name is appended directly. The process id keeps
     concurrent runs in separate folders. */
  swprintf(folder, sizeof folder / sizeof folder[0], L"%lsvelmora a=b %lu", temp,
           GetCurrentProcessId());
  if (!CreateDirectoryW(folder, NULL) && GetLastError() != ERROR_ALREADY_EXISTS) {
    fprintf(stderr, "FAIL cannot create %ls (%lu)\n", folder, GetLastError());
    return 1;
  }
  int failures = 0;
  wchar_t* answer = (wchar_t*)short_path_name(&env, NULL, (jstring)folder);
  if (!answer || wcschr(answer, L'=') != NULL) {
    fprintf(stderr, "FAIL short form of %ls: %ls\n", folder, answer ? answer : L"(none)");
    failures++;
  } else {
    wchar_t long_form[MAX_PATH + 64];
    wchar_t expected[MAX_PATH + 64];
    /* Expanding both paths to their long form and comparing them without case shows whether the
       short form names the same folder. */
    GetLongPathNameW(answer, long_form, MAX_PATH + 64);
    GetLongPathNameW(folder, expected, MAX_PATH + 64);
    printf("short form of %ls: %ls\n", folder, answer);
    if (_wcsicmp(long_form, expected) != 0) {
      fprintf(stderr, "FAIL the short form %ls names %ls\n", answer, long_form);
      failures++;
    }
  }
  free(answer);
  wchar_t missing[MAX_PATH + 80];
  swprintf(missing, sizeof missing / sizeof missing[0], L"%ls\\no such folder", folder);
  /* GetShortPathNameW fails for a path that does not exist, so the export must answer null. */
  if (short_path_name(&env, NULL, (jstring)missing) != NULL) {
    fprintf(stderr, "FAIL a missing path has a short form\n");
    failures++;
  }
  /* The folder is still empty at this point, so RemoveDirectoryW can remove it. */
  RemoveDirectoryW(folder);
  FreeLibrary(library);
  return failures ? 1 : 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && wcscmp(argv[1], L"--hold") == 0) {
    return hold(argv[2]);
  }
  if (argc == 3 && wcscmp(argv[1], L"--short-path") == 0) {
    return short_path(argv[2]);
  }
  if (argc < 2) {
    fprintf(stderr, "usage: natives_test <library.dll> [export name]\n");
    return 2;
  }
  char export_name[256] = DEFAULT_EXPORT;
  if (argc > 2) {
    /* The export name is converted to UTF-8 into at most 256 bytes, replacing the default name. */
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

  /* The order matters: each holder has released the name and ended before the next "closed" check
     runs, so every check sees only its own state. */
  int failures = expect(is_open, 0, "no holder");
  failures += with_holder(is_open, L"mutex", 1, "another process holds the mutex");
  failures += expect(is_open, 0, "mutex holder gone");
  failures += with_holder(is_open, L"event", 1, "another process holds an event of that name");
  failures += expect(is_open, 0, "event holder gone");

  FreeLibrary(library);
  return failures ? 1 : 0;
}
