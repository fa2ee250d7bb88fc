#include "platform/audiolib/output/SdlOutput.h"

namespace audiolib {

std::unique_ptr<SdlOutput> SdlOutput::Open(unsigned rate, MixFunction mix, Result& result)
{
    std::unique_ptr<SdlOutput> output(new SdlOutput);
    const SdlLibrary& sdl = output->m_sdl;
    if (!sdl || sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        result = Result::NoDevice;
        return nullptr;
    }
    if (sdl->GetNumAudioDevices(0) == 0) {
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        result = Result::NoDevice;
        return nullptr;
    }
    output->m_mix = std::move(mix);
    SDL_AudioSpec want {};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(kBlockFrames);
    want.callback = Callback;
    want.userdata = output.get();
    SDL_AudioSpec have {};
    output->m_device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->m_device == 0) {
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        result = Result::Busy;
        return nullptr;
    }
    sdl->PauseAudioDevice(output->m_device, 0);
    result = Result::Opened;
    return output;
}

SdlOutput::~SdlOutput()
{
    // An output that never opened the device has nothing to close.
    if (m_device == 0)
        return;
    // Closing waits for a running callback, which may need the engine: the
    // engine never holds its lock while it destroys the output.
    m_sdl->CloseAudioDevice(m_device);
    m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::Callback(void* self, unsigned char* stream, int bytes)
{
    float* out = reinterpret_cast<float*>(stream);
    const size_t samples = static_cast<size_t>(bytes) / sizeof(float);
    static_cast<SdlOutput*>(self)->m_mix(out, samples / 2);
}

}  // namespace audiolib
