/*
 * Entry point of DAR4410.dll. The DLL is linked without the mingw-w64 start-up code: it
 * has no static constructors to run, no thread-local data and no run-time of its own to
 * set up, so the loader's calls at process and thread attach and detach find nothing to
 * do. Returning TRUE lets every load succeed.
 */
#include <windows.h>

BOOL WINAPI DllMainCRTStartup(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reason;
    (void)reserved;
    return TRUE;
}
