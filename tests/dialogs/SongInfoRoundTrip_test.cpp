// Every tag field the dialog does not edit survives a save: a corpus of songs
// tagged as other programs tag them (ID3v2.2 to 2.4 with pictures, lyrics,
// comments, several values, unsynchronisation, extended headers and
// footers; Vorbis comments with repeated and unknown fields, a truncated
// stream and headers on pages of their own; FLAC with pictures, padding and a
// seek table) gets a new title through the dialog, and mutagen, an
// independent reader, must find everything else as it was.

#include "tests/dialogs/SongInfoFixture.h"

#include "audio/tags/TagReading.h"
#include "audio/tags/VorbisTag.h"
#include "tests/TestFiles.h"

#include <filesystem>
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

// Every field the dialog edits, set and cleared on Ogg and FLAC songs that
// other programs tagged awkwardly (repeated fields, a vendor holding a NUL,
// ID3 tags around a FLAC stream, a FLAC comment under COMMENT): the program
// and mutagen read back what was saved, and nothing else changed. A comment block damaged inside is refused
// with the reason and stays as it was.

const char* const kVorbisFieldNames[TAG_TEXT_COUNT] = {"title", "artist", "album", "year", "track", "genre", "comment"};

// The fields as the dialog reads them, one "name=value" a line.
std::string ProgramFields(const std::string& path)
{
    CString texts[TAG_TEXT_COUNT], error;
    if (path.ends_with(".ogg"))
        EXPECT_TRUE(VorbisTAG_Load(path.c_str(), texts, nullptr, error)) << error.GetString();
    else
        FlacReadTag(CString(path.c_str()), texts);
    std::string fields;
    for (int t = 0; t < TAG_TEXT_COUNT; ++t)
        fields += std::string(kVorbisFieldNames[t]) + "=" + texts[t].GetString() + "\n";
    return fields;
}

TEST_F(SongInfoRoundTripTest, EveryFieldSetAndClearedInVorbisCommentsReadsBackAsSaved)
{
    for (const char* tool : {"/usr/bin/python3 -c 'import mutagen'", "vorbiscomment -V", "metaflac --version"})
        if (!quorix::test::RunQuiet(tool))
            GTEST_SKIP() << "missing for the tag round trip: " << tool;
    const std::string corpus =
        "/usr/bin/python3 '" + (std::filesystem::path(QUORIX_TAG_CORPUS).parent_path() / "vorbis_corpus.py").string() + "'";
    const std::string ogg = quorix::test::MakeMedia(Media::Ogg, Path("tone.ogg")).string();
    const std::string flac = quorix::test::MakeMedia(Media::Flac, Path("tone.flac")).string();

    const struct {
        const char* name;
        const char* texts[TAG_TEXT_COUNT];
        DWORD genre;
    } edits[] = {
        {"set", {"T\xC3\xADtulo \xE2\x9C\x93", "Artist", "Album", "2024", "7", "Rock", "Comment"}, 17},
        {"cleared", {"", "", "", "", "", "", ""}, kGenreNone},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Each edit starts from the songs as made.
        const std::filesystem::path made = folder.Path() / edit.name;
        std::filesystem::create_directory(made);
        std::istringstream listing(
            quorix::test::CommandOutput(corpus + " make '" + ogg + "' '" + flac + "' '" + made.string() + "'"));
        std::vector<std::string> files;
        std::vector<CSong*> chosen;
        std::map<std::string, std::string> rest;
        std::string damaged;
        for (std::string file; std::getline(listing, file);) {
            chosen.push_back(AddSong(file, file.ends_with(".ogg") ? SONGFORMAT_OGG : SONGFORMAT_FLAC));
            if (file.ends_with("damaged.flac")) {
                damaged = file;
                continue;
            }
            files.push_back(file);
            rest[file] = quorix::test::CommandOutput(corpus + " rest '" + file + "'");
            ASSERT_NE(rest[file].find("audio"), std::string::npos) << file << ": " << rest[file];
        }
        ASSERT_EQ(files.size(), 6u);
        ASSERT_FALSE(damaged.empty());
        const std::string damagedBytes = quorix::test::ReadBytes(damaged);

        std::vector<CString> messages;
        CSongInfoDialog dialog;
        const std::vector<Stage> stages = {
            {[&] { return Loaded(dialog); },
             [&] {
                 for (int field : {SONGINFO_TITLE, SONGINFO_ARTIST, SONGINFO_ALBUM, SONGINFO_YEAR, SONGINFO_TRACK})
                     Type(dialog, field, edit.texts[field]);
                 Type(dialog, SONGINFO_COMMENT, edit.texts[TAG_COMMENT]);
                 ChooseGenre(dialog, edit.genre);
                 dialog.OnControl(CSongInfoDialog::kSave);
             }},
            {[&] { return dialog.IsAsking(); },
             [&] {
                 messages.push_back(dialog.GetQuestion());
                 dialog.OnControl(CSongInfoDialog::kOkay);
             }}};
        EXPECT_EQ(Run(dialog, stages, chosen), 1);
        EXPECT_FALSE(unfinished);

        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.empty() ? CString() : messages.front(), "damaged.flac: the FLAC comments were not written because its Vorbis comment block is "
                               "damaged (an entry runs past the block); the file is unchanged.");
        EXPECT_EQ(quorix::test::ReadBytes(damaged), damagedBytes);
        std::string expected;
        for (int t = 0; t < TAG_TEXT_COUNT; ++t)
            expected += std::string(kVorbisFieldNames[t]) + "=" + edit.texts[t] + "\n";
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            EXPECT_EQ(ProgramFields(file), expected);
            EXPECT_EQ(quorix::test::CommandOutput(corpus + " fields '" + file + "'"), expected);
            EXPECT_EQ(quorix::test::CommandOutput(corpus + " rest '" + file + "'"), rest[file]);
        }
    }
}

}  // namespace

