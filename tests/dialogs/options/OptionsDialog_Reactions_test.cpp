/*
 * Drives the options dialog inside the running program and checks what its controls do to each
 * other and to the components behind them. Each test hands RunStages a list of stages: one opens
 * the dialog, the next clicks and checks while it is visible, and a later one may look at the
 * editor, the reopened dialog or the stores. The stages share state through captured locals of the
 * test, which stay alive because RunStages returns only when the program's loop has ended. Files a
 * test needs, such as a language, a skin or plug-ins, are written before RunStages starts the
 * program.
 */
#include "tests/dialogs/options/OptionsAppFixture.h"

#include "app/AppComponentWindows.h"
#include "components/osd/AlphaSplashMgr.h"
#include "components/xvf/PluginMgr.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "config/ConfigStores.h"
#include "dialogs/DialogsServices.h"
#include "dialogs/FormaterDialog.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/gdi/GdiResource.h"
#include "runtime/language/LanguageMgr.h"
#include "skin/controls/SkinControlsServices.h"
#include "tests/app/SkinBoxAnswers.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"
#include "skin/manager/SkinMgr.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace {

class OptionsReactionsTest : public OptionsAppFixture {};

// IsEnabled() gives a number; the comparison makes it a bool, so that it can be compared with a
// check state.
bool Enabled(const CSkinCtrl& control) { return control.IsEnabled() != 0; }

