/*
 * Resolves a few drawing functions at run time and keeps their addresses in one shared table,
 * g_entry. LoadOptionalEntryPoints fills the table, the Is... functions and Opt... wrappers read
 * it, and FreeOptionalEntryPoints empties it. Before loading and after freeing the pointers are
 * null, so the wrappers return false. Apart from this, GetProcessWorkingSet reads memory figures
 * from the proc file system and needs no loading first.
 */
#include "runtime/drawing/OptionalEntryPoints.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/kernel/Module.h"
#include "platform/win32/Window.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// These types must match the real functions exactly in parameters and calling convention: Find
// casts a bare address to them, and the compiler cannot check that.
typedef BOOL(WINAPI* UpdateLayeredWindowProc)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, const BLENDFUNCTION*,
                                              DWORD);
typedef BOOL(WINAPI* SetLayeredWindowAttributesProc)(HWND, COLORREF, BYTE, DWORD);
typedef BOOL(WINAPI* AlphaBlendProc)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
typedef BOOL(WINAPI* MaskBltProc)(HDC, int, int, int, int, HDC, int, int, HBITMAP, int, int, DWORD);

// Written only at start-up and shut-down on the main thread, while no other thread uses them.
struct EntryPoints {
    // The handles are kept so that FreeOptionalEntryPoints can give back what LoadLibraryA
    // returned.
    HMODULE user32 = nullptr;
    HMODULE msimg32 = nullptr;
    HMODULE kernel32 = nullptr;
    HMODULE gdi32 = nullptr;
    HMODULE advapi32 = nullptr;
    // A null pointer here means the function is not available.
    UpdateLayeredWindowProc updateLayeredWindow = nullptr;
    SetLayeredWindowAttributesProc setLayeredWindowAttributes = nullptr;
    AlphaBlendProc alphaBlend = nullptr;
    MaskBltProc maskBlt = nullptr;
};

EntryPoints g_entry;

template <class Proc>
Proc Find(HMODULE module, const char* name)
{
    // A library that did not load gives a null function, just like a name that is not exported.
    // Proc must be the type that belongs to name.
    return module ? reinterpret_cast<Proc>(GetProcAddress(module, name)) : nullptr;
}

// A "Vm...:   1234 kB" line of /proc/self/status, in bytes.
bool ParseKilobytes(const char* line, const char* key, SIZE_T& bytes)
{
    // The key has to stand at the very start of the line and includes its colon. bytes is written
    // only on success, so an earlier value survives lines that do not match.
    const size_t length = std::strlen(key);
    unsigned long long kilobytes = 0;
    if (std::strncmp(line, key, length) != 0 || std::sscanf(line + length, " %llu", &kilobytes) != 1)
        return false;
    // The file counts in units of 1024 bytes: 1234 kB becomes 1263616.
    bytes = static_cast<SIZE_T>(kilobytes * 1024);
    return true;
}

// Our display layer has all four functions; they are offered as exports of
// the system libraries unless an export of that name is there already.
void OfferDisplayFunctions()
{
    const auto offer = [](const char* library, const char* name, FARPROC function) {
        // An existing export wins; ours is registered only when the lookup finds nothing.
        if (!GetProcAddress(GetModuleHandleA(library), name))
            RegisterBuiltinProc(library, name, function);
    };
    // The leading :: names the global function that this program is linked with, not an entry of
    // the table.
    offer("user32.dll", "UpdateLayeredWindow", reinterpret_cast<FARPROC>(&::UpdateLayeredWindow));
    offer("user32.dll", "SetLayeredWindowAttributes", reinterpret_cast<FARPROC>(&::SetLayeredWindowAttributes));
    offer("msimg32.dll", "AlphaBlend", reinterpret_cast<FARPROC>(&::AlphaBlend));
    offer("gdi32.dll", "MaskBlt", reinterpret_cast<FARPROC>(&::MaskBlt));
}

}  // namespace

