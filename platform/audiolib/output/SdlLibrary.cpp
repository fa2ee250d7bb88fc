/*
 * Loads SDL2 at run time for the first holder and unloads it after the last. The constructor
 * counts the holder and points it at one shared function table, either the plain one or the one
 * that reports each call to the watch. g_lock guards loading, counting and unloading, but not the
 * calls themselves: these rely on their holder being alive.
 */
#include "platform/audiolib/output/SdlLibrary.h"

#include "platform/audiolib/LazyLibrary.h"

#include <atomic>
#include <mutex>

namespace audiolib {

namespace {

std::mutex g_lock;
int g_holders = 0;
void* g_handle = nullptr;
decltype(&::SDL_Quit) g_quit = nullptr;
SdlFunctions g_functions {};
std::atomic<SdlLibrary::CallWatch> g_watch {nullptr};

void CallWatch()
{
    // Read anew at each call, so clearing the watch also silences holders that already have the
    // watched table.
    if (const SdlLibrary::CallWatch watch = g_watch.load())
        watch();
}

// Each function of the table behind the watch.
const SdlFunctions g_watched {
    [](Uint32 flags) { CallWatch(); return g_functions.InitSubSystem(flags); },
    [](Uint32 flags) { CallWatch(); g_functions.QuitSubSystem(flags); },
    [](int capture) { CallWatch(); return g_functions.GetNumAudioDevices(capture); },
    [](const char* device, int capture, const SDL_AudioSpec* want, SDL_AudioSpec* have, int changes) {
        CallWatch();
        return g_functions.OpenAudioDevice(device, capture, want, have, changes);
    },
    [](SDL_AudioDeviceID device, int pause) { CallWatch(); g_functions.PauseAudioDevice(device, pause); },
    [](SDL_AudioDeviceID device) { CallWatch(); g_functions.CloseAudioDevice(device); },
};

bool Load()
{
    g_handle = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!g_handle)
        return false;
    const bool complete = ResolveLazy(g_handle, "SDL_Quit", g_quit)
        && ResolveLazy(g_handle, "SDL_InitSubSystem", g_functions.InitSubSystem)
        && ResolveLazy(g_handle, "SDL_QuitSubSystem", g_functions.QuitSubSystem)
        && ResolveLazy(g_handle, "SDL_GetNumAudioDevices", g_functions.GetNumAudioDevices)
        && ResolveLazy(g_handle, "SDL_OpenAudioDevice", g_functions.OpenAudioDevice)
        && ResolveLazy(g_handle, "SDL_PauseAudioDevice", g_functions.PauseAudioDevice)
        && ResolveLazy(g_handle, "SDL_CloseAudioDevice", g_functions.CloseAudioDevice);
    // All or nothing: a partly filled table is never handed out, and the next successful load
    // overwrites it.
    if (!complete) {
        dlclose(g_handle);
        g_handle = nullptr;
    }
    return complete;
}

}  // namespace

SdlLibrary::SdlLibrary()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A failed load leaves the count at 0 and m_functions null. The destructor then skips this
    // object, and the next holder tries the load again.
    if (g_holders == 0 && !Load())
        return;
    ++g_holders;
    m_functions = g_watch.load() ? &g_watched : &g_functions;
}

SdlLibrary::~SdlLibrary()
{
    if (!m_functions)
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    if (--g_holders > 0)
        return;
    // What SDL set up beside its subsystems (its session-bus connection)
    // ends before its code goes.
    g_quit();
    dlclose(g_handle);
    g_handle = nullptr;
}

void SdlLibrary::Watch(CallWatch watch)
{
    g_watch = watch;
}

}  // namespace audiolib