// The whole walk uses one open dialog, so each block starts from the state the blocks before it
// left. The ASSERTs on a box's first state guard the blocks whose expectations depend on it.
TEST_F(OptionsReactionsTest, CheckBoxesEnableAndSetTheirDependentControls)
{
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            const COLORREF enabledCaption = GetSkinControlsServices().GetColor(55);
            const COLORREF disabledCaption = GetSkinControlsServices().GetColor(54);

            // The statistics exporter: its controls follow it, the command line follows both boxes.
            ASSERT_FALSE(d.GetCheckbox(4).GetCheck());
            EXPECT_FALSE(Enabled(d.GetTextField(0)));
            EXPECT_EQ(d.GetStatic(28).GetColor(0), disabledCaption);
            // Click sends its messages instead of posting them, so the dialog's reaction has run
            // by the time the next line looks.
            Click(d.GetCheckbox(4));
            EXPECT_TRUE(Enabled(d.GetTextField(0)));
            EXPECT_TRUE(Enabled(d.GetCombobox(2)));
            EXPECT_TRUE(Enabled(d.GetButton(14)));
            EXPECT_EQ(d.GetStatic(28).GetColor(0), enabledCaption);
            EXPECT_FALSE(Enabled(d.GetTextField(1))) << "the command needs its own box too";
            Click(d.GetCheckbox(5));
            EXPECT_TRUE(Enabled(d.GetTextField(1)));
            EXPECT_EQ(d.GetStatic(29).GetColor(0), enabledCaption);

            // Simple pairs: the box, then what it enables.
            const struct {
                int box;
                CSkinCtrl* dependent;
            } pairs[] = {{6, &d.GetSlidebar(1)}, {8, &d.GetSlidebar(2)}, {9, &d.GetSlidebar(3)}, {25, &d.GetCheckbox(26)}};
            // The starting state of these boxes is not assumed: the dependent control must agree
            // with its box before the click and have flipped after it.
            for (const auto& pair : pairs) {
                const bool before = d.GetCheckbox(pair.box).GetCheck();
                EXPECT_EQ(Enabled(*pair.dependent), before) << pair.box;
                Click(d.GetCheckbox(pair.box));
                EXPECT_EQ(Enabled(*pair.dependent), !before) << pair.box;
            }

            // The played-song block sets its four boxes to its own state.
            Click(d.GetCheckbox(15));
            const bool played = d.GetCheckbox(15).GetCheck();
            // Boxes 16 to 19 must follow box 15 in both ways, checked and enabled, whichever state
            // the click left it in.
            for (int box = 16; box <= 19; ++box) {
                EXPECT_EQ(d.GetCheckbox(box).GetCheck(), played);
                EXPECT_EQ(Enabled(d.GetCheckbox(box)), played);
            }

            // The tray: on checks the four playback buttons; clearing the last one turns it off.
            ASSERT_FALSE(d.GetCheckbox(33).GetCheck());
            EXPECT_FALSE(Enabled(d.GetCheckbox(34)));
            Click(d.GetCheckbox(33));
            for (int box = 34; box <= 39; ++box) {
                // The comparison is true for boxes 34 to 37, which the tray checks by itself; 38
                // and 39 become available but stay clear.
                EXPECT_EQ(d.GetCheckbox(box).GetCheck(), box <= 37) << box;
                EXPECT_TRUE(Enabled(d.GetCheckbox(box)));
            }
            // Boxes 38 and 39 are clear already, so the fourth click leaves no button for the tray
            // to show, and box 33 goes off with its dependents.
            for (int box = 34; box <= 37; ++box)
                Click(d.GetCheckbox(box));
            EXPECT_FALSE(d.GetCheckbox(33).GetCheck());
            EXPECT_FALSE(Enabled(d.GetCheckbox(34)));
            EXPECT_FALSE(Enabled(d.GetCheckbox(40)));

            // File types: none is the player's on a fresh desktop; Check all
            // ticks every one and stays checked when clicked again; one type clears both.
            ASSERT_TRUE(d.GetCheckbox(42).GetCheck());
            // Boxes 41 and 42 stand for all and none of the seventeen types in 43 to 59. With some
            // but not all types ticked, both are clear.
            Click(d.GetCheckbox(41));
            EXPECT_TRUE(d.GetCheckbox(41).GetCheck());
            EXPECT_FALSE(d.GetCheckbox(42).GetCheck());
            for (int box = 43; box <= 59; ++box)
                EXPECT_TRUE(d.GetCheckbox(box).GetCheck());
            // A plain check box would go off here; this one must stay on, since all types are
            // still ticked.
            Click(d.GetCheckbox(41));
            EXPECT_TRUE(d.GetCheckbox(41).GetCheck());
            // Sixteen types remain ticked, which is neither all nor none.
            Click(d.GetCheckbox(43));
            EXPECT_FALSE(d.GetCheckbox(41).GetCheck());
            EXPECT_FALSE(d.GetCheckbox(42).GetCheck());
            Click(d.GetCheckbox(42));
            for (int box = 43; box <= 59; ++box)
                EXPECT_FALSE(d.GetCheckbox(box).GetCheck());
            Click(d.GetCheckbox(43));
            EXPECT_FALSE(d.GetCheckbox(42).GetCheck());

            // The display: off disables its block and greys the colour texts.
            ASSERT_TRUE(d.GetCheckbox(10).GetCheck());
            // Box 11 makes the display permanent. It is clicked while box 10 is still on, because
            // switching box 10 off disables box 11 as well.
            Click(d.GetCheckbox(11));
            EXPECT_FALSE(Enabled(d.GetSlidebar(14))) << "a permanent display has no hold time";
            Click(d.GetCheckbox(10));
            const CSkinCtrl* splashControls[] = {&d.GetSlidebar(4), &d.GetTextField(2),
                                                 &d.GetCheckbox(11), &d.GetButton(15), &d.GetButton(20)};
            for (size_t i = 0; i < std::size(splashControls); ++i)
                EXPECT_FALSE(Enabled(*splashControls[i])) << i;
            EXPECT_EQ(d.GetStatic(33).GetColor(0), disabledCaption);
            Click(d.GetCheckbox(10));
            // Switching back on must bring back the colour that contrasts with the sample's
            // background, not the ordinary caption colour.
            EXPECT_EQ(d.GetStatic(33).GetColor(0), RGB(0, 0, 0)) << "black on white again";
            // Button 3 is Cancel. It ends the dialog before the fixture, after this last stage,
            // posts the close message to the main window.
            Click(d.GetButton(3));
        }),
    });
    // An ASSERT that fails in a stage leaves that lambda alone and the run goes on. A stage whose
    // condition never comes true shows up here, once the fixture's time limit has passed.
    EXPECT_FALSE(unfinished);
}

