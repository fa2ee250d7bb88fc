/*
 * Runs the song information dialog against real song files in a temporary folder and checks what a
 * save, rename or cancel leaves on disk, in the song objects and in the playlist. A test makes its
 * files, registers them as songs, and hands Run a list of stages, each a condition to wait for
 * paired with an action to take on the dialog. The dialog works on between stages, so an action
 * may start a save and the next stage answers the question it raises. The fixture's folder, songs,
 * playlist and the unfinished flag are shared by the helpers and the tests. Checks after Run
 * compare tags or whole bytes with copies taken before the dialog opened, so those copies must be
 * read first.
 */
#include "tests/dialogs/SongInfoFixture.h"

#include "platform/win32/Controls.h"
#include "tests/ReadOnlyFolder.h"
#include "tests/RecordingPrograms.h"
#include "tests/TestFifo.h"
#include "tests/TestFiles.h"
#include "tests/TestWriteLimit.h"
#include "tests/app/SkinBoxAnswers.h"
#include "tests/skin/controls/ModalScript.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorix::test::ReadBytes;

// Being idle is not enough: a page number of zero or more is required as well, so a stage waiting
// on this does not act before the dialog has a page to type into.
bool Loaded(CSongInfoDialog& d) { return d.GetWorkState() == SONGINFO_IDLE && d.GetPage() >= 0; }

// Reads the title from the ID3v1 block, the last 128 bytes of a file. The file must hold at least
// that many bytes, since a shorter one would make the start offset wrap around and substr throw.
std::string Id3v1Title(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    const std::string v1 = bytes.substr(bytes.size() - 128);
    // The title takes 30 bytes after "TAG" and has no terminator when it fills them, hence the
    // bounded strnlen. "(none)" tells a file without a block from one whose title is empty.
    return v1.rfind("TAG", 0) == 0 ? std::string(v1.c_str() + 3, strnlen(v1.c_str() + 3, 30)) : "(none)";
}

// The genre is the last byte of the ID3v1 block. The marker is not checked here, so the number
// means something only when Id3v1Title has found a block.
int Id3v1Genre(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    // Without the cast a signed char would turn the byte 0xFF into -1 instead of 255.
    return static_cast<unsigned char>(bytes.back());
}

// Adds the sequence shared by tests whose save raises a known number of boxes that need nothing
// but Okay. Tests that give other answers, or change something between boxes, build their stages
// themselves.
class SongInfoDialogTest : public SongInfoFixture {
protected:
    // Runs the dialog over every song: once loaded, beforeSave runs, the title
    // becomes "Two" and Save is pressed; each of the boxes that follow is
    // answered with Okay. The boxes' texts, in order.
    std::vector<CString> SaveTitleAndAnswerBoxes(CSongInfoDialog& dialog, int boxes,
                                                 const std::function<void()>& beforeSave = {})
    {
        // The stages hold references to this vector and to beforeSave; both outlive them because
        // Run returns before the function does.
        std::vector<CString> messages;
        std::vector<Stage> stages{{[&] { return Loaded(dialog); },
                                   [&] {
                                       // Runs after loading, so a test can swap files the dialog
                                       // has already read and have the save meet something else on
                                       // the disk.
                                       if (beforeSave)
                                           beforeSave();
                                       Type(dialog, SONGINFO_TITLE, "Two");
                                       dialog.OnControl(CSongInfoDialog::kSave);
                                   }}};
        // One stage per expected box, in order. A box that never shows leaves its text out of the
        // result, so callers compare the texts as well as the unfinished flag.
        for (int box = 0; box < boxes; ++box)
            stages.push_back({[&] { return dialog.IsAsking(); },
                              [&] {
                                  // The text has to be taken before Okay is pressed, because the
                                  // answer lets the save go on to its next question.
                                  messages.push_back(dialog.GetQuestion());
                                  dialog.OnControl(CSongInfoDialog::kOkay);
                              }});
        Run(dialog, std::move(stages));
        return messages;
    }
};

// One save over four formats at once: typed fields must reach the three formats with tags,
// untouched fields must keep each file's own value, and the WAV must not change at all.
TEST_F(SongInfoDialogTest, SavesTheChangedFieldsOfEveryKindAndLeavesTheRestAlone)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One", "artist=Band A", "composer=Comp"});
    const std::string ogg = MakeSong(Media::Ogg, "b.ogg", {"TITLE=Two", "ARTIST=Band B", "ENCODER=test enc"});
    const std::string flac = MakeSong(Media::Flac, "c.flac", {"TITLE=Three", "ARTIST=Band A", "COMPOSER=Someone"});
    const std::string wav = MakeSong(Media::Wav, "d.wav", {});
    AddSong(mp3, SONGFORMAT_MP3, 60.0f);
    AddSong(ogg, SONGFORMAT_OGG, 120.0f);
    AddSong(flac, SONGFORMAT_FLAC, 180.0f);
    AddSong(wav, SONGFORMAT_WAV, 2.0f);
    // Digests of the sound alone, taken before the save. The tags around it are meant to change,
    // so whole files can't be compared for these three.
    const std::string audio[3] = {AudioDigest(mp3), AudioDigest(ogg), AudioDigest(flac)};
    const std::string wavBytes = ReadBytes(wav);
    // Two empty digests would compare equal, so a digest that could not be made must stop the test
    // here instead of letting the later comparisons pass.
    ASSERT_FALSE(audio[0].empty());

    CSongInfoDialog dialog;
    const INT_PTR result = Run(dialog, {
        {[&] { return Loaded(dialog); },
         [&] {
             // Several songs: the summary, and the marker where they differ.
             EXPECT_NE(dialog.GetInfoValues().GetText().Find("Files:<tab><tab>4"), -1);
             // The sum of the lengths given to AddSong: 60 + 120 + 180 + 2 = 362 seconds.
             EXPECT_NE(dialog.GetInfoValues().GetText().Find("(362.00 sec)"), -1);
             // Band A, Band B and Band A differ, and so do the titles One, Two and Three, so both
             // fields show the marker in place of a value.
             EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_ARTIST).GetText(), "<NoChange>");
             EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_TITLE).GetText(), "<NoChange>");
             // Only the mp3 file was read for it: the wav file adds no empty composer.
             EXPECT_EQ(dialog.GetValues().List(SONGINFO_COMPOSER).GetCount(), 1);
             // The FLAC has a composer of its own, Someone, yet the field shows Comp without the
             // marker. Because the field is not typed into, the save must still leave Someone in
             // the FLAC, which is checked below.
             EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_COMPOSER).GetText(), "Comp");
             // Rename and Explore act on a single song, so with four of them both buttons are off.
             EXPECT_FALSE(dialog.GetButton(CSongInfoDialog::kRename)->IsEnabled());
             EXPECT_FALSE(dialog.GetButton(CSongInfoDialog::kExplore)->IsEnabled());
             dialog.ShowPage(SONGINFO_PAGE_ADVANCED);
             Type(dialog, SONGINFO_TITLE, "Same");
             Type(dialog, SONGINFO_YEAR, "2001");
             // A number with a total, to see how the formats take it: the MP3 keeps "3/12", while
             // the FLAC's tracknumber becomes "3".
             Type(dialog, SONGINFO_TRACK, "3/12");
             Type(dialog, SONGINFO_COMMENT, "Note");
             // Genre 0 is Blues in the ID3v1 list. It is written as text in the three tagged
             // formats and as the byte 0 in the MP3's ID3v1 block.
             ChooseGenre(dialog, 0);
             EXPECT_TRUE(dialog.IsChanged(SONGINFO_GENRE));
             // The artist still shows the marker; counting that as a change would write
             // "<NoChange>" into the songs.
             EXPECT_FALSE(dialog.IsChanged(SONGINFO_ARTIST));
             dialog.OnControl(CSongInfoDialog::kSave);
         }},
    });
    EXPECT_FALSE(unfinished);
    EXPECT_EQ(result, 1);

    auto tags = ReadTags(mp3);
    EXPECT_EQ(tags["title"], "Same");
    EXPECT_EQ(tags["artist"], "Band A");
    EXPECT_EQ(tags["composer"], "Comp");
    EXPECT_EQ(tags["genre"], "Blues");
    EXPECT_EQ(tags["track"], "3/12");
    EXPECT_EQ(tags["comment"], "Note");
    // The MP3 carries the title twice, in its ID3v2 tag and in its ID3v1 block, and a save has to
    // keep the two in step.
    EXPECT_EQ(Id3v1Title(mp3), "Same");
    EXPECT_EQ(Id3v1Genre(mp3), 0);
    tags = ReadTags(ogg);
    EXPECT_EQ(tags["title"], "Same");
    EXPECT_EQ(tags["artist"], "Band B");
    EXPECT_EQ(tags["encoder"], "test enc");
    EXPECT_EQ(tags["genre"], "Blues");
    // The year goes into the Vorbis comment named date.
    EXPECT_EQ(tags["date"], "2001");
    EXPECT_EQ(tags["comment"], "Note");
    tags = ReadTags(flac);
    EXPECT_EQ(tags["title"], "Same");
    EXPECT_EQ(tags["artist"], "Band A");
    EXPECT_EQ(tags["composer"], "Someone");
    EXPECT_EQ(tags["genre"], "Blues");
    EXPECT_EQ(tags["tracknumber"], "3");
    // In a FLAC the comment field is stored as description, where the Ogg file uses comment.
    EXPECT_EQ(tags["description"], "Note");
    EXPECT_EQ(AudioDigest(mp3), audio[0]);
    EXPECT_EQ(AudioDigest(ogg), audio[1]);
    EXPECT_EQ(AudioDigest(flac), audio[2]);
    EXPECT_EQ(ReadBytes(wav), wavBytes);
    // Nothing with this part in its name may stay beside the songs once the save has ended.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".quorix-"), std::string::npos) << entry.path();
    // The songs were read again.
    EXPECT_EQ(songs[0]->m_strTitle, "Same");
}

