#pragma once
// Media made from known signals with the command-line tools, once per run
// of a test or benchmark program, in a folder removed when the run ends.

#include "tests/TemporaryFolder.h"
#include "tests/TestFiles.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace media {

inline const std::filesystem::path& Folder()
{
    static const quorix::test::TemporaryFolder folder("quorix-audiolib");
    return folder.Path();
}

// Runs a shell command that makes name (once) and returns the file's path;
// a path that does not exist when the command failed, so that opening it fails.
inline std::string Make(const std::string& name, const std::string& command)
{
    const std::filesystem::path path = Folder() / name;
    if (!std::filesystem::exists(path)) {
        const std::string line = "cd '" + Folder().string() + "' && " + command + " >/dev/null 2>&1";
        if (std::system(line.c_str()) != 0)
            std::filesystem::remove(path);
    }
    return path.string();
}

// A 16-bit WAV of a sox synth, made at its own rate and without dither so
// that a sine reaches full scale: e.g. Wav("sine1k.wav", "1.0 sine 1000").
// A second generator gives the right channel its own signal ("sine 0" is silence).
inline std::string Wav(const std::string& name, const std::string& synth, int rate = 44100, int channels = 2)
{
    return Make(name, "sox -D -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -n -b 16 " + name
                    + " synth " + synth);
}

inline std::string Mp3Of(const std::string& wav, const std::string& name)
{
    return Make(name, "lame --quiet -b 128 '" + wav + "' " + name);
}
inline std::string OggOf(const std::string& wav, const std::string& name)
{
    return Make(name, "oggenc -Q -q 4 -o " + name + " '" + wav + "'");
}
inline std::string WmaOf(const std::string& wav, const std::string& name)
{
    return Make(name, "ffmpeg -v quiet -i '" + wav + "' -c:a wmav2 -b:a 128k " + name);
}

// One second of a 440 Hz sine at half scale in each format.
inline std::string SineWav() { return Wav("sine.wav", "1.0 sine 440 vol 0.5"); }
inline std::string SineMp3() { return Mp3Of(SineWav(), "sine.mp3"); }
inline std::string SineOgg() { return OggOf(SineWav(), "sine.ogg"); }
inline std::string SineWma() { return WmaOf(SineWav(), "sine.wma"); }

inline std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = Folder() / name;
    quorix::test::WriteBytes(path, bytes);
    return path.string();
}

// A ProTracker module: channels 4 ("M.K.") or more ("<n>CH"), patterns
// patterns of 64 rows in order, each row striking a looped square-wave
// sample on every channel; one tick a row at 125 BPM makes a pattern 1.28 s.
inline std::string Mod(const std::string& name, int channels, int patterns)
{
    std::string bytes(20, '\0');
    bytes.replace(0, 8, "testsong");
    const int sampleWords = 32;
    for (int s = 0; s < 31; ++s) {
        std::string header(30, '\0');
        if (s == 0) {
            header.replace(0, 6, "square");
            header[22] = 0;
            header[23] = sampleWords;  // length in words, big-endian
            header[25] = 64;           // volume
            header[26] = 0;            // loop start
            header[29] = sampleWords;  // loop length in words
        }
        bytes += header;
    }
    bytes += static_cast<char>(patterns);
    bytes += static_cast<char>(127);
    std::string order(128, '\0');
    for (int p = 0; p < patterns; ++p)
        order[p] = static_cast<char>(p);
    bytes += order;
    bytes += channels == 4 ? std::string("M.K.") : std::to_string(channels) + "CH";
    for (int p = 0; p < patterns; ++p)
        for (int row = 0; row < 64; ++row)
            for (int c = 0; c < channels; ++c) {
                const int period = 214 + 4 * c;  // around C-3
                bytes += static_cast<char>(0x00 | (period >> 8));
                bytes += static_cast<char>(period & 0xFF);
                const bool setSpeed = row == 0 && c == 0;
                bytes += static_cast<char>(setSpeed ? 0x1F : 0x10);  // sample 1, F01 on the first row
                bytes += static_cast<char>(setSpeed ? 0x01 : 0x00);
            }
    for (int i = 0; i < sampleWords * 2; ++i)
        bytes += static_cast<char>(i < sampleWords ? 100 : -100);
    return WriteFile(name, bytes);
}

}  // namespace media
