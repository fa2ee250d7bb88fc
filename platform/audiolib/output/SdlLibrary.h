#pragma once
// SDL2, opened with the sound card and closed with it: SDL and what it pulls
// in (the PulseAudio client, Wayland, more X libraries) cost about 2 MB of
// resident memory, for nothing in a run without a sound card.

#include <SDL2/SDL.h>

namespace audiolib {

// The functions the sound card output calls, without their "SDL_" prefix.
struct SdlFunctions {
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetNumAudioDevices) GetNumAudioDevices;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
};

// Holds the library open while it lives; the last holder's end ends SDL and
// closes the library. Safe from any thread.
class SdlLibrary {
public:
    SdlLibrary();
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    // Null when the library or one of the functions is missing.
    const SdlFunctions* operator->() const { return m_functions; }
    explicit operator bool() const { return m_functions != nullptr; }

    // Tests: a function called on the calling thread before each of the
    // functions above, in libraries held from then on; null for none.
    using CallWatch = void (*)();
    static void Watch(CallWatch watch);

private:
    const SdlFunctions* m_functions = nullptr;
};

}  // namespace audiolib