// The preview's settings are fetched once and read again after each control changes, so the dialog
// has to write into the same object for as long as the preview is shown.
TEST_F(OptionsReactionsTest, ThePreviewFollowsTheControlsAndEndsWithTheDisplay)
{
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            Click(d.GetButton(6));
            // With no row selected the dialog has no alignment to pass on, so the preview has to
            // start from the registered one.
            d.GetCombobox(4).SetCurSel(-1);
            Click(d.GetButton(15));
            ASSERT_TRUE(GAlphaSplashMgr->IsPreview());
            EXPECT_STREQ(d.GetButton(15).GetText(), "Hide preview-splash");
            AlphaSplashPreviewSettings* preview = GAlphaSplashMgr->GetPreviewSettings();
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->alignment, 2) << "nothing chosen: the registered alignment";

            d.GetSlidebar(4).SetValue(55.0f, FALSE, 1);
            EXPECT_EQ(preview->width, 55);
            d.GetCombobox(4).SetCurSel(0, TRUE);
            EXPECT_EQ(preview->alignment, 0);
            d.GetCombobox(7).SetCurSel(2, TRUE);
            // Case 2 is upper case, which the sample text shows as well.
            EXPECT_EQ(preview->fontCase, 2);
            EXPECT_STREQ(d.GetStatic(31).GetText(), "QUORIX");

            // Switching the display off must also end the preview and give the button its first
            // text back, without a click on that button.
            Click(d.GetCheckbox(10));
            EXPECT_FALSE(GAlphaSplashMgr->IsPreview());
            EXPECT_STREQ(d.GetButton(15).GetText(), "Show preview-splash");
            Click(d.GetButton(3));
        }),
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(OptionsReactionsTest, TheFontSampleOpensInTheStoredStyleAndCase)
{
    RunStages({
        {[] { return GQuorixWnd && GQuorixWnd->m_hWnd; },
         [] { g_ConfigSettings.GetValue("quorix_cfg/alpha_splash/font:case").SetFirstInt(2); }},
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            // The font is read from the sample control itself, so this checks what the dialog
            // applied and not just what is stored.
            LOGFONTA font{};
            d.GetStatic(31).GetTextFont().GetLogFont(font);
            EXPECT_EQ(font.lfWeight, 700) << "the registered style is bold";
            EXPECT_FALSE(font.lfItalic);
            EXPECT_STREQ(d.GetStatic(31).GetText(), "QUORIX");
            Click(d.GetButton(3));
        }),
    });
    EXPECT_FALSE(unfinished);
}

