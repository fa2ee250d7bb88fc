/*
 * Runs a modal dialog from a template built in memory and checks that confirming it brings the
 * edited text back into a member. The test registers the template under id 237, DoModal opens it,
 * and OnInitDialog starts a timer whose tick changes the field and injects Enter. A second dialog,
 * whose id 999 the test registers no template for, must report failure.
 */
#include "platform/mfc/windows/Dialog.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/DialogTemplate.h"

#include <gtest/gtest.h>

namespace {

const char* ItemClass()
{
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "Quorix_MfcDlgItem_WndClass";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return "Quorix_MfcDlgItem_WndClass";
}

class CUrlDialog : public CDialog {
public:
    CUrlDialog() : CDialog(237) {}
    CString m_url = "http://radio";
    bool initialised = false;

protected:
    BOOL OnInitDialog() override
    {
        initialised = true;
        CDialog::OnInitDialog();
        // The edit waits for a timer tick, so it happens once messages are being dispatched and
        // not during initialisation.
        SetTimer(1, 5, nullptr);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        // A window timer repeats until killed; stopping it first keeps the edit and the Enter to a
        // single run.
        KillTimer(1);
        // The user edits the field and presses Enter.
        ::SetDlgItemTextA(m_hWnd, 439, "http://stream");
        quorix::win::InjectKey(WM_KEYDOWN, VK_RETURN);
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 439, m_url); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUrlDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(CDialog, DoModalRunsTheTemplateAndOkSavesTheData)
{
    static quorix::win::DialogTemplate t(WS_POPUP | DS_CENTER, 0, 0, 206, 139, "Add URL ...");
    t.Item(ItemClass(), WS_VISIBLE | WS_TABSTOP, 7, 20, 190, 12, 439, "");
    quorix::gdi::RegisterResource(RT_DIALOG, MAKEINTRESOURCE(237), t.data(), static_cast<DWORD>(t.size()));
    CUrlDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_STREQ(dialog.m_url, "http://stream") << "OK saves the controls into the members";
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the dialog window is gone";

    CDialog missing(999);
    EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
