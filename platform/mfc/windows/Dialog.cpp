/*
 * Creates dialogs from template resources and runs them modally or modelessly. Both paths build
 * the window with CreateDialogIndirectParamA inside CreateBound, and WM_INITDIALOG then reaches
 * OnInitDialog through AfxDlgProc. DoModal adds the modal part itself with a disabled owner and
 * RunModalLoop, which EndDialog stops.
 */
#include "platform/mfc/windows/Dialog.h"

#include "platform/mfc/WinApp.h"
#include "platform/win32/gdi/GdiResource.h"

// The commands land on small forwarders that call the virtual OnOK and OnCancel, so a derived
// class can override those without map entries of its own.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd)
{
}

// Only the pointer is stored, so a string name must stay valid until DoModal looks it up.
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

// Searches the program's own module and returns null if the template is not found. The locked
// resource memory needs no release.
const void* CDialog::Template() const
{
    HRSRC resource = ::FindResourceA(nullptr, m_lpszTemplateName, RT_DIALOG);
    return resource ? ::LockResource(::LoadResource(nullptr, resource)) : nullptr;
}

// FALSE leaves a message to the default dialog handling. For WM_INITDIALOG, TRUE lets the system
// set the initial focus.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // The object is bound at creation; only WM_INITDIALOG needs the dialog procedure.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = static_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    return dialog ? dialog->OnInitDialog() : TRUE;
}

INT_PTR CDialog::DoModal()
{
    // Checked before anything is disabled, so this early return has nothing to undo.
    const void* dialogTemplate = Template();
    if (!dialogTemplate)
        return -1;
    HWND top = nullptr;
    CWnd::GetSafeOwner(m_pParentWnd, &top);
    CWinApp* app = AfxGetApp();
    if (app)
        app->EnableModeless(FALSE);
    // The owner stands still while the dialog runs and gets activation back after it.
    const bool disabled = top && ::IsWindowEnabled(top);
    // An owner that was already disabled is left alone here and is not enabled afterwards.
    if (disabled)
        ::EnableWindow(top, FALSE);
    const HWND hWnd = CreateBound([&] { return ::CreateDialogIndirectParamA(nullptr, dialogTemplate, top, AfxDlgProc, 0); });
    // Stays -1 if the window could not be created or is no longer bound to this object.
    INT_PTR result = -1;
    if (hWnd && m_hWnd == hWnd) {
        ShowWindow(SW_SHOW);
        result = RunModalLoop(MLF_SHOWONIDLE);
    }
    // The owner must be enabled before the dialog is destroyed; otherwise the system would pass
    // activation to some other window.
    if (disabled)
        ::EnableWindow(top, TRUE);
    if (m_hWnd)
        DestroyWindow();
    if (app)
        app->EnableModeless(TRUE);
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    const void* dialogTemplate = Template();
    if (!dialogTemplate)
        return FALSE;
    const HWND hWnd = CreateBound([&] {
        return ::CreateDialogIndirectParamA(nullptr, dialogTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                            AfxDlgProc, 0);
    });
    return hWnd && m_hWnd == hWnd;
}

void CDialog::EndDialog(int nResult)
{
    // The modal loop is told to stop only if one is running; its result becomes DoModal's return
    // value.
    if (ContinueModal())
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the members. An override that skips the base version must do this
    // itself.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // Values are saved while the controls still exist, before the dialog closes.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Dialog keys for the dialog and its controls: Tab, Enter as IDOK, Esc as IDCANCEL.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // The call is virtual: a derived DoDataExchange lists its DDX_ calls once, and the flag makes
    // them serve both directions.
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}
