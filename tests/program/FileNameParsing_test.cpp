// Songs loaded with "Try to parse filepath if song has no TAG" on: an Ogg
// song with comments but none of the tags gets what its name gives and keeps
// every comment it had; one whose name gives nothing is left as it was, and
// so is an MP3 whose name gives nothing, on every load and update.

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

}  // namespace
