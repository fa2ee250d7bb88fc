#pragma once
// The running program with its own toolpool: the test's body runs inside the
// main window's loop with the toolpool made (hidden, as on its first show
// before it shows), and the window closes after it whatever the body's outcome.

#include "app/AppComponentWindows.h"
#include "app/window/QuorixWnd.h"
#include "components/toolpool/SkinMgr_Toolpool.h"
#include "skin/manager/SkinMgr.h"
#include "skin/controls/controls/SkinCtrl.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/runtime/MessagePump.h"

#include <functional>
#include <string>
#include <vector>

class ToolpoolTest : public QuorixAppFixture {
protected:
    // The program's own component windows in place of the fixture's recorder.
    struct ProgramWindows : AppComponentWindows {
        ProgramWindows() { SetComponentWindows(this); }
        ~ProgramWindows() override { SetComponentWindows(nullptr); }
    };

    void RunWith(std::vector<std::string> arguments, const std::function<void(CSkinMgr_Toolpool&)>& body)
    {
        bool ran = false;
        Run(std::move(arguments), {[&] {
                struct Close {
                    ~Close() { GQuorixWnd->PostMessage(WM_CLOSE); }
                } close;
                ASSERT_NE(MadeToolpool(), nullptr);
                body(*GToolpool);
                ran = true;
            }});
        EXPECT_TRUE(ran);
    }

    // The toolpool, made once the main window has its skin; null before.
    static CSkinMgr_Toolpool* MadeToolpool()
    {
        if (!GToolpool && GSkinMgr && GSkinMgr->GetMainRecord())
            GetComponentWindows().Toolpool_Create(*GSkinMgr, GQuorixWnd);
        return GToolpool;
    }

    // The program once more on the same program folder, with "-no_default_xpl";
    // the window closes once `done` holds.
    void StartAgain(const std::function<bool()>& done)
    {
        CQuorixApp again;
        char name[] = "quorix";
        char flag[] = "-no_default_xpl";
        char* arguments[] = {name, flag, nullptr};
        again.m_argc = 2;
        again.m_argv = arguments;
        closing = false;
        ModalScript script(CloseWhen(done));
        again.InitInstance();
    }

    // What a click on the control reports to the window.
    static void Click(CSkinMgr_Toolpool& toolpool, int button)
    {
        toolpool.SendMessage(WM_SKIN_BUTTON_CLICKED, static_cast<WPARAM>(button), 0);
    }
    static void ToggleEnableBox(CSkinMgr_Toolpool& toolpool)
    {
        toolpool.EnableBox().SetCheck(!toolpool.EnableBox().GetCheck());
        toolpool.SendMessage(WM_SKIN_CHECKBOX_TOGGLED, 0, 0);
    }
    static void EditCurve(CSkinMgr_Toolpool& toolpool, int band, float percent)
    {
        toolpool.Curve().SetMarkPercent(band, percent);
        toolpool.SendMessage(WM_SKIN_DYNALINE_CHANGED, 0, 0);
    }

    ProgramWindows programWindows;
};
