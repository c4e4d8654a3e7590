/*
 * Loads a launcher-open library and checks its answer with and without another
 * process holding the named mutex "MojangLauncher".
 *
 *   natives_test.exe <library.dll> [export name]   runs the checks, exit 0 on success
 *   natives_test.exe --hold                         holds the mutex until told to quit
 */
#include <windows.h>
#include <stdio.h>

#define READY_EVENT L"VelmoraNativesTestReady"
#define QUIT_EVENT L"VelmoraNativesTestQuit"
#define DEFAULT_EXPORT "Java_net_fabricmc_installer_launcher_MojangLauncherHelper_isMojangLauncherOpen"
/* Generous bound so a broken holder fails the test instead of hanging it. */
#define HOLDER_WAIT_MS 60000

typedef unsigned char(__stdcall *is_open_fn)(void *env, void *cls);

static int hold(void)
{
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, READY_EVENT);
    HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, QUIT_EVENT);
    HANDLE mutex = CreateMutexW(NULL, TRUE, L"MojangLauncher");
    if (!ready || !quit || !mutex) {
        fprintf(stderr, "holder: set-up failed (%lu)\n", GetLastError());
        return 1;
    }
    SetEvent(ready);
    WaitForSingleObject(quit, INFINITE);
    CloseHandle(mutex);
    return 0;
}

static int expect(is_open_fn is_open, int wanted, const char *when)
{
    int got = is_open(NULL, NULL) ? 1 : 0;
    printf("%s: %s\n", when, got ? "open" : "closed");
    if (got != wanted) {
        fprintf(stderr, "FAIL %s: expected %s\n", when, wanted ? "open" : "closed");
        return 1;
    }
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc == 2 && wcscmp(argv[1], L"--hold") == 0) {
        return hold();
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
    is_open_fn is_open = (is_open_fn)(void *)GetProcAddress(library, export_name);
    if (!is_open) {
        fprintf(stderr, "FAIL no export %s\n", export_name);
        return 1;
    }

    int failures = expect(is_open, 0, "no holder");

    HANDLE ready = CreateEventW(NULL, TRUE, FALSE, READY_EVENT);
    HANDLE quit = CreateEventW(NULL, TRUE, FALSE, QUIT_EVENT);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    wchar_t command[MAX_PATH + 16];
    swprintf(command, sizeof command / sizeof command[0], L"\"%ls\" --hold", self);
    STARTUPINFOW startup = {.cb = sizeof startup};
    PROCESS_INFORMATION holder;
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &holder)) {
        fprintf(stderr, "FAIL cannot start holder (%lu)\n", GetLastError());
        return 1;
    }
    HANDLE waits[2] = {ready, holder.hProcess};
    if (WaitForMultipleObjects(2, waits, FALSE, HOLDER_WAIT_MS) != WAIT_OBJECT_0) {
        fprintf(stderr, "FAIL holder did not take the mutex\n");
        TerminateProcess(holder.hProcess, 1);
        return 1;
    }
    failures += expect(is_open, 1, "another process holds the mutex");

    SetEvent(quit);
    WaitForSingleObject(holder.hProcess, HOLDER_WAIT_MS);
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    failures += expect(is_open, 0, "holder gone");

    FreeLibrary(library);
    return failures ? 1 : 0;
}