void LoadOptionalEntryPoints()
{
    // Must come before the lookups below, or functions registered here would not be there to be
    // found.
    OfferDisplayFunctions();
    g_entry.user32 = LoadLibraryA("user32.dll");
    g_entry.msimg32 = LoadLibraryA("msimg32.dll");
    g_entry.kernel32 = LoadLibraryA("kernel32.dll");
    g_entry.gdi32 = LoadLibraryA("gdi32.dll");
    g_entry.advapi32 = LoadLibraryA("advapi32.dll");
    g_entry.updateLayeredWindow = Find<UpdateLayeredWindowProc>(g_entry.user32, "UpdateLayeredWindow");
    g_entry.setLayeredWindowAttributes =
        Find<SetLayeredWindowAttributesProc>(g_entry.user32, "SetLayeredWindowAttributes");
    g_entry.alphaBlend = Find<AlphaBlendProc>(g_entry.msimg32, "AlphaBlend");
    g_entry.maskBlt = Find<MaskBltProc>(g_entry.gdi32, "MaskBlt");
}

void FreeOptionalEntryPoints()
{
    // Null handles are skipped, so a library that failed to load does no harm.
    for (HMODULE module : {g_entry.user32, g_entry.msimg32, g_entry.kernel32, g_entry.gdi32, g_entry.advapi32})
        if (module)
            FreeLibrary(module);
    // Clearing the table after the loop leaves no pointer into a freed library, and makes a second
    // call do nothing.
    g_entry = EntryPoints{};
}

bool IsLayeredWindowAvailable()
{
    // The two are used as a pair, so one alone does not count.
    return g_entry.updateLayeredWindow && g_entry.setLayeredWindowAttributes;
}

bool IsAlphaBlendAvailable()
{
    return g_entry.alphaBlend != nullptr;
}

bool IsMaskBltAvailable()
{
    return g_entry.maskBlt != nullptr;
}

bool OptUpdateLayeredWindow(HWND window, HDC screen, POINT* position, SIZE* size, HDC source, POINT* sourcePoint,
                            COLORREF key, BLENDFUNCTION* blend, DWORD flags)
{
    // The null test comes first and stops the call. False can therefore mean missing or failed;
    // IsLayeredWindowAvailable tells the two apart. The other wrappers work the same way.
    return g_entry.updateLayeredWindow &&
           g_entry.updateLayeredWindow(window, screen, position, size, source, sourcePoint, key, blend, flags);
}

bool OptSetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags)
{
    return g_entry.setLayeredWindowAttributes && g_entry.setLayeredWindowAttributes(window, key, alpha, flags);
}

bool OptAlphaBlend(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC source, int xSource, int ySource,
                   int wSource, int hSource, BLENDFUNCTION blend)
{
    // The blend settings go by value here, while OptUpdateLayeredWindow takes a pointer to them.
    return g_entry.alphaBlend &&
           g_entry.alphaBlend(dest, xDest, yDest, wDest, hDest, source, xSource, ySource, wSource, hSource, blend);
}

bool OptMaskBlt(HDC dest, int xDest, int yDest, int width, int height, HDC source, int xSource, int ySource,
                HBITMAP mask, int xMask, int yMask, DWORD rop)
{
    return g_entry.maskBlt &&
           g_entry.maskBlt(dest, xDest, yDest, width, height, source, xSource, ySource, mask, xMask, yMask, rop);
}

void GetProcessWorkingSet(SIZE_T& minimum, SIZE_T& maximum)
{
    // Set first, so that an early return or an incomplete file leaves both at 0.
    minimum = 0;
    maximum = 0;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    SIZE_T resident = 0, peak = 0;
    bool haveResident = false, havePeak = false;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        // The parser stands left of the ||, so it runs for each line, and a flag once set stays
        // set when later lines do not match.
        haveResident = ParseKilobytes(line, "VmRSS:", resident) || haveResident;
        havePeak = ParseKilobytes(line, "VmHWM:", peak) || havePeak;
    }
    std::fclose(status);
    // Both or neither: one figure without the other is not reported.
    if (haveResident && havePeak) {
        minimum = resident;
        maximum = peak;
    }
}
