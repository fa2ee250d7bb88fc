// Songs loaded with "Try to parse filepath if song has no TAG" on: an Ogg
// song with comments but none of the tags gets what its name gives and keeps
// every comment it had; one whose name gives nothing is left as it was, and
// so is an MP3 whose name gives nothing, on every load and update, and an
// MP4, a WAV or a Wave64 holding MP3 audio under an mp3's name.

#include "tests/program/ProgramTest.h"

#include <sys/stat.h>

namespace {

using namespace quorix::test;

class FileNameParsing : public ProgramTest {
protected:
    // Names of songs without tags parsed as "%artist - %title".
    void ParseNames()
    {
        WriteBytes(home.Path() / "quorix.cfg",
                   "quorix_cfg {\n playlist { try_to_parse_filename: true; title_parser: \"%artist - %title\"; }\n}\n");
    }

    // A tone of 30 seconds to encode songs from.
    std::string Tone()
    {
        const auto wave = music.Path() / "tone.wav";
        Output("sox -n -r 44100 -c 2 -b 16 '" + wave.string() + "' synth 30 sine 440 >/dev/null 2>&1");
        return wave.string();
    }
};

TEST_F(FileNameParsing, AnOggSongGetsWhatItsNameGivesAndKeepsItsComments)
{
    for (const char* program : {"oggenc", "vorbiscomment"})
        if (!OnPath(program))
            GTEST_SKIP() << program << " is not installed (tools/install-deps)";
    ParseNames();
    const std::string wave = Tone();
    const auto ogg = [&](const std::string& name) {
        const auto path = music.Path() / name;
        Output("oggenc -Q -c COMMENT=first -c DESCRIPTION=second -o '" + path.string() + "' '" + wave + "'");
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return path;
    };
    const auto named = ogg("Band - Song.ogg"), untitled = ogg("Untitled.ogg");
    const std::string comments = Output("vorbiscomment -l '" + named.string() + "'");
    const std::string untouched = ReadBytes(untitled);

    Start({named.string(), untitled.string()});
    ASSERT_TRUE(WaitTitle("Band - Song")) << Title();
    Click(kNextButton);
    ASSERT_TRUE(WaitTitle("Untitled")) << Title();
    EXPECT_EQ(Output("vorbiscomment -l '" + named.string() + "'"), comments + "TITLE=Song\nARTIST=Band\n");
    EXPECT_EQ(ReadBytes(untitled), untouched);
}

// The file itself is left alone: its inode and time stay as they were. A
// song whose name fits, after it in the list, shows when each pass has gone by.
TEST_F(FileNameParsing, AnMp3WhoseNameGivesNothingIsLeftAloneOnEveryLoadAndUpdate)
{
    if (!OnPath("lame"))
        GTEST_SKIP() << "lame is not installed (tools/install-deps)";
    ParseNames();
    const std::string wave = Tone();
    const auto mp3 = [&](const std::string& name) {
        const auto path = music.Path() / name;
        Output("lame --silent '" + wave + "' '" + path.string() + "'");
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return path;
    };
    const auto untitled = mp3("Untitled.mp3"), named = mp3("Band - Song.mp3");
    const std::string bare = ReadBytes(named);
    struct stat before {};
    ASSERT_EQ(::stat(untitled.c_str(), &before), 0);
    const auto leftAlone = [&] {
        struct stat now {};
        return ::stat(untitled.c_str(), &now) == 0 && now.st_ino == before.st_ino &&
               now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    };
    const auto namedTagged = [&] { return WaitFor([&] { return ReadBytes(named) != bare; }, std::chrono::seconds(60)); };

    Start({untitled.string(), named.string()});
    ASSERT_TRUE(namedTagged()) << "the load never tagged the song whose name fits";
    EXPECT_TRUE(leftAlone()) << "the load wrote the file again";

    // Bare again, the song whose name fits is tagged anew by the update, after the other.
    Click(kStopButton);
    WriteBytes(named, bare);
    FocusMainWindow();
    screen->Key("F5");
    ASSERT_TRUE(namedTagged()) << "the update never reached the song whose name fits";
    EXPECT_TRUE(leftAlone()) << "the update wrote the file again";
}

// Other players find the audio of an MP4 at offsets from its start, and read
// a WAV or a Wave64 only from its own header: an ID3 tag in front of any
// would ruin them. Each shows what its name gave once its load has gone by,
// and the MP3 after them takes its tag.
TEST_F(FileNameParsing, AContainerHoldingMp3AudioUnderAnMp3sNameIsLeftByteForByte)
{
    for (const char* program : {"lame", "ffmpeg"})
        if (!OnPath(program))
            GTEST_SKIP() << program << " is not installed (tools/install-deps)";
    ParseNames();
    const std::string wave = Tone();
    const auto mp3 = music.Path() / "Band - Song.mp3";
    Output("lame --silent '" + wave + "' '" + mp3.string() + "'");
    const std::string bare = ReadBytes(mp3);
    std::vector<std::filesystem::path> boxed;
    std::vector<std::string> before;
    for (const char* format : {"mp4", "wav", "w64"}) {
        boxed.push_back(music.Path() / ("Band - Boxed " + std::string(format) + ".mp3"));
        Output("ffmpeg -nostdin -v error -i '" + mp3.string() + "' -c:a copy -f " + format + " '" +
               boxed.back().string() + "'");
        ASSERT_TRUE(std::filesystem::exists(boxed.back())) << boxed.back();
        before.push_back(ReadBytes(boxed.back()));
    }

    Start({boxed[0].string(), boxed[1].string(), boxed[2].string(), mp3.string()});
    for (size_t i = 0; i < boxed.size(); ++i) {
        if (i > 0)
            Click(kNextButton);
        ASSERT_TRUE(WaitTitle(boxed[i].stem().string())) << Title();
        EXPECT_TRUE(ReadBytes(boxed[i]) == before[i]) << "the load wrote into " << boxed[i];
    }
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(mp3) != bare; }, std::chrono::seconds(60)))
        << "the load never tagged the MP3 whose name fits";
}

}  // namespace
