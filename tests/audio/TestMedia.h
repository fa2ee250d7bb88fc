#pragma once
// Small audio files for the tests, made once per test program with the
// command-line encoders (sox, flac, oggenc, lame) and copied on request.

#include "tests/TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace quorix::test {

enum class Media { Wav, Flac, Ogg, Mp3, Mp2 };

// Removed with the test program's static objects.
struct MediaCache {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorix-media-" + std::to_string(getpid()));
    MediaCache() { std::filesystem::create_directories(folder); }
    ~MediaCache()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

inline std::filesystem::path MediaCacheFolder()
{
    static const MediaCache cache;
    return cache.folder;
}

inline bool RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Two seconds of a 440 Hz tone at 44100 Hz, stereo, in the given format
// (mp3 and mp2 at a constant 128 kbit/s), without tags.
inline std::filesystem::path MakeMedia(Media kind, const std::filesystem::path& target)
{
    static const char* const names[] = {"tone.wav", "tone.flac", "tone.ogg", "tone.mp3", "tone.mp2"};
    const auto cached = MediaCacheFolder() / names[static_cast<int>(kind)];
    if (!std::filesystem::exists(cached)) {
        const auto wav = MediaCacheFolder() / "tone.wav";
        if (!std::filesystem::exists(wav))
            RunQuiet("sox -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 2 sine 440");
        const std::string in = "'" + wav.string() + "'";
        const std::string out = "'" + cached.string() + "'";
        switch (kind) {
        case Media::Wav: break;
        case Media::Flac: RunQuiet("flac -s -f --no-seektable -o " + out + " " + in); break;
        case Media::Ogg: RunQuiet("oggenc -Q -o " + out + " " + in); break;
        case Media::Mp3: RunQuiet("lame --quiet --noreplaygain -t -b 128 " + in + " " + out); break;
        case Media::Mp2: RunQuiet("ffmpeg -nostdin -y -i " + in + " -c:a mp2 -b:a 128k " + out); break;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(cached)) << cached;
    std::filesystem::copy_file(cached, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

// The standard output of a command.
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace quorix::test
