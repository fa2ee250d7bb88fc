#include "platform/audiolib/output/SdlOutput.h"

#include <SDL2/SDL.h>

namespace audiolib {

std::unique_ptr<SdlOutput> SdlOutput::Open(unsigned rate, MixFunction mix, Result& result)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        result = Result::NoDevice;
        return nullptr;
    }
    if (SDL_GetNumAudioDevices(0) == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        result = Result::NoDevice;
        return nullptr;
    }
    std::unique_ptr<SdlOutput> output(new SdlOutput);
    output->m_mix = std::move(mix);
    SDL_AudioSpec want {};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(kBlockFrames);
    want.callback = Callback;
    want.userdata = output.get();
    SDL_AudioSpec have {};
    output->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        result = Result::Busy;
        return nullptr;
    }
    SDL_PauseAudioDevice(output->m_device, 0);
    result = Result::Opened;
    return output;
}

SdlOutput::~SdlOutput()
{
    // Closing waits for a running callback, which may need the engine: the
    // engine never holds its lock while it destroys the output.
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::Callback(void* self, unsigned char* stream, int bytes)
{
    float* out = reinterpret_cast<float*>(stream);
    const size_t samples = static_cast<size_t>(bytes) / sizeof(float);
    static_cast<SdlOutput*>(self)->m_mix(out, samples / 2);
}

}  // namespace audiolib