// A second language file is made from the built-in resource. The test then chooses first the
// language in use, which must change nothing, and after that the new one.
TEST_F(OptionsReactionsTest, ChoosingAnotherLanguageSavesLoadsItAndReopensTheDialog)
{
    const std::filesystem::path folder = std::filesystem::path(GetProgramFolder()) / "languages";
    std::filesystem::create_directories(folder);
    // The built-in texts under another name, with one of them changed.
    const HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCE(828), "Language");
    // The length comes from the resource, since its data need not end with a zero.
    std::string text(static_cast<const char*>(::LockResource(::LoadResource(nullptr, resource))),
                     ::SizeofResource(nullptr, resource));
    // The text replaced is 18 characters long. If the built-in texts no longer contain it, find
    // gives npos and replace throws, so the test cannot go on with an unchanged copy.
    text.replace(text.find("Language = English"), 18, "Language = Deutsch");
    // The search starts at the section's header, so that an Okay line in an earlier section is not
    // the one changed.
    text.replace(text.find(" Okay     = Okay", text.find("[QuorixLang.Options.Button]")), 16, " Okay     = Gut");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(folder / "Deutsch.lng") << text;
    // The dialog is made here rather than through the options command, so
    // that it is not opened again; the opener's loop has its own test.
    RunStages({
        WhenClosed([] {
            FontFaceList fonts;
            COptionsDialog d(fonts);
            d.Create();
            Click(d.GetButton(13));
            CSkinListbox& list = d.GetList(4);
            // The cursor is set from code, so the test calls the dialog's handler for an activated
            // row itself. The buttons below the list are judged only after that call.
            list.SetCursor(0);
            d.OnListActivate(4);
            EXPECT_FALSE(d.GetButton(34).IsEnabled()) << "the language in use";
            // The button is disabled, so the click must have no effect: no reopening is asked for.
            Click(d.GetButton(34));
            EXPECT_FALSE(d.GetReopen());

            Click(d.GetButton(35));
            ASSERT_EQ(list.GetCount(), 2);
            EXPECT_STREQ(list.GetItemText(1), "Deutsch");
            // An unsaved edit on another page. It is made before the language changes, so that the
            // stored value can show whether the options were saved on the way.
            Click(d.GetCheckbox(0));
            list.SetCursor(1);
            d.OnListActivate(4);
            EXPECT_TRUE(d.GetButton(34).IsEnabled());
            Click(d.GetButton(34));
            EXPECT_TRUE(d.GetReopen());
            EXPECT_EQ(d.GetSkinToLoad(), -2) << "no skin to load";
            // The list has the built-in language in row 0, while the manager counts the files
            // alone: row 1 is index 0.
            EXPECT_EQ(GLanguageMgr->GetCurrentIndex(), 0);
            EXPECT_STREQ(GLanguageMgr->GetText("QuorixLang.Options.Button|Okay"), "Gut");
            EXPECT_FALSE(g_ConfigSettings.GetValue("quorix_cfg/window:docking").GetVariant(0).GetBool())
                << "the change saved the options first";
            // The dialog came from Create() and has no loop of its own to end, so its window is
            // destroyed here, before the object goes out of scope.
            d.DestroyWindow();
        }),
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(OptionsReactionsTest, ChangingToASecondSkinLoadsItAndReopensTheDialogInIt)
{
    // The built-in skin again, under another name.
    quorix::test::WriteBuiltinSkin(quorix::test::Home() / "skins" / "second",
                                   quorix::test::ReplaceFirst(quorix::test::BuiltinSkinText(), "\"Default (new)\"",
                                                              "\"Second\""));
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            Click(d.GetButton(12));
            CSkinListbox& list = d.GetList(3);
            ASSERT_EQ(list.GetCount(), 2);
            EXPECT_STREQ(list.GetItemText(1), "Second");
            // Row 0 is the built-in skin and the others follow, so a row is the skin's index plus
            // one.
            EXPECT_EQ(list.GetSel(), 0) << "the built-in skin is in use";
            list.SetCursor(1);
            d.OnListActivate(3);
            ASSERT_TRUE(d.GetButton(32).IsEnabled());
            Click(d.GetButton(32));
            EXPECT_TRUE(d.GetReopen());
            // Row 1 less the built-in one. The dialog only notes the index and asks to be
            // reopened; the skin is in use by the time the next stage runs.
            EXPECT_EQ(d.GetSkinToLoad(), 0);
        }),
        // The dialog opens again once the second skin is loaded.
        {[] { return GSkinMgr->GetCurrentSkinIndex() == 0 && COptionsDialog::GetOpen() &&
                     ::IsWindowVisible(COptionsDialog::GetOpen()->m_hWnd); },
         [] {
             // The condition waits for the skin's index as well as for a visible dialog: the
             // dialog that asked for the change may still be open for a moment, and it must not be
             // taken for the new one.
             COptionsDialog& d = *COptionsDialog::GetOpen();
             EXPECT_EQ(d.GetList(3).GetSel(), 1) << "the second skin is in use";
             EXPECT_EQ(d.GetCurrentCategory(), 12) << "on the page it closed on";
             Click(d.GetButton(3));
         }},
        WhenClosed([] {
            EXPECT_EQ(GSkinMgr->GetCurrentSkinIndex(), 0) << "Cancel leaves the skin";
        }),
    });
    EXPECT_FALSE(unfinished);
    // The folder's name is stored, in lower case here, not the title "Second" that the list shows.
    // It is read after the run, when the program has closed.
    EXPECT_STREQ(g_ConfigSettings.GetValue("quorix_cfg/skin_mgr:skin").GetVariant(0).GetCString(), "second")
        << "remembered for the next start";
}