// MP3 songs whose tags the dialog's fields meet in the shapes other programs
// leave: comments with a description before the plain one, plain comments
// in two languages (one comment to the dialog), an ID3v1 block alone, and an
// APEv2 tag before the ID3v1 block. Every field is set, then
// cleared; the program and mutagen read back the same, and the rest of the
// tags and the audio stay as they were.
namespace {

struct FieldEdit {
    int field;
    const char* text;     // as typed
    const char* mutagen;  // as mutagen reads it
};

const FieldEdit kMp3Edits[] = {
    {SONGINFO_TITLE, "T\xC3\xADtulo \xE2\x9C\x93", "title"},
    {SONGINFO_ARTIST, "Set Artist", "artist"},
    {SONGINFO_ALBUM, "Set Album", "album"},
    {SONGINFO_YEAR, "2024", "year"},
    {SONGINFO_TRACK, "5/9", "track"},
    {SONGINFO_COMMENT, "Set comment \xC3\xA9", "comment"},
};
constexpr DWORD kMp3Genre = 8;  // Jazz

// The seven fields as mutagen prints them, with the given values (empty for cleared ones).
std::string Mp3Fields(bool set)
{
    std::map<std::string, std::string> values;
    for (const FieldEdit& edit : kMp3Edits)
        values[edit.mutagen] = set ? edit.text : "";
    values["genre"] = set ? "Jazz" : "";
    std::string out;
    for (const char* name : {"title", "artist", "album", "year", "track", "genre", "comment"})
        out += std::string(name) + "=" + values[name] + "\n";
    return out;
}

void ExpectDialogShows(CSongInfoDialog& dialog, bool set)
{
    for (const FieldEdit& edit : kMp3Edits)
        EXPECT_EQ(dialog.GetFieldEdit(edit.field).GetText(), set ? edit.text : "") << edit.mutagen;
    EXPECT_EQ(dialog.GetValues().GenreNumber(), set ? static_cast<int>(kMp3Genre) : kGenreNone);
}

}  // namespace

TEST_F(SongInfoRoundTripTest, EveryFieldSetAndClearedOnMp3TagsReadsBackTheSameInTheProgramAndInMutagen)
{
    if (!quorix::test::RunQuiet("/usr/bin/python3 -c 'import mutagen'"))
        GTEST_SKIP() << "mutagen is missing for the tag round trip";
    const std::string mp3 = quorix::test::MakeMedia(Media::Mp3, Path("tone.mp3")).string();
    std::istringstream listing(
        quorix::test::CommandOutput(kCorpus + " make-mp3 '" + mp3 + "' '" + folder.Path().string() + "'"));
    std::vector<std::string> files;
    std::map<std::string, std::string> kept;
    for (std::string file; std::getline(listing, file);) {
        files.push_back(file);
        kept[file] = quorix::test::CommandOutput(kCorpus + " kept '" + file + "'");
        ASSERT_NE(kept[file].find("audio"), std::string::npos) << file << ": " << kept[file];
        AddSong(file, SONGFORMAT_MP3);
    }
    ASSERT_EQ(files.size(), 4u);
    auto expectReadBack = [&](bool set) {
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            EXPECT_EQ(quorix::test::CommandOutput(kCorpus + " fields '" + file + "'"), Mp3Fields(set));
            EXPECT_EQ(quorix::test::CommandOutput(kCorpus + " kept '" + file + "'"), kept[file]);
        }
    };

    CSongInfoDialog setting;
    EXPECT_EQ(Run(setting, {{[&] { return Loaded(setting); },
                             [&] {
                                 for (const FieldEdit& edit : kMp3Edits)
                                     Type(setting, edit.field, edit.text);
                                 ChooseGenre(setting, kMp3Genre);
                                 setting.OnControl(CSongInfoDialog::kSave);
                             }}}),
              1);
    EXPECT_FALSE(unfinished);
    expectReadBack(true);

    CSongInfoDialog clearing;
    EXPECT_EQ(Run(clearing, {{[&] { return Loaded(clearing); },
                              [&] {
                                  ExpectDialogShows(clearing, true);
                                  for (const FieldEdit& edit : kMp3Edits)
                                      Type(clearing, edit.field, "");
                                  ChooseGenre(clearing, kGenreNone);
                                  clearing.OnControl(CSongInfoDialog::kSave);
                              }}}),
              1);
    EXPECT_FALSE(unfinished);
    expectReadBack(false);

    CSongInfoDialog reading;
    Run(reading, {{[&] { return Loaded(reading); },
                   [&] {
                       ExpectDialogShows(reading, false);
                       reading.OnControl(CSongInfoDialog::kCancel);
                   }}});
    EXPECT_FALSE(unfinished);
}
