#pragma once
// The sound card through SDL2 audio (PipeWire, PulseAudio or ALSA, whichever
// the desktop runs); SDL converts the stereo float mix to the device's rate.

#include "platform/audiolib/output/Output.h"
#include "platform/audiolib/output/SdlLibrary.h"

#include <memory>

namespace audiolib {

class SdlOutput : public Output {
public:
    enum class Result { Opened, NoDevice, Busy };

    static std::unique_ptr<SdlOutput> Open(unsigned rate, MixFunction mix, Result& result);
    ~SdlOutput() override;

private:
    SdlOutput() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    SdlLibrary m_sdl;
    MixFunction m_mix;
    unsigned m_device = 0;
};

}  // namespace audiolib
