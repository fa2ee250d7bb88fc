// Speed goals of the options dialog: from the options command to the
// dialog's first composed frame, with every page built from the control
// table, and switching between categories, each in the built-in skin and
// language.
#include "app/RuntimeServicesImpl.h"
#include "app/SettingsRegistry.h"
#include "config/ConfigStores.h"
#include "dialogs/FormaterDialog.h"
#include "dialogs/options/OptionsDialog.h"
#include "platform/win32/Window.h"
#include "runtime/Heap.h"
#include "runtime/language/LanguageMgr.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinMgr.h"
#include "tests/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The pieces of a running program the dialog stands on: settings with their
// defaults, the built-in language and skin, and a main window.
struct Program {
    Program()
    {
        static const bool configured = (ConfigureHeap(), true);
        (void)configured;
        static const quorix::test::TemporaryFolder home("quorix-bench-options");
        setenv("QUORIX_HOME", home.Path().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RegisterSettings(g_ConfigSettings);
        language.Init();
        GLanguageMgr = &language;
        SetRuntimeServices(&services);
        manager.LoadDefaultConfig();
        main.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&main, false, true, "QuorixWnd");
        g_ConfigSettings.SetFileName((home.Path() / "quorix.cfg").c_str());
        g_ConfigFormater.SetFileName((home.Path() / "quorix_formater.cfg").c_str());
    }
    ~Program()
    {
        manager.ExitSystem();
        SetRuntimeServices(nullptr);
        GLanguageMgr = nullptr;
    }

    LanguageMgr language;
    RuntimeServicesImpl services;
    CSkinMgr manager;
    CSkinWnd main;
    FontFaceList fonts;
};

// Until every window painted what it was asked to.
void Compose()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

void BM_OpenOptionsToFirstFrame(benchmark::State& state)
{
    Program program;
    program.fonts.Fill();  // once per program run, before the first opening
    for (auto _ : state) {
        COptionsDialog dialog(program.fonts);
        dialog.Create();
        ::UpdateWindow(dialog.m_hWnd);
        Compose();
        state.PauseTiming();
        dialog.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOptionsToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_SwitchCategory(benchmark::State& state)
{
    Program program;
    COptionsDialog dialog(program.fonts);
    dialog.Create();
    Compose();
    int category = 0;
    for (auto _ : state) {
        dialog.OnControlNotify(COptionsDialog::kFirstCategory + category);
        ::UpdateWindow(dialog.m_hWnd);
        Compose();
        category = (category + 1) % kOptionCategories;
    }
    dialog.DestroyWindow();
}
BENCHMARK(BM_SwitchCategory)->Unit(benchmark::kMillisecond);

// Okay with a change on every page: the checks, every option written, the
// components present here told, both files saved.
void BM_SaveEveryPage(benchmark::State& state)
{
    Program program;
    COptionsDialog dialog(program.fonts);
    dialog.Create();
    Compose();
    const int boxes[] = {0, 7, 12, 27, 30, 40, 43};
    const int sliders[] = {0, 1, 4, 16, 17, 23};
    int round = 0;
    for (auto _ : state) {
        for (int box : boxes)
            dialog.GetCheckbox(box).SetCheck(round % 2 == 0);
        for (int slider : sliders)
            dialog.GetSlidebar(slider).SetValue(static_cast<float>(10 + round % 5), FALSE, 1);
        dialog.GetTextField(2).SetText(round % 2 ? "%artist - %title" : "%title");
        if (!dialog.SaveOptions())
            state.SkipWithError("the save failed");
        ++round;
    }
    dialog.DestroyWindow();
}
BENCHMARK(BM_SaveEveryPage)->Unit(benchmark::kMillisecond);

// One keystroke in the formatter editor's group-head field until every window
// it touched (the field, the caption's preview, the nesting lines) repainted.
void BM_FormatterKeystroke(benchmark::State& state)
{
    Program program;
    CFormaterDialog editor;
    editor.SetStrings("By artist", "$if(%artist;%artist;Unknown) - %album", "%title");
    editor.Create(&program.main);
    Compose();
    CSkinEdit& field = editor.GetField(1);
    const CString base = field.GetText();
    int round = 0;
    for (auto _ : state) {
        field.SetText(base + (round++ % 2 ? "x" : "y"));
        Compose();
    }
    editor.DestroyWindow();
}
BENCHMARK(BM_FormatterKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
