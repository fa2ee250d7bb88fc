#include "platform/audiolib/output/SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace audiolib {

namespace {

std::mutex g_lock;
int g_holders = 0;
void* g_handle = nullptr;
decltype(&::SDL_Quit) g_quit = nullptr;
SdlFunctions g_functions {};

template <typename Function>
bool Resolve(const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(g_handle, name));
    return function != nullptr;
}

bool Load()
{
    g_handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!g_handle)
        return false;
    const bool complete = Resolve("SDL_Quit", g_quit)
        && Resolve("SDL_InitSubSystem", g_functions.InitSubSystem)
        && Resolve("SDL_QuitSubSystem", g_functions.QuitSubSystem)
        && Resolve("SDL_GetNumAudioDevices", g_functions.GetNumAudioDevices)
        && Resolve("SDL_OpenAudioDevice", g_functions.OpenAudioDevice)
        && Resolve("SDL_PauseAudioDevice", g_functions.PauseAudioDevice)
        && Resolve("SDL_CloseAudioDevice", g_functions.CloseAudioDevice);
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
    if (g_holders == 0 && !Load())
        return;
    ++g_holders;
    m_functions = &g_functions;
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

}  // namespace audiolib
