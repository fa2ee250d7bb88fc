// Speed goals of the built-in skin: loading it with every element and layer
// and building the main window's buffer, the same with every image already
// decoded (the element builders and the layers alone), a full recomposition
// of that buffer, and recomposing one dirty button.
#include "skin/controls/images/SkinResourceImages.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "runtime/Heap.h"
#include "tests/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A program folder of the run's own, so that the skin scan finds no user
// skins, and the heap set up as the program sets it up.
void UseFreshProgramFolder()
{
    static const bool configured = (ConfigureHeap(), true);
    (void)configured;
    static const quorix::test::TemporaryFolder home("quorix-bench-skin");
    setenv("QUORIX_HOME", home.Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

// The built-in skin in force and a plain skinned window attached as the main window.
struct MainWindow {
    MainWindow()
    {
        manager.LoadDefaultConfig();
        window.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&window, false, true, "QuorixWnd");
        record = manager.GetMainRecord();
    }
    ~MainWindow() { manager.ExitSystem(); }

    CSkinMgr manager;
    CSkinWnd window;
    SkinnedWindowRecord* record = nullptr;
};

void MarkEverythingDirty(SkinnedWindowRecord& record)
{
    for (auto& panel : record.m_Panels)
        panel->bDirty = true;
    for (auto& button : record.m_Buttons)
        button->bDirty = true;
    for (auto& bar : record.m_Progbars)
        bar->bDirty = true;
    for (auto& box : record.m_Infoboxes)
        box->bDirty = true;
}

// Configuration, images, every element, the 30 layers, and the main window's
// buffer composed from them.
void BM_LoadBuiltInSkinAndBuildMainWindow(benchmark::State& state)
{
    UseFreshProgramFolder();
    MainWindow main;
    if (!main.record) {
        state.SkipWithError("the built-in skin did not build the main window");
        return;
    }
    for (auto _ : state)
        main.manager.LoadSkin(CSkinMgr::kInternalSkin);
    state.counters["width"] = main.record->m_nWidth;
    state.counters["height"] = main.record->m_nHeight;
}
BENCHMARK(BM_LoadBuiltInSkinAndBuildMainWindow)->Unit(benchmark::kMillisecond);

// As above, but each image is copied from the picture the first load decoded:
// what remains is the configuration, the checks of the maps, every element
// and the 30 layers, and the main window's buffer.
void BM_BuildBuiltInSkinFromDecodedImages(benchmark::State& state)
{
    UseFreshProgramFolder();
    MainWindow main;
    if (!main.record) {
        state.SkipWithError("the built-in skin did not build the main window");
        return;
    }
    const SkinResourceImages decoded;
    main.manager.LoadSkin(CSkinMgr::kInternalSkin);
    for (auto _ : state)
        main.manager.LoadSkin(CSkinMgr::kInternalSkin);
}
BENCHMARK(BM_BuildBuiltInSkinFromDecodedImages)->Unit(benchmark::kMillisecond);

void BM_FullRecomposition(benchmark::State& state)
{
    UseFreshProgramFolder();
    MainWindow main;
    if (!main.record) {
        state.SkipWithError("the built-in skin did not build the main window");
        return;
    }
    for (auto _ : state) {
        MarkEverythingDirty(*main.record);
        main.manager.SkinBuffer_Update(*main.record, false);
    }
}
BENCHMARK(BM_FullRecomposition)->Unit(benchmark::kMicrosecond);

void BM_DirtyButton(benchmark::State& state)
{
    UseFreshProgramFolder();
    MainWindow main;
    if (!main.record || main.record->m_Buttons.empty()) {
        state.SkipWithError("the built-in skin did not build the main window's buttons");
        return;
    }
    SkinMainButton& play = *main.record->m_Buttons[0];
    for (auto _ : state) {
        play.bDirty = true;
        main.manager.SkinBuffer_Update(*main.record, false);
    }
}
BENCHMARK(BM_DirtyButton)->Unit(benchmark::kMicrosecond);

}  // namespace