// An emptied field must delete its tag instead of leaving an empty one, in ID3 and in FLAC
// comments alike.
TEST_F(SongInfoDialogTest, EmptiedFieldsAndTheEmptyGenreRemoveTheirTags)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One", "genre=Rock"});
    const std::string flac = MakeSong(Media::Flac, "b.flac", {"TITLE=One", "GENRE=Rock", "DESCRIPTION=Hi"});
    AddSong(mp3, SONGFORMAT_MP3);
    AddSong(flac, SONGFORMAT_FLAC);

    CSongInfoDialog dialog;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_TITLE).GetText(), "One");
                      // Both files say Rock, which is number 17 in the ID3v1 list, so they agree
                      // and no marker is needed.
                      EXPECT_EQ(dialog.GetValues().GenreNumber(), 17);
                      // The MP3 has no comment and the FLAC has "Hi"; a missing value counts as
                      // different from a present one.
                      EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_COMMENT).GetText(), "<NoChange>");
                      Type(dialog, SONGINFO_TITLE, "");
                      Type(dialog, SONGINFO_TRACK, "7");
                      // The field held the marker, not text, and emptying it is a change all the
                      // same. That is how "Hi" gets removed from the FLAC, while leaving the
                      // marker would have kept it.
                      Type(dialog, SONGINFO_COMMENT, "");
                      ChooseGenre(dialog, kGenreNone);
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }}});
    EXPECT_FALSE(unfinished);
    auto tags = ReadTags(mp3);
    // count tells a removed tag from one left behind empty; looking it up with the index operator
    // would give an empty string for both.
    EXPECT_EQ(tags.count("title"), 0u);
    EXPECT_EQ(tags.count("genre"), 0u);
    EXPECT_EQ(tags["track"], "7");
    // An empty title, not "(none)": the ID3v1 block itself has to be there, with its title field
    // cleared.
    EXPECT_EQ(Id3v1Title(mp3), "");
    // 255 is the ID3v1 value for no genre; 0 would mean Blues.
    EXPECT_EQ(Id3v1Genre(mp3), 255);
    tags = ReadTags(flac);
    EXPECT_EQ(tags.count("title"), 0u);
    EXPECT_EQ(tags.count("genre"), 0u);
    EXPECT_EQ(tags.count("description"), 0u);
    EXPECT_EQ(tags["tracknumber"], "7");
}

// Checks how the dialog decides that a field is changed: by comparing with what was read, not by
// noting that someone touched it. Undo brings the read state back, and OK then has nothing to
// write.
TEST_F(SongInfoDialogTest, TypingAfterTheMarkerAndChoosingTheReadGenreAgain)
{
    AddSong(MakeSong(Media::Ogg, "a.ogg", {"ARTIST=Band A", "GENRE=Jazz"}), SONGFORMAT_OGG);
    AddSong(MakeSong(Media::Ogg, "b.ogg", {"ARTIST=Band B", "GENRE=Jazz"}), SONGFORMAT_OGG);
    CSongInfoDialog dialog;
    const INT_PTR result = Run(dialog, {{[&] { return Loaded(dialog); },
                                         [&] {
                                             // Pressed and released as the mouse does it.
                                             CSkinButton* advanced = dialog.GetButton(CSongInfoDialog::kAdvanced);
                                             // The position lies inside the button, in its own
                                             // client coordinates, and the release must come at
                                             // the same place as the press to count as a click.
                                             advanced->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
                                             advanced->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
                                             EXPECT_EQ(dialog.GetPage(), SONGINFO_PAGE_ADVANCED);
                                             // Text added behind the marker, as when a user types
                                             // without clearing the field. The marker has to be
                                             // dropped, leaving "x", or it would be saved as part
                                             // of the artist's name.
                                             Type(dialog, SONGINFO_ARTIST, "<NoChange>x");
                                             EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_ARTIST).GetText(), "x");
                                             EXPECT_TRUE(dialog.IsChanged(SONGINFO_ARTIST));
                                             EXPECT_TRUE(dialog.GetButton(CSongInfoDialog::kUndo)->IsEnabled());
                                             // Another genre comes first so that the flag is
                                             // really set; choosing the read one next shows that
                                             // it is cleared again.
                                             ChooseGenre(dialog, 0);
                                             EXPECT_TRUE(dialog.IsChanged(SONGINFO_GENRE));
                                             ChooseGenre(dialog, 8);  // Jazz, as read
                                             EXPECT_FALSE(dialog.IsChanged(SONGINFO_GENRE));
                                             dialog.OnControl(CSongInfoDialog::kUndo);
                                             EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_ARTIST).GetText(), "<NoChange>");
                                             EXPECT_FALSE(dialog.IsChanged(SONGINFO_ARTIST));
                                             // Save follows the changed fields: with the artist
                                             // undone and the genre back at its read value,
                                             // nothing is left to write.
                                             EXPECT_FALSE(dialog.GetButton(CSongInfoDialog::kSave)->IsEnabled());
                                             // OK without changes closes at once.
                                             dialog.Dialog_OnOkay();
                                         }}});
    EXPECT_FALSE(unfinished);
    EXPECT_EQ(result, IDOK);
    // The two files still have their different artists, so closing with OK wrote neither "x" nor
    // the marker.
    EXPECT_EQ(ReadTags(Path("a.ogg"))["artist"], "Band A");
    EXPECT_EQ(ReadTags(Path("b.ogg"))["artist"], "Band B");
}

