// What the song information's fields take from the keyboard and the
// clipboard: the fields it never writes take nothing, an emptied field is a
// change that shows, and a field takes back the whole text it loaded and
// refuses, never cuts, what does not fit.

#include "tests/dialogs/SongInfoFixture.h"

#include "platform/win32/Controls.h"
#include "tests/app/SkinBoxAnswers.h"
#include "tests/TestFiles.h"

#include <string>

namespace {

bool Loaded(CSongInfoDialog& d) { return d.GetWorkState() == SONGINFO_IDLE && d.GetPage() >= 0; }

// Keys as the user types them into the field, Backspace as '\b'.
void Keys(CSkinEdit& edit, const std::string& keys)
{
    for (const char c : keys)
        edit.SendMessage(WM_CHAR, static_cast<unsigned char>(c));
}

// Puts the text on the clipboard as the rename field copies it.
void CopyText(CSongInfoDialog& d, const std::string& text)
{
    CSkinEdit& scratch = d.GetRenameEdit();
    scratch.SetText(text.c_str());
    scratch.SetSel(0, -1);
    scratch.SendMessage(WM_COPY);
}

using SongInfoFieldEditsTest = SongInfoFixture;

}  // namespace

// Composer, original artist, copyright, URL and encoded-by are shown and never
// written: their fields take no typing, pasting, cutting or clearing, and
// their text can still be selected and copied.
TEST_F(SongInfoFieldEditsTest, FieldsThatAreNeverWrittenTakeNoTextButGiveTheirsToCopy)
{
    AddSong(MakeSong(Media::Mp3, "a.mp3",
                     {"title=One", "composer=Clara", "copyright=2001 Label", "encoded_by=Studio"}),
            SONGFORMAT_MP3);
    CSongInfoDialog dialog;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      dialog.ShowPage(SONGINFO_PAGE_ADVANCED);
                      EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_COMPOSER).GetText(), "Clara");
                      CopyText(dialog, "pasted");
                      for (int field = SONGINFO_COMPOSER; field < SONGINFO_FIELD_COUNT; ++field) {
                          CSkinEdit& edit = dialog.GetFieldEdit(field);
                          const CString shown = edit.GetText();
                          edit.SetFocus();
                          edit.SetSel(0, 1);
                          Keys(edit, "zz\b");
                          edit.SendMessage(WM_PASTE);
                          edit.SendMessage(WM_CUT);
                          edit.SendMessage(WM_CLEAR);
                          EXPECT_EQ(edit.GetText(), shown) << field;
                          EXPECT_TRUE(edit.GetStyle() & ES_READONLY) << field;
                      }
                      for (int field = 0; field < SONGINFO_FIELD_COUNT; ++field)
                          EXPECT_FALSE(dialog.IsChanged(field)) << field;
                      EXPECT_FALSE(dialog.GetButton(CSongInfoDialog::kSave)->IsEnabled());

                      // The composer copied pastes into the title, which takes it.
                      CSkinEdit& composer = dialog.GetFieldEdit(SONGINFO_COMPOSER);
                      composer.SetSel(0, -1);
                      composer.SendMessage(WM_COPY);
                      CSkinEdit& title = dialog.GetFieldEdit(SONGINFO_TITLE);
                      title.SetFocus();
                      title.SetSel(0, -1);
                      title.SendMessage(WM_PASTE);
                      EXPECT_EQ(title.GetText(), "Clara");
                      EXPECT_TRUE(dialog.IsChanged(SONGINFO_TITLE));
                      dialog.OnControl(CSongInfoDialog::kCancel);
                  }}});
    EXPECT_FALSE(unfinished);
}

