// Every tag field the dialog does not edit survives a save: a corpus of songs
// tagged as other programs tag them (ID3v2.2 to 2.4 with pictures, lyrics,
// comments, several values, unsynchronisation, extended headers and
// footers; Vorbis comments with repeated and unknown fields, a truncated
// stream and headers on pages of their own; FLAC with pictures, padding and a
// seek table) gets a new title through the dialog, and mutagen, an
// independent reader, must find everything else as it was.

#include "tests/dialogs/SongInfoFixture.h"

#include <sstream>

namespace {

const std::string kCorpus = std::string("/usr/bin/python3 '") + QUORIX_TAG_CORPUS + "'";

bool Loaded(CSongInfoDialog& d) { return d.GetWorkState() == SONGINFO_IDLE && d.GetPage() >= 0; }

// The decoded samples of the first audio stream.
std::string DecodedDigest(const std::string& path)
{
    return quorix::test::CommandOutput("ffmpeg -nostdin -v quiet -i '" + path + "' -map 0:a:0 -f md5 -");
}

using SongInfoRoundTripTest = SongInfoFixture;

TEST_F(SongInfoRoundTripTest, ANewTitleLeavesEveryOtherFieldTheAudioAndTheTagLayoutAsTheyWere)
{
    for (const char* tool : {"/usr/bin/python3 -c 'import mutagen'", "vorbiscomment -V", "metaflac --version"})
        if (!quorix::test::RunQuiet(tool))
            GTEST_SKIP() << "missing for the tag round trip: " << tool;
    const std::string mp3 = quorix::test::MakeMedia(Media::Mp3, Path("tone.mp3")).string();
    const std::string ogg = quorix::test::MakeMedia(Media::Ogg, Path("tone.ogg")).string();
    const std::string flac = quorix::test::MakeMedia(Media::Flac, Path("tone.flac")).string();
    std::istringstream listing(quorix::test::CommandOutput(kCorpus + " make '" + mp3 + "' '" + ogg + "' '" + flac +
                                                           "' '" + folder.Path().string() + "'"));
    std::vector<std::string> files;
    std::map<std::string, std::string> fields, audio;
    for (std::string file; std::getline(listing, file);) {
        files.push_back(file);
        fields[file] = quorix::test::CommandOutput(kCorpus + " dump '" + file + "'");
        audio[file] = DecodedDigest(file);
        ASSERT_NE(fields[file].find("audio"), std::string::npos) << file << ": " << fields[file];
        AddSong(file, file.ends_with(".mp3") ? SONGFORMAT_MP3 : file.ends_with(".ogg") ? SONGFORMAT_OGG
                                                                                        : SONGFORMAT_FLAC);
    }
    ASSERT_EQ(files.size(), 15u);

    const char* const title = "New title \xE2\x9C\x93";
    std::vector<CString> messages;
    CSongInfoDialog dialog;
    std::vector<Stage> stages = {{[&] { return Loaded(dialog); },
                                  [&] {
                                      dialog.GetFieldEdit(SONGINFO_TITLE).SetText(title);
                                      dialog.OnFieldChanged(SONGINFO_TITLE);
                                      dialog.OnControl(CSongInfoDialog::kSave);
                                  }}};
    EXPECT_EQ(Run(dialog, stages), 1);
    EXPECT_FALSE(unfinished);

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(quorix::test::CommandOutput(kCorpus + " dump '" + file + "'"), fields[file]);
        EXPECT_EQ(DecodedDigest(file), audio[file]);
        EXPECT_EQ(quorix::test::CommandOutput(kCorpus + " title '" + file + "'"), std::string(title) + "\n");
    }
}

}  // namespace