// Both answers to the check box are tried with Yes: with permanent off, the read-only flag must be
// back after the save; with it on, the flag stays removed.
TEST_F(SongInfoDialogTest, ReadOnlyFileIsWrittenAfterAskingAndKeepsOrDropsItsFlag)
{
    for (const bool permanent : {false, true}) {
        const std::string mp3 = MakeSong(Media::Mp3, permanent ? "p.mp3" : "t.mp3", {"title=One"});
        ::chmod(mp3.c_str(), 0444);
        // Only this round's song is passed to Run below, since the song of the first round is
        // still among the fixture's songs in the second.
        CSong* song = AddSong(mp3, SONGFORMAT_MP3);
        CSongInfoDialog dialog;
        CString asked;
        Run(dialog, {{[&] { return Loaded(dialog); },
                      [&] {
                          Type(dialog, SONGINFO_TITLE, "Two");
                          dialog.OnControl(CSongInfoDialog::kSave);
                      }},
                     {[&] { return dialog.IsAsking(); },
                      [&] {
                          // Kept before the box is touched, because toggling it rewrites the
                          // question. This is why the text compared below says temporary in both
                          // rounds.
                          asked = dialog.GetQuestion();
                          dialog.GetRemovePermanent().SetCheck(permanent);
                          // The handler is called by hand after setting the box; the wording is
                          // checked once both have happened.
                          dialog.OnRemovePermanentToggled();
                          EXPECT_NE(dialog.GetQuestion().Find(permanent ? "|permanent|" : "|temporary|"), -1);
                          dialog.OnControl(CSongInfoDialog::kYes);
                      }}},
            {song});
        EXPECT_FALSE(unfinished);
        EXPECT_EQ(asked, CString(permanent ? "p.mp3" : "t.mp3") +
                             " is readonly! Should this flag be removed |temporary| in order to save modified TAG?");
        EXPECT_EQ(ReadTags(mp3)["title"], "Two");
        struct stat info {};
        ASSERT_EQ(::stat(mp3.c_str(), &info), 0);
        // MakeSong's file was set to 0444. Temporary has to end with the owner's write bit clear
        // again, permanent with it set.
        EXPECT_EQ((info.st_mode & S_IWUSR) != 0, permanent) << "permanent " << permanent;
    }
}

// Declining must not touch a byte, so the whole file is compared and not just its title.
TEST_F(SongInfoDialogTest, ReadOnlyFileAnsweredNoStaysAsItWas)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    ::chmod(mp3.c_str(), 0444);
    const std::string before = ReadBytes(mp3);
    AddSong(mp3, SONGFORMAT_MP3);
    CSongInfoDialog dialog;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      Type(dialog, SONGINFO_TITLE, "Two");
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }},
                 {[&] { return dialog.IsAsking(); }, [&] { dialog.OnControl(CSongInfoDialog::kNo); }}});
    EXPECT_FALSE(unfinished);
    EXPECT_EQ(ReadBytes(mp3), before);
}

// Each question of a save against each thing a user may do while it shows:
// the page buttons neither take it away nor bring it back, Esc, the close
// button and Alt+F4 decline it, Enter and Space press the focused answer,
// the first until Tab moves on. The file changes only for Yes.
TEST_F(SongInfoDialogTest, TheQuestionsOfASaveAreAnsweredWhateverTheUserDoes)
{
    using Step = std::function<void(CSongInfoDialog&)>;
    // Both helpers build a step to be run later, so the key or button number is captured by value;
    // the arguments are gone by the time the stage runs.
    const auto key = [](WPARAM k) -> Step { return [k](CSongInfoDialog&) { PressKey(k); }; };
    // The mouse messages go straight to the button's window, so they arrive even while the button
    // is disabled. That makes it possible to check that a press on a disabled page button does
    // nothing.
    const auto click = [](int id) -> Step {
        return [id](CSongInfoDialog& d) {
            CSkinButton& button = *d.GetButton(id);
            ::SendMessageA(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
            ::SendMessageA(button.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        };
    };
    // Run after both page buttons were clicked: the question must still be up on the work page,
    // with the page buttons off.
    const Step stillAsked = [](CSongInfoDialog& d) {
        EXPECT_TRUE(d.IsAsking()) << "the page button took the question away";
        EXPECT_EQ(d.GetPage(), SONGINFO_PAGE_WORK);
        EXPECT_FALSE(d.GetButton(CSongInfoDialog::kGeneral)->IsEnabled());
        EXPECT_FALSE(d.GetButton(CSongInfoDialog::kAdvanced)->IsEnabled());
    };
    // The skin's close button of a modal window, and the desktop's close (Alt+F4).
    const Step closeButton = [](CSongInfoDialog& d) { d.PostMessage(WM_COMMAND, IDCANCEL); };
    // Posted, not sent, so the step returns first and the close is handled from the message queue
    // like a user's.
    const Step altF4 = [](CSongInfoDialog& d) { d.PostMessage(WM_SYSCOMMAND, SC_CLOSE); };
    // One way of answering. Each of its steps becomes a stage that waits until a question shows,
    // so a step that wrongly took the question away would keep the following ones from running.
    struct Input {
        const char* name;
        std::vector<Step> steps;
        bool yes;  // the answer is Yes where the question has one
    };
    // Enter presses the first answer, Yes, at once. Tab moves the focus on before Space presses,
    // so that input ends as No.
    const Input inputs[] = {
        {"General and Advanced, then Esc",
         {click(CSongInfoDialog::kGeneral), click(CSongInfoDialog::kAdvanced), stillAsked, key(VK_ESCAPE)}, false},
        {"Esc", {key(VK_ESCAPE)}, false},
        {"Enter", {key(VK_RETURN)}, true},
        {"Tab Space", {key(VK_TAB), key(VK_SPACE)}, false},
        {"the close button", {closeButton}, false},
        {"Alt+F4", {altF4}, false},
    };
    // The folder and its song have to be made before ReadOnlyFolder locks it, because nothing can
    // be created in it afterwards.
    const fs::path locked = folder.Path() / "locked";
    fs::create_directories(locked);
    const std::string lockedSong = MakeSong(Media::Mp3, "locked/a.mp3", {"title=One"});
    const quorix::test::ReadOnlyFolder readOnly(locked);
    // Two different questions: a file with its read-only flag set, where Yes leads to a write, and
    // a song in a folder that can't be written, where no answer does.
    for (const bool readOnlyFile : {true, false}) {
        // Some users, such as root, may write into a folder whatever its mode. The second question
        // would not come up then, so its rounds are left out.
        if (!readOnlyFile && !readOnly.Holds())
            continue;
        for (const Input& input : inputs) {
            // The read-only file is made anew each time because the Enter round changes it. The
            // locked song can serve all rounds, as none of them may alter it.
            const std::string path = readOnlyFile ? MakeSong(Media::Mp3, "b.mp3", {"title=One"}) : lockedSong;
            if (readOnlyFile)
                ::chmod(path.c_str(), 0444);
            const std::string before = ReadBytes(path);
            // Songs pile up in the fixture with each round, so the dialog is given this one alone.
            CSong* song = AddSong(path, SONGFORMAT_MP3);
            CSongInfoDialog dialog;
            std::vector<Stage> stages = {{[&] { return Loaded(dialog); },
                       [&] {
                           Type(dialog, SONGINFO_TITLE, "Two");
                           dialog.OnControl(CSongInfoDialog::kSave);
                       }}};
            // The step is copied into its stage, while the dialog is held by reference and lives
            // until the end of the round.
            for (const Step& step : input.steps)
                stages.push_back({[&] { return dialog.IsAsking(); }, [&dialog, step] { step(dialog); }});
            const INT_PTR result = Run(dialog, stages, {song});
            const std::string question = readOnlyFile ? "read-only" : "non-writable";
            // Either sign means that the input did not answer the question, so the message names
            // the input and the question.
            EXPECT_FALSE(unfinished || result == kTimedOut)
                << input.name << " left the " << question << " question open";
            // The file may differ in one case out of ten: Enter on the read-only file. Enter on
            // the non-writable question just closes it.
            EXPECT_EQ(ReadBytes(path) != before, readOnlyFile && input.yes) << input.name << ", " << question;
            // Makes the file writable again so that the next round can write a new b.mp3 over it.
            if (readOnlyFile)
                ::chmod(path.c_str(), 0644);
        }
    }
}

// The song's file vanishes between loading and saving. Answering No must keep the row in the
// playlist, with its error marked.
TEST_F(SongInfoDialogTest, MissingFileAnsweredNoIsKeptAndMarked)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    AddSong(mp3, SONGFORMAT_MP3);
    CSongInfoDialog dialog;
    CString asked;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      // Removed here and not before Run, since the dialog has to load the song
                      // first.
                      fs::remove(mp3);
                      Type(dialog, SONGINFO_TITLE, "Two");
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }},
                 {[&] { return dialog.IsAsking(); },
                  [&] {
                      asked = dialog.GetQuestion();
                      // While the question is open it has to be answered; Cancel must not offer a
                      // way around it.
                      EXPECT_FALSE(dialog.GetButton(CSongInfoDialog::kCancel)->IsEnabled());
                      dialog.OnControl(CSongInfoDialog::kNo);
                  }}});
    EXPECT_FALSE(unfinished);
    EXPECT_EQ(asked, "a.mp3 is missing! Modified TAG can't be saved. Should this Song be removed from playlist?");
    EXPECT_EQ(songs[0]->m_nError, 1);
    // Looking the song up by its ID shows that the playlist still holds the same object, not just
    // one with an equal name.
    EXPECT_EQ(playlist.GetSongByID(songs[0]->m_nSongID), songs[0].get());
}