// The row count is carried through all stages: nine built-in formatters, two deleted, one added,
// so eight are stored as item_00 to item_07.
TEST_F(OptionsReactionsTest, FormattersAreCreatedEditedCheckedMovedDeletedAndStored)
{
    std::optional<BoxAnswers> boxes;  // made once the program runs: its timer belongs to the program's loop
    CString movedName;
    // Gives null while any other window is active, which lets the same lambda serve as the
    // condition of the editor's stage and as the way to reach the editor.
    auto editorOpen = [] { return dynamic_cast<CFormaterDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow())); };
    RunStages({
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            // From here on each message box is answered with Return and its text is kept in texts.
            boxes.emplace(VK_RETURN);
            Click(d.GetButton(7));
            CSkinListbox& list = d.GetList(0);
            ASSERT_EQ(list.GetCount(), 9) << "the built-in formatters";
            EXPECT_FALSE(d.GetButton(24).IsEnabled());

            list.SetCursor(0);
            d.OnListActivate(0);
            EXPECT_TRUE(d.GetButton(24).IsEnabled());
            EXPECT_FALSE(d.GetButton(26).IsEnabled()) << "the first row cannot move up";
            EXPECT_TRUE(d.GetButton(27).IsEnabled());
            // A click on the disabled button: the cursor must stay where it is.
            Click(d.GetButton(26));
            EXPECT_EQ(list.GetCursor(), 0);

            list.SetCursor(1);
            d.OnListActivate(0);
            // The name is kept for two checks, that the row moves up now and that it is stored as
            // item_00 at the end.
            movedName = list.GetItemText(1);
            Click(d.GetButton(26));
            EXPECT_EQ(list.GetCursor(), 0);
            EXPECT_STREQ(list.GetItemText(0), movedName);

            list.SetCursor(8);
            d.OnListActivate(0);
            EXPECT_FALSE(d.GetButton(27).IsEnabled()) << "the last row cannot move down";
            Click(d.GetButton(25));
            EXPECT_EQ(boxes->texts.size(), 1u) << "the delete is asked";
            EXPECT_EQ(list.GetCount(), 8);
            // A delete leaves no row chosen, so the buttons go off and the next delete needs a row
            // to be activated again.
            EXPECT_EQ(list.GetCursor(), -1);
            EXPECT_FALSE(d.GetButton(24).IsEnabled());
            EXPECT_FALSE(d.GetButton(25).IsEnabled());
            // Eight rows are left, so the last one is row 7 now.
            list.SetCursor(7);
            d.OnListActivate(0);
            Click(d.GetButton(25));
            EXPECT_EQ(list.GetCount(), 7);

            // The editor runs its own loop: the click is posted.
            d.PostMessage(WM_SKIN_BUTTON_CLICKED, 23, 0);
        }),
        {[&] { return editorOpen() != nullptr; },
         [&] {
             // This stage runs inside the editor's own loop, while the options dialog waits
             // beneath it.
             CFormaterDialog& f = *editorOpen();
             CString caption;
             f.GetWindowText(caption);
             EXPECT_STREQ(caption, "Formater");
             f.GetField(0).SetText("By artist");
             f.GetField(1).SetText("%artist");
             // The caption shows the format applied to a sample song, so %artist reads "Artist".
             EXPECT_STREQ(f.GetCaption(1).GetText(), "Grouphead-Format: Artist");
             // The bracket is never closed, so the Okay below has to be refused.
             f.GetField(2).SetText("$if(%title;x");
             EXPECT_NE(f.GetTokenLine(2).Find('\x01'), -1) << "the nested part stands a line lower";
             const size_t before = boxes->texts.size();
             Click(f.GetButton(0));
             ASSERT_EQ(boxes->texts.size(), before + 1);
             EXPECT_EQ(boxes->texts.back(), "The Songtitle-Format is invalid");
             // The third field is still invalid here, so two complaints are possible and their
             // order is what counts.
             f.GetField(1).SetText("");
             Click(f.GetButton(0));
             EXPECT_EQ(boxes->texts.back(), "Enter a Grouphead-Format") << "a missing field comes first";
             f.GetField(1).SetText("%artist");
             f.GetField(2).SetText("%title");
             EXPECT_STREQ(f.GetCaption(2).GetText(), "Songtitle-Format: Title");
             // All three fields are valid now, so this click closes the editor and the new
             // formatter goes to the end of the list.
             Click(f.GetButton(0));
         }},
        WhenOpen([&](COptionsDialog& d) {
            CSkinListbox& list = d.GetList(0);
            ASSERT_EQ(list.GetCount(), 8);
            EXPECT_STREQ(list.GetItemText(7), "By artist");
            EXPECT_EQ(list.GetCursor(), 7);
            // A full list takes no more.
            while (list.GetCount() < COptionsDialog::kMaxFormatters)
                list.AddItem("filler", "", TRUE, 1);
            const size_t before = boxes->texts.size();
            // Button 23 opens the editor as a rule; with a full list it must show the message
            // instead.
            Click(d.GetButton(23));
            ASSERT_EQ(boxes->texts.size(), before + 1);
            EXPECT_EQ(boxes->texts.back(), "Unable to add new Formater, currently only 100 Formater are supported!");
            // Row 8 is deleted again and again, as the rows behind it move up. The fillers have to
            // be gone before Okay, or they would be counted among the stored formatters.
            while (list.GetCount() > 8)
                list.DeleteItem(8, FALSE);
            Click(d.GetButton(2));
        }),
        WhenClosed([&] {
            EXPECT_EQ(g_ConfigFormater.GetValue("quorix_grouping:count").GetVariant(0).GetInt(), 8);
            EXPECT_STREQ(g_ConfigFormater.GetValue("quorix_grouping/formater/item_00:name").GetVariant(0).GetCString(),
                         movedName);
            EXPECT_STREQ(g_ConfigFormater.GetValue("quorix_grouping/formater/item_07:group_head").GetVariant(0).GetCString(),
                         "%artist");
            EXPECT_FALSE(g_ConfigFormater.ValueExists("quorix_grouping/formater/item_08:name")) << "the old ninth is gone";
        }),
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(OptionsReactionsTest, ThePluginListShowsEveryPluginAndOpensItsDialogs)
{
    // Two plug-ins, the second without dialogs of its own; each call of theirs is logged.
    const std::filesystem::path folder = quorix::test::Home() / "plugins";
    std::filesystem::create_directories(folder);
    // Sets the mode whatever the umask of the test run left.
    chmod(folder.c_str(), 0755);
    for (const char* fixture : {"good", "nodialogs"})
        std::filesystem::copy_file(std::filesystem::path(XVF_FIXTURE_FOLDER) / (std::string("xvf_fixture_") + fixture + ".so"),
                                   folder / (std::string("xvf_") + fixture + ".so"));
    const std::filesystem::path log = quorix::test::Home() / "calls.log";
    // Set before the program starts, so that the plug-ins find it from their first call.
    setenv("XVF_FIXTURE_LOG", log.c_str(), 1);
    // Keeps only the calls that open a dialog, each cut at its first blank and closed with a
    // semicolon: a line that starts with "good:config " adds "good:config;".
    auto dialogCalls = [&] {
        std::ifstream in(log);
        std::string line, calls;
        while (std::getline(in, line))
            if (line.find(":config") != std::string::npos || line.find(":about") != std::string::npos)
                calls += line.substr(0, line.find(' ')) + ";";
        return calls;
    };
    // Null until the effects window exists, which the first stage waits for.
    auto effects = [] { return dynamic_cast<AppComponentWindows&>(GetComponentWindows()).GetXVF(); };
    RunStages({
        {[&] { return effects() != nullptr; }, [&] { ASSERT_TRUE(effects()->SelectPlugin(1)); }},
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            CSkinListbox& list = d.GetList(1);
            ASSERT_EQ(list.GetCount(), 2);
            EXPECT_STREQ(list.GetItemText(0), "good v2.5");
            EXPECT_STREQ(list.GetItemText(1), "nodialogs v2.5");
            // Each row carries the index of its plug-in, which is what the buttons and the double
            // click need.
            EXPECT_EQ(list.GetItemData(1), 1u);
            EXPECT_EQ(list.GetCursor(), 1) << "the plug-in drawing now";
            // Placing the cursor when the dialog opens does not count as choosing a row.
            EXPECT_FALSE(d.GetButton(28).IsEnabled()) << "nothing activated yet";

            list.SetCursor(0);
            d.OnListActivate(1);
            EXPECT_TRUE(d.GetButton(28).IsEnabled());
            EXPECT_TRUE(d.GetButton(29).IsEnabled());
            Click(d.GetButton(28));
            Click(d.GetButton(29));
            EXPECT_EQ(dialogCalls(), "good:config;good:about;");

            // A plug-in that announces dialogs it lacks: the buttons do nothing.
            list.SetCursor(1);
            d.OnListActivate(1);
            Click(d.GetButton(28));
            // The log must be the same as before the click.
            EXPECT_EQ(dialogCalls(), "good:config;good:about;");

            // A double click makes the row's plug-in draw.
            list.SetCursor(0);
            // Plug-in 1 was selected before the dialog opened, so index 0 below can only come from
            // this double click.
            d.OnListDoubleClick(1);
            EXPECT_EQ(effects()->GetMode(), CSkinMgr_XVF::Mode_Plugin);
            EXPECT_EQ(GetDialogsServices().GetPlugins()->GetCurrentPlugin(), 0);
            EXPECT_EQ(list.GetCursor(), 0);

            // Without a row there is no plug-in to ask, so both buttons have to go off again.
            list.SetCursor(-1);
            d.OnListActivate(1);
            EXPECT_FALSE(d.GetButton(28).IsEnabled());
            EXPECT_FALSE(d.GetButton(29).IsEnabled());
            Click(d.GetButton(3));
        }),
    });
    // The environment belongs to the whole process and would reach the tests that run after this
    // one.
    unsetenv("XVF_FIXTURE_LOG");
    EXPECT_FALSE(unfinished);
}

}  // namespace
