/* What a program sees of the screen under the display scaling: its DPI awareness,
   the system DPI, the screen's size from GetSystemMetrics and the client size of a
   window asked for at that size. Built twice, with and without the programs' manifest
   (tests/windows/check_dpi.sh). Prints one line of name=value pairs. */
#define WINVER 0x0A00
#define _WIN32_WINNT 0x0A00
#include <windows.h>
#include <stdio.h>
#include <string.h>

/* What the program's own manifest declares: "pmv2" for per-monitor version 2 with the
   per-monitor fallback for older Windows, "none" for no such declaration. */
static const char* declaredAwareness(void) {
    static char text[8192];
    HRSRC found = FindResourceA(NULL, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = found ? LoadResource(NULL, found) : NULL;
    const void* bytes = loaded ? LockResource(loaded) : NULL;
    DWORD size = found ? SizeofResource(NULL, found) : 0;
    if (!bytes || size == 0)
        return "none";
    if (size >= sizeof text)
        size = sizeof text - 1;
    memcpy(text, bytes, size);
    text[size] = 0;
    return strstr(text, ">true/pm</dpiAware>") && strstr(text, ">PerMonitorV2, PerMonitor</dpiAwareness>") ? "pmv2"
                                                                                                           : "none";
}

typedef UINT(WINAPI* DpiForWindowCall)(HWND);
typedef UINT(WINAPI* DpiForSystemCall)(void);
typedef DPI_AWARENESS_CONTEXT(WINAPI* ThreadContextCall)(void);
typedef DPI_AWARENESS(WINAPI* AwarenessCall)(DPI_AWARENESS_CONTEXT);
typedef BOOL(WINAPI* ContextsEqualCall)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);

int main(void) {
    /* Looked up by name: older Windows (and Wine) may lack them; -1 then. */
    HMODULE user = GetModuleHandleA("user32.dll");
    DpiForWindowCall dpiForWindow = (DpiForWindowCall)(void*)GetProcAddress(user, "GetDpiForWindow");
    DpiForSystemCall dpiForSystem = (DpiForSystemCall)(void*)GetProcAddress(user, "GetDpiForSystem");
    ThreadContextCall threadContext = (ThreadContextCall)(void*)GetProcAddress(user, "GetThreadDpiAwarenessContext");
    AwarenessCall awareness = (AwarenessCall)(void*)GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext");
    ContextsEqualCall contextsEqual = (ContextsEqualCall)(void*)GetProcAddress(user, "AreDpiAwarenessContextsEqual");

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExA(0, "STATIC", "dpi", WS_POPUP, 0, 0, screenWidth, screenHeight, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    RECT client = {0, 0, 0, 0};
    if (window)
        GetClientRect(window, &client);
    /* Per-monitor version 2 (Windows 10 1703 on) also scales the window frame and dialogs. */
    const int version2 = threadContext && contextsEqual
                             ? (int)contextsEqual(threadContext(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)
                             : -1;
    printf("manifest=%s awareness=%d v2=%d aware=%d systemDpi=%d windowDpi=%d screen=%dx%d window=%ldx%ld\n",
           declaredAwareness(), threadContext && awareness ? (int)awareness(threadContext()) : -1, version2, (int)IsProcessDPIAware(),
           dpiForSystem ? (int)dpiForSystem() : -1, dpiForWindow && window ? (int)dpiForWindow(window) : -1,
           screenWidth, screenHeight, client.right - client.left, client.bottom - client.top);
    if (window)
        DestroyWindow(window);
    return 0;
}