// Opening a FIFO in the ordinary way waits until its other end is opened too, so a save that did
// this would hang the dialog. The save has to notice the kind of file and report it.
TEST_F(SongInfoDialogTest, ASongReplacedByAFifoBeforeTheSaveIsReportedAtOnceAndNothingIsWritten)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    const std::string ogg = MakeSong(Media::Ogg, "b.ogg", {"TITLE=One"});
    const std::string flac = MakeSong(Media::Flac, "c.flac", {"TITLE=One"});
    AddSong(mp3, SONGFORMAT_MP3);
    AddSong(ogg, SONGFORMAT_OGG);
    AddSong(flac, SONGFORMAT_FLAC);
    CSongInfoDialog dialog;
    std::vector<CString> messages;
    // A pointer, because the object can be made only after the FIFOs exist, inside a stage, and
    // has to stay until the run is over.
    std::unique_ptr<quorix::test::FifoRelease> release;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      // Each song is replaced by a FIFO while the dialog is open.
                      for (const std::string& song : {mp3, ogg, flac}) {
                          // mkfifo fails when the name is taken, so the song has to go first.
                          fs::remove(song);
                          // A failed ASSERT in a lambda leaves just the lambda. Save is then never
                          // pressed, and the stages that wait for questions find none.
                          ASSERT_EQ(::mkfifo(song.c_str(), 0644), 0);
                      }
                      release = std::make_unique<quorix::test::FifoRelease>(
                          std::vector<fs::path>{mp3, ogg, flac});
                      Type(dialog, SONGINFO_TITLE, "Two");
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }},
                 {[&] { return dialog.IsAsking(); },
                  [&] {
                      messages.push_back(dialog.GetQuestion());
                      dialog.OnControl(CSongInfoDialog::kOkay);
                  }},
                 {[&] { return dialog.IsAsking(); },
                  [&] {
                      messages.push_back(dialog.GetQuestion());
                      dialog.OnControl(CSongInfoDialog::kOkay);
                  }},
                 {[&] { return dialog.IsAsking(); },
                  [&] {
                      messages.push_back(dialog.GetQuestion());
                      dialog.OnControl(CSongInfoDialog::kOkay);
                  }}});
    EXPECT_FALSE(unfinished);
    // Still false means that the three reports came without the FIFOs having been released, so the
    // save did not wait on them.
    EXPECT_FALSE(release->Released());
    release.reset();
    // Stops the test before the indexing below when a message is missing.
    ASSERT_EQ(messages.size(), 3u);
    // The messages follow the order in which the songs were added, each in the wording of its
    // format.
    EXPECT_EQ(messages[0], "a.mp3: the ID3 tag was not written because it is no regular file; the file is unchanged.");
    EXPECT_EQ(messages[1], "Loading VorbisTAG of 'b.ogg' failed: it is no regular file.");
    EXPECT_EQ(messages[2], "c.flac: the FLAC comments could not be read because it is no regular file.");
    for (const std::string& song : {mp3, ogg, flac})
        EXPECT_TRUE(fs::is_fifo(song)) << song;
    // Counts the entries of the folder: the three FIFOs and nothing else, so the failed saves left
    // no extra file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(mp3).parent_path()), {}), 3);
    EXPECT_NE(songs[0]->m_strTitle, "Two");  // not read again as if changed
}

// Here it is the system that refuses, so its own reason, "Is a directory", has to appear in each
// message next to the song's name.
TEST_F(SongInfoDialogTest, ASongReplacedByAFolderBeforeTheSaveIsNamedWithTheSystemsReason)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    const std::string ogg = MakeSong(Media::Ogg, "b.ogg", {"TITLE=One"});
    const std::string flac = MakeSong(Media::Flac, "c.flac", {"TITLE=One"});
    AddSong(mp3, SONGFORMAT_MP3);
    AddSong(ogg, SONGFORMAT_OGG);
    AddSong(flac, SONGFORMAT_FLAC);
    CSongInfoDialog dialog;
    const std::vector<CString> messages = SaveTitleAndAnswerBoxes(dialog, 3, [&] {
        for (const std::string& song : {mp3, ogg, flac}) {
            // A directory can't be created over an existing file, so the song is removed first.
            fs::remove(song);
            fs::create_directory(song);
        }
    });
    EXPECT_FALSE(unfinished);
    EXPECT_EQ(messages, (std::vector<CString>{
                            "a.mp3: the ID3 tag was not written because the system could not open it (Is a "
                            "directory); the file is unchanged.",
                            "Loading VorbisTAG of 'b.ogg' failed: the system could not open it (Is a directory).",
                            "c.flac: the FLAC comments could not be read because the system could not open it (Is a "
                            "directory)."}));
    for (const std::string& song : {mp3, ogg, flac})
        EXPECT_TRUE(fs::is_directory(song)) << song;
}

