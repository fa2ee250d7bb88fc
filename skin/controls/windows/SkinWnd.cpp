/*
 * Gives a popup window its skin and runs it as a modal dialog. Create makes the window, attaches
 * the skin and sets m_created; after that, painting, mouse and activation messages are handed to
 * the shared skin services. DoModal disables the owner, runs the message loop until EndDialog
 * stops it, then restores the owner and destroys the window. OnNcDestroy detaches the skin at the
 * end of the window's life.
 */
#include "skin/controls/windows/SkinWnd.h"

#include "platform/mfc/WinApp.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDialog.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/FontUtils.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/SkinControlsServices.h"

namespace {

const char kSkinWndClass[] = "Quorix_Skin_WndClass";

}  // namespace

BEGIN_MESSAGE_MAP(CSkinWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEHOVER()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_NCDESTROY()
    ON_COMMAND(IDOK, OnOkayCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
    ON_MESSAGE(WM_SKIN_UPDATEBUFFER, OnUpdateBuffer)
    ON_MESSAGE(WM_SKIN_TOOLTIPCLOSED, OnTooltipClosed)
END_MESSAGE_MAP()

CSkinWnd::~CSkinWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinWnd::Create(std::optional<POINT> position, int clientWidth, int clientHeight, BYTE show, BYTE attachFlags,
                      CString skinName, CWnd* parent)
{
    if (m_created)
        return FALSE;
    SkinControlsServices& skin = GetSkinControlsServices();
    const SIZE snapped = skin.SnapDialogClientSize(clientWidth, clientHeight);
    // The sizes and state are set before CreateEx, because messages can arrive during creation.
    m_activationState = 1;
    int metrics[10];
    skin.GetDialogMetrics(metrics);
    m_clientWidth = snapped.cx;
    m_clientHeight = snapped.cy;
    // The window is the client size plus what the skin's frame adds, so the caller's size stays
    // free for content.
    m_windowWidth = snapped.cx + metrics[4];
    m_windowHeight = snapped.cy + metrics[5];
    m_parent = parent;
    RegisterWndClass(kSkinWndClass, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    const POINT at = position.value_or(POINT{0, 0});
    if (!CreateEx(WS_EX_TOOLWINDOW, kSkinWndClass, "Quorix v0.1.1.2", WS_POPUP | WS_CLIPCHILDREN, at.x, at.y,
                  m_windowWidth, m_windowHeight, parent ? parent->m_hWnd : nullptr, nullptr))
        return FALSE;
    // Needs the finished window. m_created follows it, and until then OnActivate() leaves the skin
    // services alone.
    skin.AttachSkin(this, true, attachFlags, skinName);
    m_created = 1;
    CreatePointFontEx(m_font, 90, "Tahoma", false, false, false);
    if (!position)
        CenterWindow();
    if (show)
        ShowWindow(SW_SHOW);
    return m_created;
}

// Works from the stored window size and the frame's margins: a window 308 wide with margins of 4
// on both sides gives 4 to 304.
void CSkinWnd::GetClientArea(RECT& area) const
{
    int metrics[10];
    GetSkinControlsServices().GetDialogMetrics(metrics);
    area = RECT{metrics[0], metrics[2], m_windowWidth - metrics[1], m_windowHeight - metrics[3]};
}

void CSkinWnd::PaintSkin(CDC* dc) { GetSkinControlsServices().PaintToDC(this, dc); }

INT_PTR CSkinWnd::DoModal()
{
    CWinApp* app = AfxGetApp();
    if (app)
        app->EnableModeless(FALSE);
    HWND top = nullptr;
    CWnd* start = m_parent ? m_parent : AfxGetMainWnd();
    // Besides finding the owner, GetSafeOwner disables the top-level window and reports it in top,
    // so it has to be enabled again below.
    CWnd* owner = CWnd::GetSafeOwner(start, &top);
    // Without parent or main window the safe-owner rule may find this very window.
    if (top == m_hWnd) {
        top = nullptr;
        owner = nullptr;
    }
    m_disabledTop = top;
    const HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
    // An owner that was already disabled is left that way afterwards, since someone else is
    // responsible for it.
    const bool reenableOwner = !m_bOwnerStaysEnabled && ownerHwnd && ::IsWindowEnabled(ownerHwnd);
    if (reenableOwner)
        ::EnableWindow(ownerHwnd, FALSE);

    // Stays -1 when there is no window to run or the loop throws.
    INT_PTR result = -1;
    // Whether this window had activation when its loop ended: hiding it hands activation to
    // the next enabled window, which is not the owner when someone else disabled it.
    bool wasActive = false;
    // Exceptions end here so that the clean-up below still runs; otherwise the owner and the top
    // window would remain disabled.
    try {
        // Lets the loop show a window that was created hidden, once the queue is idle.
        DWORD flags = MLF_SHOWONIDLE;
        if (m_hWnd && (GetStyle() & DS_NOIDLEMSG))
            flags |= MLF_NOIDLEMSG;
        if (m_hWnd && ::IsWindow(m_hWnd))
            result = RunModalLoop(flags);
        wasActive = m_hWnd && ::GetActiveWindow() == m_hWnd;
        if (m_hWnd && ::IsWindow(m_hWnd))
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    } catch (...) {
        result = -1;
    }

    // The owner is enabled before it is activated, because a disabled window should not receive
    // the activation.
    if (reenableOwner)
        ::EnableWindow(ownerHwnd, TRUE);
    if (ownerHwnd && wasActive)
        ::SetActiveWindow(ownerHwnd);
    // The window does not outlive the call, so values must be fetched from its controls earlier,
    // as Dialog_OnOkay() does.
    if (m_hWnd)
        DestroyWindow();
    if (m_disabledTop && ::IsWindow(m_disabledTop))
        ::EnableWindow(m_disabledTop, TRUE);
    m_disabledTop = nullptr;
    if (app)
        app->EnableModeless(TRUE);
    return result;
}

void CSkinWnd::EndDialog(int result)
{
    // Outside a modal loop there is nothing to stop. Once the loop has been told to end, a second
    // call no longer changes its result.
    if (ContinueModal())
        EndModalLoop(result);
    ::EndDialog(m_hWnd, result);
}

void CSkinWnd::Dialog_OnOkay()
{
    // Fetches the control values while the controls still exist.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CSkinWnd::OnCancel() { EndDialog(IDCANCEL); }

// TRUE moves values from the controls into the variables, FALSE the other way. An exception from
// DoDataExchange() passes on to the caller.
BOOL CSkinWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CSkinWnd::PreTranslateMessage(MSG* msg)
{
    // Messages for windows outside this one and its children are left alone.
    if (!m_hWnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)))
        return FALSE;
    // Esc in a multi-line edit would only reach the edit: it cancels the window unless its Cancel is disabled.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_CANCEL) &&
        (::GetWindowLongPtrA(msg->hwnd, GWL_STYLE) & ES_MULTILINE) && IsHwndOfClass(msg->hwnd, "Edit")) {
        // A window without a Cancel button can be cancelled too; only a disabled one prevents it,
        // and the key then goes on to the dialog handling below.
        const HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (!cancel || ::IsWindowEnabled(cancel)) {
            SendMessage(WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
    }
    // Only keyboard messages get the dialog treatment, such as moving with Tab. TRUE means the
    // message was already processed and must not be dispatched again.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        return ::IsDialogMessageA(m_hWnd, msg);
    return FALSE;
}

void CSkinWnd::OnPaint() { GetSkinControlsServices().HandleMsg_Paint(this); }

void CSkinWnd::OnLButtonDown(UINT flags, CPoint point)
{
    GetSkinControlsServices().HandleMouse_LButtonDown(this, flags, point.x, point.y);
}

void CSkinWnd::OnLButtonUp(UINT flags, CPoint point)
{
    GetSkinControlsServices().HandleMouse_LButtonUp(this, flags, point.x, point.y);
}

void CSkinWnd::OnMouseMove(UINT flags, CPoint point)
{
    GetSkinControlsServices().HandleMouse_Move(this, flags, point.x, point.y);
}

BOOL CSkinWnd::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    DumpContext::Log(GDumpContext, "CSkinWnd::HandleMouse_Wheel(...)");
    // Unlike the other mouse handlers, the wheel's point is in screen coordinates.
    return GetSkinControlsServices().HandleMouse_Wheel(this, flags, delta, point.x, point.y) ? TRUE : FALSE;
}

void CSkinWnd::OnMouseLeave() { GetSkinControlsServices().HandleMouse_Leave(this); }

void CSkinWnd::OnMouseHover(UINT, CPoint) { GetSkinControlsServices().HandleMouse_Hover(this); }

void CSkinWnd::OnActivate(UINT state, CWnd* other, BOOL minimised)
{
    Default();
    // Activation may come while Create() is still at work, before the skin is attached.
    if (!m_created)
        return;
    m_activationState = GetSkinControlsServices().HandleMsg_Activate(this, state, other, minimised);
    // The frame may look different for the new state, so the window is repainted without an erase.
    Invalidate(FALSE);
}

void CSkinWnd::OnEnable(BOOL enabled)
{
    GetSkinControlsServices().HandleMsg_Enable(this, enabled != 0);
    Default();
}

void CSkinWnd::OnNcDestroy()
{
    // Detached before the base call, after which the object may no longer be tied to its window.
    GetSkinControlsServices().DetachSkin(this);
    CWnd::OnNcDestroy();
}

LRESULT CSkinWnd::OnUpdateBuffer(WPARAM wParam, LPARAM)
{
    GetSkinControlsServices().HandleMsg_UpdateBuffer(this, wParam != 0);
    return 0;
}

LRESULT CSkinWnd::OnTooltipClosed(WPARAM, LPARAM)
{
    GetSkinControlsServices().HandleMsg_TooltipClosed(this);
    return 0;
}
