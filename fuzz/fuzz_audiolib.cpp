// Any bytes, opened as every kind of stream the audio library reads and then
// decoded to the end with a seek on the way: an error code, never a crash,
// a hang or a stray read.

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/formats/ModuleSource.h"
#include "platform/audiolib/formats/Mpg123Source.h"
#include "platform/audiolib/formats/VorbisSource.h"
#include "platform/audiolib/formats/WavSource.h"
#include "platform/audiolib/formats/WmaSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Opener = std::unique_ptr<audiolib::Source> (*)(std::unique_ptr<audiolib::Reader>, int&);

std::unique_ptr<audiolib::Source> OpenModule(std::unique_ptr<audiolib::Reader> reader, int& error)
{
    return audiolib::ModuleSource::Open(std::move(reader), 44100, error);
}

void Decode(const uint8_t* data, size_t size, Opener open)
{
    int error = 0;
    auto reader = audiolib::Reader::Open(TRUE, data, 0, size, error);
    if (!reader)
        return;
    auto source = open(std::move(reader), error);
    if (!source)
        return;
    const DWORD channels = source->Format().channels;
    std::vector<float> frames(1024 * channels);
    // Bounded, so that a decoder that never ends shows up as a failure of its own.
    for (int block = 0; block < 4096 && source->Read(frames.data(), 1024) > 0; ++block)
        if (block == 2)
            source->Seek(source->Length() / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = BASS_Init(0, 44100, 0, 0, nullptr);
    if (size == 0 || !initialised)
        return 0;
    if (const HSTREAM stream = BASS_StreamCreateFile(TRUE, data, 0, size, 0))
        BASS_StreamFree(stream);
    for (const Opener open : {Opener(audiolib::WavSource::Open), Opener(audiolib::VorbisSource::Open),
                              Opener(audiolib::Mpg123Source::Open), Opener(audiolib::WmaSource::Open),
                              Opener(OpenModule)})
        Decode(data, size, open);
    return 0;
}