// A WAV, an Ogg and an MP4 under an mp3's name: the save is refused with its
// reason, and each file stays as it was and opens elsewhere as before.
TEST_F(SongInfoDialogTest, AFileOfAnotherFormatNamedLikeAnMp3IsNotWrittenAndSaysWhy)
{
    // The three sources hold valid sound in other formats. They are copied under names ending in
    // .mp3 and registered as MP3, so neither the name nor the song's format gives the difference
    // away; the save must look at the content.
    const std::string wav = MakeSong(Media::Wav, "source.wav", {});
    const std::string ogg = MakeSong(Media::Ogg, "source.ogg", {});
    const std::string mp4 = Path("source.m4a");
    // The MP4 is converted from the WAV by ffmpeg; without it there is nothing to copy, so the
    // test stops here.
    ASSERT_TRUE(quorix::test::RunQuiet("ffmpeg -nostdin -y -i '" + wav + "' -c:a aac '" + mp4 + "'"));
    // The three arrays run in parallel: index i gives the new name, the file copied to it and the
    // words expected in the message.
    const std::string names[] = {"a.mp3", "b.mp3", "c.mp3"};
    const std::string sources[] = {wav, ogg, mp4};
    const std::string formats[] = {"a WAV", "an Ogg", "an MP4"};
    std::vector<std::string> before;
    for (int i = 0; i < 3; ++i) {
        fs::copy_file(sources[i], Path(names[i]));
        before.push_back(ReadBytes(Path(names[i])));
        AddSong(Path(names[i]), SONGFORMAT_MP3);
    }
    CSongInfoDialog dialog;
    const std::vector<CString> messages = SaveTitleAndAnswerBoxes(dialog, 3);
    EXPECT_FALSE(unfinished);
    ASSERT_EQ(messages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // For i = 0 this builds "a.mp3: the ID3 tag was not written because it is a WAV file, not
        // an MP3; the file is unchanged."
        EXPECT_EQ(messages[static_cast<size_t>(i)],
                  CString((names[i] + ": the ID3 tag was not written because it is " + formats[i] +
                           " file, not an MP3; the file is unchanged.")
                              .c_str()));
        EXPECT_EQ(ReadBytes(Path(names[i])), before[static_cast<size_t>(i)]) << names[i];
    }
    // An ID3 tag put in front of such a file could keep other programs from recognizing it, so sox
    // is asked for the type it sees.
    EXPECT_EQ(quorix::test::CommandOutput("sox --i -t '" + Path(names[0]) + "' 2>&1"), "wav\n");
    // Starts at 1 because sox has dealt with the WAV; ffprobe names the codec of the other two.
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(quorix::test::CommandOutput("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" +
                                              Path(names[i]) + "'"),
                  i == 1 ? "vorbis\n" : "aac\n");
}

// The list shows the same file in two rows: a save through one shows what
// was written in both.
TEST_F(SongInfoDialogTest, EveryRowOfASavedFileShowsWhatWasWritten)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    CSong* first = AddSong(mp3, SONGFORMAT_MP3);
    CSong* second = AddSong(mp3, SONGFORMAT_MP3);
    // Both rows read the file's tags up front, so the second one demonstrably starts with the old
    // title and its later "Two" has to come from the save.
    for (CSong* song : {first, second})
        song->ReadTags(false);
    ASSERT_EQ(second->m_strTitle, "One");
    CSongInfoDialog dialog;
    // Just the first row is given to the dialog. The second must be found through the file they
    // share.
    Run(dialog,
        {{[&] { return Loaded(dialog); },
          [&] {
              Type(dialog, SONGINFO_TITLE, "Two");
              dialog.OnControl(CSongInfoDialog::kSave);
          }}},
        {first});
    EXPECT_FALSE(unfinished);
    EXPECT_EQ(ReadTags(mp3)["title"], "Two");
    EXPECT_EQ(first->m_strTitle, "Two");
    EXPECT_EQ(second->m_strTitle, "Two");
}

// The save must give up at once on a song that is locked, naming the cause, instead of waiting for
// the lock or writing regardless.
TEST_F(SongInfoDialogTest, ASongHeldByAnotherProgramIsReportedWithThatCause)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    const std::string ogg = MakeSong(Media::Ogg, "b.ogg", {"TITLE=One"});
    const std::string flac = MakeSong(Media::Flac, "c.flac", {"TITLE=One"});
    // The descriptors stay open through the run, since closing one gives up its lock.
    std::vector<int> held;
    for (const std::string& song : {mp3, ogg, flac}) {
        AddSong(song, song.ends_with(".mp3") ? SONGFORMAT_MP3 : song.ends_with(".ogg") ? SONGFORMAT_OGG : SONGFORMAT_FLAC);
        // A flock lock belongs to the open file, not to the process, so a lock taken here stands
        // in the way of the save although both run in one process. Opening for reading is enough
        // to take it.
        held.push_back(::open(song.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
    }
    // Reading still works while the locks are held, because flock binds only those who ask for the
    // lock.
    const std::string before[] = {ReadBytes(mp3), ReadBytes(ogg), ReadBytes(flac)};
    CSongInfoDialog dialog;
    const std::vector<CString> messages = SaveTitleAndAnswerBoxes(dialog, 3);
    for (const int fd : held)
        ::close(fd);
    EXPECT_FALSE(unfinished);
    EXPECT_EQ(messages, (std::vector<CString>{
                            "a.mp3: the ID3 tag was not written because another save is writing it; the file is unchanged.",
                            "Saving VorbisTAG of 'b.ogg' failed: another save is writing it.",
                            "c.flac: the FLAC comments were not written because another save is writing it; the file is "
                            "unchanged."}));
    EXPECT_EQ(ReadBytes(mp3), before[0]);
    EXPECT_EQ(ReadBytes(ogg), before[1]);
    EXPECT_EQ(ReadBytes(flac), before[2]);
}

// A write that fails halfway must leave the song as it was. The limit makes the system refuse
// writes with "File too large", which each message has to quote.
TEST_F(SongInfoDialogTest, ASaveThatFindsNoRoomIsReportedWithTheSystemsError)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    const std::string ogg = MakeSong(Media::Ogg, "b.ogg", {"TITLE=One"});
    const std::string flac = MakeSong(Media::Flac, "c.flac", {"TITLE=One"});
    for (const std::string& song : {mp3, ogg, flac})
        AddSong(song, song.ends_with(".mp3") ? SONGFORMAT_MP3 : song.ends_with(".ogg") ? SONGFORMAT_OGG : SONGFORMAT_FLAC);
    const std::string before[] = {ReadBytes(mp3), ReadBytes(ogg), ReadBytes(flac)};
    std::vector<CString> messages;
    // Optional, so that the limit can start after loading and end before the checks instead of
    // lasting for the whole test.
    std::optional<quorix::test::WriteLimit> limit;
    CSongInfoDialog dialog;
    auto tell = [&] {
        messages.push_back(dialog.GetQuestion());
        dialog.OnControl(CSongInfoDialog::kOkay);
    };
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      Type(dialog, SONGINFO_TITLE, "Two");
                      // Set right before Save, so that it meets the writes of the save and not the
                      // loading of the songs.
                      limit.emplace(1000);
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }},
                 {[&] { return dialog.IsAsking(); }, tell},
                 {[&] { return dialog.IsAsking(); }, tell},
                 {[&] { return dialog.IsAsking(); },
                  [&] {
                      // By the third question all three songs have been tried, so the limit can be
                      // lifted before the dialog goes on.
                      limit.reset();
                      tell();
                  }}});
    // Does nothing after a full run; lifts the limit if the third question never came and the
    // stage above did not run.
    limit.reset();
    EXPECT_FALSE(unfinished);
    EXPECT_EQ(messages, (std::vector<CString>{
                            "a.mp3: the ID3 tag was not written because the system could not write it (File too large); "
                            "the file is unchanged.",
                            "Saving VorbisTAG of 'b.ogg' failed: the system could not write it (File too large).",
                            "c.flac: the FLAC comments were not written because the system could not write it (File "
                            "too large); the file is unchanged."}));
    EXPECT_EQ(ReadBytes(mp3), before[0]);
    EXPECT_EQ(ReadBytes(ogg), before[1]);
    EXPECT_EQ(ReadBytes(flac), before[2]);
}