// Three songs of different artists show the marker; a letter typed into it
// and erased leaves an empty field, which is a change: it is marked, and the
// save removes the artist of every song.
TEST_F(SongInfoFieldEditsTest, AFieldEmptiedAfterTypingIntoTheMarkerIsChangedAndMarked)
{
    for (const char* name : {"a", "b", "c"})
        AddSong(MakeSong(Media::Flac, std::string(name) + ".flac", {std::string("ARTIST=Band ") + name}),
                SONGFORMAT_FLAC);
    CSongInfoDialog dialog;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      dialog.ShowPage(SONGINFO_PAGE_ADVANCED);
                      CSkinEdit& artist = dialog.GetFieldEdit(SONGINFO_ARTIST);
                      const COLORREF unchanged = artist.GetFrameColor();
                      artist.SetFocus();
                      const COLORREF unchangedFocused = artist.GetFrameColor();
                      artist.SetSel(4, 4);  // clicked inside the marker
                      Keys(artist, "x");
                      EXPECT_EQ(artist.GetText(), "x");
                      Keys(artist, "\b");
                      EXPECT_EQ(artist.GetText(), "");
                      EXPECT_TRUE(dialog.IsChanged(SONGINFO_ARTIST));
                      EXPECT_TRUE(dialog.GetButton(CSongInfoDialog::kSave)->IsEnabled());
                      EXPECT_NE(artist.GetFrameColor(), unchangedFocused);
                      dialog.GetFieldEdit(SONGINFO_YEAR).SetFocus();
                      EXPECT_NE(artist.GetFrameColor(), unchanged);
                      Keys(dialog.GetFieldEdit(SONGINFO_YEAR), "1999");
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }}});
    EXPECT_FALSE(unfinished);
    for (const char* name : {"a", "b", "c"}) {
        auto tags = ReadTags(Path(std::string(name) + ".flac"));
        EXPECT_EQ(tags.count("artist"), 0u) << name;
        EXPECT_EQ(tags["date"], "1999") << name;
    }
}

// A comment of nearly a megabyte (the most metaflac sets): all of it
// selected, copied and pasted back, a letter typed at its end, and the save
// writes the whole comment with the letter. A field full to its limit refuses
// typing and a paste whole, and says so.
TEST_F(SongInfoFieldEditsTest, AFieldTakesTheWholeTextItLoadedAndRefusesWhatDoesNotFitVisibly)
{
    std::string comment;
    while (comment.size() < 999000)
        comment += "verse " + std::to_string(comment.size()) + " \xD0\xB6 ";
    const std::string path = MakeSong(Media::Flac, "long.flac", {"TITLE=Long"});
    quorix::test::WriteBytes(Path("comment.txt"), comment);
    ASSERT_TRUE(quorix::test::RunQuiet("metaflac --set-tag-from-file=DESCRIPTION='" + Path("comment.txt") + "' '" +
                                       path + "'"));
    AddSong(path, SONGFORMAT_FLAC);

    BoxAnswers boxes(VK_RETURN);
    CSongInfoDialog dialog;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      dialog.ShowPage(SONGINFO_PAGE_ADVANCED);
                      CSkinEdit& field = dialog.GetFieldEdit(SONGINFO_COMMENT);
                      ASSERT_EQ(field.GetText().GetLength(), static_cast<int>(comment.size()));
                      EXPECT_EQ(field.GetLimitText(), kSongInfoTextLimit);
                      field.SetFocus();
                      field.SetSel(0, -1);
                      field.SendMessage(WM_COPY);
                      field.SendMessage(WM_PASTE);
                      EXPECT_EQ(field.GetText().GetLength(), static_cast<int>(comment.size()));
                      Keys(field, "!");
                      EXPECT_TRUE(boxes.texts.empty());

                      // Full to the limit: one more letter, and a paste of two, are refused whole.
                      CSkinEdit& title = dialog.GetFieldEdit(SONGINFO_TITLE);
                      title.SetLimitText(6);
                      title.SetFocus();
                      title.SetSel(4, 4);
                      Keys(title, "er");
                      EXPECT_EQ(title.GetText(), "Longer");
                      Keys(title, "s");
                      CopyText(dialog, "st");
                      title.SetFocus();
                      title.SetSel(6, 6);
                      title.SendMessage(WM_PASTE);
                      EXPECT_EQ(title.GetText(), "Longer");
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }}});
    EXPECT_FALSE(unfinished);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], boxes.texts[1]);
    EXPECT_NE(boxes.texts[0].find("holds at most 6 bytes"), std::string::npos) << boxes.texts[0];
    auto tags = ReadTags(path);
    EXPECT_EQ(tags["title"], "Longer");
    EXPECT_EQ(tags["description"].size(), comment.size() + 1);
    EXPECT_EQ(tags["description"], comment + "!");
}
