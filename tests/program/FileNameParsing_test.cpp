// Songs loaded with "Try to parse filepath if song has no TAG" on: an Ogg
// song with comments but none of the tags gets what its name gives and keeps
// every comment it had; one whose name gives nothing is left as it was.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;

class FileNameParsing : public ProgramTest {};

TEST_F(FileNameParsing, AnOggSongGetsWhatItsNameGivesAndKeepsItsComments)
{
    for (const char* program : {"oggenc", "vorbiscomment"})
        if (!OnPath(program))
            GTEST_SKIP() << program << " is not installed (tools/install-deps)";
    WriteBytes(home.Path() / "quorix.cfg",
               "quorix_cfg {\n playlist { try_to_parse_filename: true; title_parser: \"%artist - %title\"; }\n}\n");
    const auto wave = music.Path() / "tone.wav";
    Output("sox -n -r 44100 -c 2 -b 16 '" + wave.string() + "' synth 30 sine 440 >/dev/null 2>&1");
    const auto ogg = [&](const std::string& name) {
        const auto path = music.Path() / name;
        Output("oggenc -Q -c COMMENT=first -c DESCRIPTION=second -o '" + path.string() + "' '" + wave.string() + "'");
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

}  // namespace