// Two links crosswise: one in the locked folder to a song outside it, one in the writable folder
// to a song in the locked one. Judging by the link's own folder would refuse the first and try the
// second.
TEST_F(SongInfoDialogTest, TheFolderASaveNeedsWritableIsThatOfTheSongALinkPointsTo)
{
    const fs::path writable = folder.Path() / "writable";
    const fs::path locked = folder.Path() / "locked";
    fs::create_directories(writable);
    fs::create_directories(locked);
    // Saved through a link in a read-only folder; refused through a link to a song in one.
    const std::string saved = MakeSong(Media::Flac, "writable/a.flac", {"TITLE=One"});
    const std::string refused = MakeSong(Media::Ogg, "locked/b.ogg", {"TITLE=One"});
    fs::create_symlink(saved, locked / "a-link.flac");
    fs::create_symlink(refused, writable / "b-link.ogg");
    const std::string refusedBytes = ReadBytes(refused);
    // Comes after the songs and links are made, as the locked folder takes no new entries from
    // here on.
    const quorix::test::ReadOnlyFolder readOnly(locked);
    if (!readOnly.Holds())
        GTEST_SKIP() << "no folder can be made read-only here";
    AddSong((locked / "a-link.flac").string(), SONGFORMAT_FLAC);
    AddSong((writable / "b-link.ogg").string(), SONGFORMAT_OGG);
    std::vector<CString> messages;
    CSongInfoDialog dialog;
    // Two songs but a single question stage: the FLAC is expected to be saved without a word, the
    // Ogg to be refused.
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      Type(dialog, SONGINFO_TITLE, "Two");
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }},
                 {[&] { return dialog.IsAsking(); },
                  [&] {
                      messages.push_back(dialog.GetQuestion());
                      dialog.OnControl(CSongInfoDialog::kOkay);
                  }}});
    EXPECT_FALSE(unfinished);
    // The system's reason is named: another user's folder, or one even root may not write in.
    const std::string reason = std::system_category().message(readOnly.Refusal());
    // The message uses the name of the link, b-link.ogg, which is the one the playlist has, not
    // that of the song behind it.
    EXPECT_EQ(messages, std::vector<CString>{("b-link.ogg is on a non writeable medium (" + reason +
                                              ")! Modified TAG can't be saved.")
                                                 .c_str()});
    EXPECT_EQ(ReadTags(saved)["title"], "Two");
    // A save that put a new file in place of the path it was given would have turned the link into
    // a regular file and left the song behind it untouched.
    EXPECT_TRUE(fs::is_symlink(locked / "a-link.flac"));
    EXPECT_EQ(ReadBytes(refused), refusedBytes);
}

// While loading, Cancel ends the dialog early because nothing has been written yet. Once saving
// has begun, neither Cancel nor a close may stop it.
TEST_F(SongInfoDialogTest, CancelStopsLoadingButNotSaving)
{
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    std::vector<CSong*> many;
    // One file in 300 rows keeps the loading going long enough for Cancel to arrive in the middle
    // of it.
    for (int i = 0; i < 300; ++i)
        many.push_back(AddSong(mp3, SONGFORMAT_MP3));
    CSongInfoDialog loading;
    int progress = 0;
    // Waits for progress above zero, so Cancel meets a load that has begun but not ended.
    const INT_PTR result = Run(loading, {{[&] { return loading.GetProgress() > 0; },
                                          [&] {
                                              loading.OnControl(CSongInfoDialog::kCancel);
                                              EXPECT_EQ(loading.GetWorkState(), SONGINFO_DONE);
                                          }}},
                               many);
    progress = loading.GetProgress();
    EXPECT_FALSE(unfinished);
    // The same result as after a save, so the number alone does not tell a cancelled load from
    // finished work.
    EXPECT_EQ(result, 1);
    // Fewer than 300 rows were handled, so the loading really stopped.
    EXPECT_LT(progress, 300);

    CSongInfoDialog saving;
    bool cancelIgnored = false;
    Run(saving, {{[&] { return Loaded(saving); },
                  [&] {
                      Type(saving, SONGINFO_TITLE, "Two");
                      // Save, Cancel and the close all come in one action. SendMessage returns
                      // after the close was handled, so the state read next shows whether either
                      // of them broke off the save.
                      saving.OnControl(CSongInfoDialog::kSave);
                      saving.OnControl(CSongInfoDialog::kCancel);
                      saving.SendMessage(WM_CLOSE);
                      cancelIgnored = saving.GetWorkState() == SONGINFO_SAVING;
                  }}},
        {many[0], many[1]});
    EXPECT_TRUE(cancelIgnored);
    EXPECT_EQ(ReadTags(mp3)["title"], "Two");
}

// A stream has no file to read, so the dialog must be ready at once.
TEST_F(SongInfoDialogTest, OnlyStreamsShowTheirInformationWithoutLoading)
{
    CSong* stream = AddSong("http://radio.example/stream", SONGFORMAT_INTERNET);
    stream->m_strListTitle = "Radio";
    CSongInfoDialog dialog;
    // Without a condition the action runs at the first chance, so waiting can't hide a loading
    // phase.
    Run(dialog, {{nullptr, [&] {
                      EXPECT_EQ(dialog.GetWorkState(), SONGINFO_IDLE);
                      EXPECT_EQ(dialog.GetPage(), SONGINFO_PAGE_GENERAL);
                      EXPECT_FALSE(dialog.GetButton(CSongInfoDialog::kAdvanced)->IsEnabled());
                      EXPECT_FALSE(dialog.GetInfoValues().GetText().IsEmpty());
                      dialog.OnControl(CSongInfoDialog::kCancel);
                  }}});
    EXPECT_FALSE(unfinished);
}

// A rename the folder refuses says why: the system's error.
TEST_F(SongInfoDialogTest, RenameRefusesEmptyAndExistingNamesAndMovesTheFile)
{
    const std::string mp3 = MakeSong(Media::Mp3, "old.mp3", {"title=One"});
    // An Ogg file under an MP3 name: what counts for the rename is that the name is taken, not
    // what the file holds.
    const std::string taken = MakeSong(Media::Ogg, "taken.mp3", {});
    const std::string takenBytes = ReadBytes(taken);
    CSong* song = AddSong(mp3, SONGFORMAT_MP3);
    // Holds "/" and "?", which the suggested file name has to replace: "AC/DC - Back?" becomes
    // "AC_DC - Back_".
    song->m_strListTitle = "AC/DC - Back?";
    CSongInfoDialog dialog;
    // Answers the message boxes with Enter and keeps their texts in order; it has to exist before
    // Run, as the boxes open inside the stage.
    BoxAnswers boxes(VK_RETURN);
    struct Attempt {
        const char* name;
        const char* error;
    };
    // A link that leads nowhere holds its name all the same.
    fs::create_symlink(Path("nowhere.mp3"), Path("dangling.mp3"));
    // The names are given without an extension, which the dialog adds: "taken" collides with
    // taken.mp3. For "dangling", a test that follows links would find no file and let the link be
    // overwritten.
    const Attempt attempts[] = {{"", "Enter a Filename!"},
                                {"taken", "New Filename already exist, enter an other Filename!"},
                                {"dangling", "New Filename already exist, enter an other Filename!"}};
    // Stays 0 where the folder can't be made read-only; the attempt to rename there and its box
    // are then left out.
    int refusal = 0;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      dialog.OnControl(CSongInfoDialog::kRename);
                      ASSERT_EQ(dialog.GetPage(), SONGINFO_PAGE_RENAME);
                      EXPECT_EQ(dialog.GetRenameEdit().GetText(), "old");
                      // The edit still holds the present name, so there is nothing to rename yet.
                      EXPECT_FALSE(dialog.GetButton(CSongInfoDialog::kRenameSave)->IsEnabled());
                      for (const Attempt& attempt : attempts) {
                          dialog.GetRenameEdit().SetText(attempt.name);
                          dialog.OnRename_Done();
                          // A refused name must leave the user on the rename page to enter another
                          // one.
                          EXPECT_EQ(dialog.GetPage(), SONGINFO_PAGE_RENAME) << attempt.name;
                      }
                      {
                          // The block limits the lock to this attempt, because the rename that
                          // follows needs the folder writable again.
                          const quorix::test::ReadOnlyFolder locked(fs::path(mp3).parent_path());
                          refusal = locked.Refusal();
                          if (refusal != 0) {
                              dialog.GetRenameEdit().SetText("elsewhere");
                              dialog.OnRename_Done();
                              // Opens the rename page anew for the next step after the failed
                              // attempt.
                              dialog.OnControl(CSongInfoDialog::kRename);
                          }
                      }
                      dialog.OnControl(CSongInfoDialog::kUsePlaylistEntry);
                      EXPECT_EQ(dialog.GetRenameEdit().GetText(), "AC_DC - Back_");
                      EXPECT_TRUE(dialog.GetButton(CSongInfoDialog::kRenameSave)->IsEnabled());
                      dialog.OnControl(CSongInfoDialog::kRenameSave);
                      EXPECT_EQ(dialog.GetPage(), SONGINFO_PAGE_GENERAL);
                      dialog.OnControl(CSongInfoDialog::kCancel);
                  }}});
    EXPECT_FALSE(unfinished);
    const size_t refused = std::size(attempts);
    // Three boxes from the attempts, and a fourth when the folder could be locked.
    ASSERT_EQ(boxes.texts.size(), refusal ? refused + 1 : refused);
    for (size_t i = 0; i < refused; ++i)
        EXPECT_EQ(boxes.texts[i], attempts[i].error) << attempts[i].name;
    EXPECT_TRUE(fs::is_symlink(Path("dangling.mp3")));
    if (refusal) {
        EXPECT_EQ(boxes.texts[refused], "Unable to rename File because the system could not rename it (" +
                                      std::system_category().message(refusal) + ")!");
    }
    EXPECT_FALSE(fs::exists(Path("elsewhere.mp3")));
    EXPECT_EQ(ReadBytes(taken), takenBytes);
    EXPECT_FALSE(fs::exists(mp3));
    // The song object must follow its file, or the playlist would point to a name that no longer
    // exists.
    EXPECT_EQ(song->m_strPath, Path("AC_DC - Back_.mp3").c_str());
    EXPECT_TRUE(fs::exists(Path("AC_DC - Back_.mp3")));
}

// Without a file manager on the session bus the song's folder opens, its
// path handed over as one argument.
TEST_F(SongInfoDialogTest, ExploreOpensTheFolderOfTheSong)
{
    // Records the programs started and their arguments, so the test can see what Explore would
    // have opened.
    quorix::test::RecordingPrograms programs(folder.Path());
    // Quotes, a semicolon and "$(x)" in the name would be split or expanded if it ever passed
    // through a shell.
    const std::string mp3 = MakeSong(Media::Mp3, "a \"b\"; $(x) 'c'.mp3", {});
    AddSong(mp3, SONGFORMAT_MP3);
    CSongInfoDialog dialog;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      EXPECT_TRUE(dialog.GetButton(CSongInfoDialog::kExplore)->IsEnabled());
                      dialog.OnControl(CSongInfoDialog::kExplore);
                      dialog.OnControl(CSongInfoDialog::kCancel);
                  }}});
    EXPECT_FALSE(unfinished);
    // Exactly one argument, the folder and not the file.
    EXPECT_EQ(programs.Arguments("xdg-open"), std::vector<std::string>{folder.Path().string()});
}

// A second start with a file empties the playlist on the loading thread while
// the dialog is open: the page buttons, Rename and Explore find the song gone,
// say so, and leave the file alone.
TEST_F(SongInfoDialogTest, ASongRemovedWhileTheDialogIsOpenIsReportedAndLeftAlone)
{
    quorix::test::RecordingPrograms programs(folder.Path());
    const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
    CSong* song = AddSong(mp3, SONGFORMAT_MP3);
    // The playlist takes the songs over, so RemoveAllSongs really gets rid of them. From here on
    // the test hands song to Run but does not look into it.
    GiveSongsToPlaylist();
    CSongInfoDialog dialog;
    BoxAnswers boxes(VK_RETURN);
    // Both start as true, so the checks fail if the second stage never runs.
    bool renameEnabled = true, exploreEnabled = true;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      dialog.OnControl(CSongInfoDialog::kRename);
                      dialog.GetRenameEdit().SetText("renamed");
                      dialog.OnRenameChanged();
                      // Joining makes sure that the removal is complete, while whatever it passed
                      // on to the dialog's thread still waits; the next stage begins after that.
                      std::thread([&] { playlist.RemoveAllSongs(); }).join();
                  }},
                 // A turn later: what the removal handed to this thread has run.
                 {nullptr,
                  [&] {
                      dialog.OnControl(CSongInfoDialog::kRenameSave);
                      EXPECT_EQ(dialog.GetPage(), SONGINFO_PAGE_GENERAL);
                      dialog.OnControl(CSongInfoDialog::kAdvanced);
                      dialog.OnControl(CSongInfoDialog::kGeneral);
                      renameEnabled = dialog.GetButton(CSongInfoDialog::kRename)->IsEnabled();
                      exploreEnabled = dialog.GetButton(CSongInfoDialog::kExplore)->IsEnabled();
                      dialog.OnControl(CSongInfoDialog::kRename);
                      EXPECT_EQ(dialog.GetPage(), SONGINFO_PAGE_GENERAL);
                      dialog.OnControl(CSongInfoDialog::kExplore);
                      dialog.OnControl(CSongInfoDialog::kCancel);
                  }}},
        {song});
    EXPECT_FALSE(unfinished);
    EXPECT_FALSE(renameEnabled);
    EXPECT_FALSE(exploreEnabled);
    // Three boxes for the presses above, all with the same text; switching pages and asking for
    // the rename must not repeat it more often than that.
    EXPECT_EQ(boxes.texts, std::vector<std::string>(3, "The song is no longer in the playlist."));
    EXPECT_TRUE(fs::exists(mp3));
    EXPECT_FALSE(fs::exists(Path("renamed.mp3")));
    EXPECT_TRUE(programs.Arguments("xdg-open").empty());
}

// The list replaced while the dialog is open (another start, even with the
// same files): a save writes the files the dialog showed and reads them
// again into the rows that show them now; a file that is gone is named.
// Nothing ends without a write or a word.
TEST_F(SongInfoDialogTest, ASaveAfterTheListWasReplacedWritesTheFilesItShowedOrNamesThoseGone)
{
    const struct {
        const char* name;
        bool listedAgain;  // the new list holds the same files, as new songs
        bool filesGone;
    } cases[] = {
        {"the same files again", true, false},
        {"other files", false, false},
        {"files gone", false, true},
    };
    // Each round makes its files anew under the same names, because the round before has retitled
    // or removed them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mp3 = MakeSong(Media::Mp3, "a.mp3", {"title=One"});
        const std::string ogg = MakeSong(Media::Ogg, "b.ogg", {"TITLE=One", "COMMENT=kept"});
        // The songs the dialog opens with. They are removed during the run, so they serve to start
        // it and are not looked at afterwards.
        const std::vector<CSong*> shown = {AddSong(mp3, SONGFORMAT_MP3), AddSong(ogg, SONGFORMAT_OGG)};
        GiveSongsToPlaylist();
        CSongInfoDialog dialog;
        std::vector<CString> asked;
        std::vector<CSong*> again;
        std::vector<Stage> stages = {
            {[&] { return Loaded(dialog); },
             [&] {
                 Type(dialog, SONGINFO_TITLE, "Two");
                 std::thread([&] { playlist.RemoveAllSongs(); }).join();
                 // The new rows are other objects in the opposite order, so the save can find them
                 // neither by the old pointers nor by their positions.
                 if (c.listedAgain)
                     again = {AddSong(ogg, SONGFORMAT_OGG), AddSong(mp3, SONGFORMAT_MP3)};
                 if (c.filesGone) {
                     fs::remove(mp3);
                     fs::remove(ogg);
                 }
             }},
            // A turn later: what the removal handed to this thread has run.
            {nullptr, [&] { dialog.OnControl(CSongInfoDialog::kSave); }},
        };
        // Questions are expected only for files that are gone; with the files there, the save has
        // to finish without one.
        if (c.filesGone)
            for (int song = 0; song < 2; ++song)
                stages.push_back({[&] { return dialog.IsAsking(); },
                                  [&] {
                                      asked.push_back(dialog.GetQuestion());
                                      dialog.OnControl(CSongInfoDialog::kOkay);
                                  }});
        Run(dialog, std::move(stages), shown);
        EXPECT_FALSE(unfinished);
        if (c.filesGone) {
            // Unlike the question for a song still listed, this one does not offer to remove it
            // from the playlist, as it is no longer there. Okay is the answer.
            EXPECT_EQ(asked, (std::vector<CString>{"a.mp3 is missing! Modified TAG can't be saved.",
                                                   "b.ogg is missing! Modified TAG can't be saved."}));
        } else {
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(ReadTags(mp3)["title"], "Two");
            EXPECT_EQ(ReadTags(ogg)["title"], "Two");
            // A comment that was not typed into has to survive the save, even though the song it
            // was read from has been removed.
            EXPECT_EQ(ReadTags(ogg)["comment"], "kept");
        }
        // Checks the new rows of the first case; in the other two the vector is empty and nothing
        // is compared.
        for (CSong* row : again)
            EXPECT_EQ(row->m_strTitle, "Two") << row->m_strPath.GetString();
        // Clears the rows added during the round, and Pump lets what the removal handed to this
        // thread run before the next round begins.
        GiveSongsToPlaylist();
        std::thread([&] { playlist.RemoveAllSongs(); }).join();
        Pump();
    }
}

}  // namespace

// A song whose ID3v2.4 title ISO-8859-1 cannot hold and whose ID3v1 block
// has a title of its own: a year typed into the dialog changes the year of
// both tags and not one other byte of the ID3v1 block.
TEST_F(SongInfoDialogTest, ASaveOfTheYearChangesOnlyTheYearOfTheId3v1Block)
{
    const std::string path = Path("winter.mp3");
    const std::string audio = ReadBytes(quorix::test::MakeMedia(Media::Mp3, path));
    // Builds an ID3v2.4 text frame: the ID, a four-byte size with 7 bits per byte, two flag bytes,
    // the encoding byte 3 for UTF-8, and the text. The size counts the encoding byte, so "1999"
    // gives 5. Two size bytes are filled in, enough for sizes up to 16383.
    auto frame = [](const std::string& id, const std::string& text) {
        const size_t size = text.size() + 1;
        return id + std::string{0, 0, static_cast<char>(size >> 7), static_cast<char>(size & 0x7F), 0, 0} + '\x03' +
               text;
    };
    const std::string title = "\xD0\x94\xD0\xBE\xD0\xBB\xD0\xB3\xD0\xB0\xD1\x8F \xD0\xB7\xD0\xB8\xD0\xBC\xD0\xB0";
    const std::string frames = frame("TIT2", title) + frame("TDRC", "1999");
    // The size in the tag's header covers the frames and the 100 bytes of padding. The title frame
    // has 10 + 1 + 21 = 32 bytes and the year frame 10 + 1 + 4 = 15, so the size is 147, stored as
    // 1 and 19 (1 * 128 + 19).
    const size_t size = frames.size() + 100;
    // The length 8 is given because the text contains zero bytes, at which the string would
    // otherwise end. With the two size bytes it makes up the 10-byte header.
    const std::string tag = std::string("ID3\x04\0\0\0\0", 8) + static_cast<char>(size >> 7) +
                            static_cast<char>(size & 0x7F) + frames + std::string(100, '\0');
    // Pads a text with zeros to its fixed width; the text must not be longer than that, or the
    // subtraction would wrap around.
    auto field = [](std::string text, size_t length) { return text.append(length - text.size(), '\0'); };
    // Adds up to 128 bytes: 3 + 30 + 30 + 30 + 4 + 28 + 3. The last three are a zero, track 3 and
    // genre 17. The single byte E9 in the artist is one that a rewrite from the ID3v2 tag could
    // not bring back.
    const std::string v1 = "TAG" + field("The Long Winter", 30) + field("Caf\xE9 Band", 30) + field("", 30) + "1999" +
                           field("Snow", 28) + '\0' + '\x03' + '\x11';
    quorix::test::WriteBytes(path, tag + audio + v1);
    AddSong(path, SONGFORMAT_MP3);

    CSongInfoDialog dialog;
    Run(dialog, {{[&] { return Loaded(dialog); },
                  [&] {
                      // The dialog shows the ID3v2 title, not "The Long Winter" from the ID3v1
                      // block, so the save knows two titles that must stay apart.
                      EXPECT_EQ(dialog.GetFieldEdit(SONGINFO_TITLE).GetText(), title.c_str());
                      dialog.ShowPage(SONGINFO_PAGE_ADVANCED);
                      // Typed as the user types it.
                      CSkinEdit& year = dialog.GetFieldEdit(SONGINFO_YEAR);
                      // Focus, then selecting all, then single characters: the first one typed
                      // replaces the old year, and the field notices the change by itself, as no
                      // handler is called by hand.
                      year.SetFocus();
                      ::SendMessageA(year.m_hWnd, EM_SETSEL, 0, -1);
                      for (const char c : std::string("2005"))
                          ::SendMessageA(year.m_hWnd, WM_CHAR, static_cast<WPARAM>(c), 0);
                      // Goes through all fields a save can write: none but the year may count as
                      // changed, or the save would rewrite it as well.
                      for (int field = 0; field < kSongInfoWrittenFields; ++field)
                          EXPECT_EQ(dialog.IsChanged(field), field == SONGINFO_YEAR) << field;
                      dialog.OnControl(CSongInfoDialog::kSave);
                  }}});
    EXPECT_FALSE(unfinished);
    const std::string saved = ReadBytes(path);
    std::string expected = v1;
    // The year begins after the marker and three fields of 30 bytes: 3 + 90 = 93.
    expected.replace(93, 4, "2005");
    // Comparing the whole block catches any other byte that changed, such as a title converted
    // from the ID3v2 tag or a lost track number.
    EXPECT_EQ(saved.substr(saved.size() - 128), expected);
    auto tags = ReadTags(path);
    EXPECT_EQ(tags["title"], title);
    EXPECT_EQ(tags["date"], "2005");
}
