/*
 * Binds CWnd objects to windows and carries each message from the window procedure to a handler.
 * During creation a hook binds the waiting object to the new window and puts AfxWndProc in place
 * of its procedure; from then on AfxWndProc finds the object by handle, its message maps are
 * searched, and what they leave goes to the former procedure. WM_NCDESTROY undoes the binding. The
 * handle maps are shared by all threads under one mutex, while the messages in progress, the
 * object awaiting its window and the running modal loops are kept per thread.
 */
#include "platform/mfc/windows/Wnd.h"
#include "platform/mfc/windows/ModalLoops.h"

#include "platform/mfc/WinApp.h"
#include "platform/win32/window/DesktopFocus.h"
#include "platform/win32/window/MessageKeys.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/window/WindowSystem.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The permanent map only points at objects owned elsewhere, and Detach removes them. The wrappers
// are owned here and are not erased, so a pointer from FromHandle stays valid after its window is
// gone.
struct WindowMaps {
    // Held just for a lookup or change of the maps, not while a message is handled. It is not
    // recursive, so code holding it must not call FromHandlePermanent, Attach or Detach.
    std::mutex mutex;
    // Hashed: every message the loop takes looks up its window and each of
    // the window's parents here.
    std::unordered_map<HWND, CWnd*> permanent;
    std::map<HWND, std::unique_ptr<CWnd>> wrappers;
};

WindowMaps& Maps()
{
    // Deliberately not freed: CWnd objects with static lifetime may still call Detach while the
    // program exits.
    static WindowMaps* maps = new WindowMaps;
    return *maps;
}

struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A stack, because a handler can send another message before it returns; the last element is the
// one being handled now.
thread_local std::vector<CurrentMessage> t_messages;
// The object waiting for its window while CreateBound runs.
thread_local CWnd* t_creating = nullptr;

// The pointer is cleared before binding, so further windows created while this one handles its
// first messages are not bound to the same object.
void BindCreatedWindow(HWND hWnd)
{
    if (CWnd* w = t_creating) {
        t_creating = nullptr;
        AfxSubclass(w, hWnd);
    }
}

// Walks from the given map towards the root and returns the first match, so a derived class's
// entry hides its base's. Both range ends count: an entry for 100 to 109 accepts 100 and 109. Null
// when nothing matches.
const AFX_MSGMAP_ENTRY* FindCommand(const AFX_MSGMAP* map, UINT message, UINT code, UINT id)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
            if (e->nMessage == message && e->nCode == code && e->nID <= id && id <= e->nLastID)
                return e;
    return nullptr;
}

}  // namespace

void AfxSubclass(CWnd* w, HWND hWnd) { w->Subclass(hWnd); }

// By now the object is a plain CWnd, so messages sent during destruction no longer reach a derived
// class's handlers. A class that needs them must destroy the window in its own destructor.
CWnd::~CWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    Detach();
}

// Only records the pairing; messages do not flow to the object until Subclass has replaced the
// window's procedure. An object attached earlier to the same handle is displaced from the map.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew)
        return FALSE;
    m_hWnd = hWndNew;
    std::lock_guard lock(Maps().mutex);
    Maps().permanent[hWndNew] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) {
        std::lock_guard lock(Maps().mutex);
        auto it = Maps().permanent.find(h);
        // The entry goes only if it still names this object, since another object may have been
        // attached to the handle since.
        if (it != Maps().permanent.end() && it->second == this)
            Maps().permanent.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

// The lock ends with this call, so it does not keep the returned object alive.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    std::lock_guard lock(Maps().mutex);
    const auto it = Maps().permanent.find(hWnd);
    return it == Maps().permanent.end() ? nullptr : it->second;
}

// A null handle gives null, which is how handlers see an absent window. Asking twice for an
// unbound window gives the same wrapper.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* w = FromHandlePermanent(hWnd))
        return w;
    // Taken after the lookup above has released it; locking around both would lock the mutex twice
    // on one thread.
    std::lock_guard lock(Maps().mutex);
    std::unique_ptr<CWnd>& wrapper = Maps().wrappers[hWnd];
    if (!wrapper)
        wrapper = std::make_unique<CWnd>();
    // A wrapper only names the window; it neither owns nor destroys it.
    wrapper->m_hWnd = hWnd;
    return wrapper.get();
}

// Attaches before swapping the procedure, so the first message to reach AfxWndProc already finds
// the object.
void CWnd::Subclass(HWND hWnd)
{
    Attach(hWnd);
    const auto previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // If AfxWndProc was already installed, keeping it as the former procedure would send unhandled
    // messages round in a circle, so the system default takes its place.
    m_pfnSuper = previous == AfxWndProc ? ::DefWindowProcA : previous;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    const HWND hWnd = CreateBound([&] {
        return ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent,
                                 nIDorHMenu, nullptr, lpParam);
    });
    // Creation counts as successful only if the object is still bound to the very window returned,
    // not merely if a window was made.
    return hWnd && m_hWnd == hWnd;
}

HWND CWnd::CreateBound(const std::function<HWND()>& create)
{
    // An object stands for one window at a time: a second would leave the
    // first bound to the object, reaching it after it is gone.
    if (m_hWnd && ::IsWindow(m_hWnd))
        return nullptr;
    // Creations can nest, when a handler of a window being created makes another one, so the outer
    // object and hook are saved and put back.
    CWnd* const outer = t_creating;
    t_creating = this;
    const quorix::win::CreationHook previous = quorix::win::SetCreationHook(BindCreatedWindow);
    const HWND hWnd = create();
    quorix::win::SetCreationHook(previous);
    // Also removes this object when creation failed before the hook ran; otherwise the thread's
    // next window could be bound to it.
    t_creating = outer;
    return hWnd;
}

// Turns edges into a position and size: left 10, top 20, right 110, bottom 70 becomes 100 by 50 at
// (10, 20). The control id travels in the menu parameter, as Win32 expects for child windows.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // WM_NCDESTROY arrives inside this call, and an override of PostNcDestroy may delete the
    // object there, so no member is used afterwards.
    return ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    if (!w)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    // Remembers the parameters as they arrived, for Default. The object may be gone once
    // WindowProc returns, so the pop touches only the thread's stack.
    t_messages.push_back(CurrentMessage{nMsg, wParam, lParam});
    const LRESULT result = w->WindowProc(nMsg, wParam, lParam);
    t_messages.pop_back();
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Returns TRUE when the message was answered and *pResult set; FALSE sends it on to the former
// procedure. Commands and notifications branch off first because they must match by code and id as
// well as by number.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // A notification without a header is treated as unmatched.
        const AFX_MSGMAP_ENTRY* e =
            header ? FindCommand(GetMessageMap(), WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom)) : nullptr;
        if (!e)
            return FALSE;
        *pResult = e->pfn(this, wParam, lParam);
        return TRUE;
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // The variable is read at each comparison, so a number registered late is still found.
            const bool match = e->nMessage == AFX_REGISTERED_MESSAGE ? (e->pRegistered && *e->pRegistered == message)
                                                                     : e->nMessage == message;
            if (match) {
                // The handler may delete this object; nothing of it is touched afterwards.
                *pResult = e->pfn(this, wParam, lParam);
                return TRUE;
            }
        }
    // Reached only when no map entry took the colour request. Just an object bound to the control
    // can answer, not a wrapper, and the comparison with this keeps a window from being offered
    // its own request.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        CWnd* control = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        return control && control != this && control->OnChildNotify(message, wParam, lParam, pResult);
    }
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// An accelerator arrives with 1 in the high word: wParam 0x00010064 with lParam 0 is looked up as
// code 0 and id 100, and so finds an ON_COMMAND entry.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menus and accelerators (no control) are plain commands whatever their code.
    const UINT code = lParam ? HIWORD(wParam) : 0;
    const AFX_MSGMAP_ENTRY* e = FindCommand(GetMessageMap(), WM_COMMAND, code, LOWORD(wParam));
    if (!e)
        return FALSE;
    e->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// An object that was attached but not subclassed has no former procedure and falls back to the
// system default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcA(m_pfnSuper ? m_pfnSuper : ::DefWindowProcA, m_hWnd, message, wParam, lParam);
}

// Uses the parameters the message came with, so changes a handler makes to its own argument copies
// have no effect here. Outside a message it does nothing and returns 0.
LRESULT CWnd::Default()
{
    if (t_messages.empty())
        return 0;
    // Copied, because the call below can bring nested messages that grow the vector and move its
    // elements.
    const CurrentMessage m = t_messages.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// The order matters: Default needs the handle and the former procedure, Detach then clears the
// binding, and PostNcDestroy comes last because an override may delete the object.
void CWnd::OnNcDestroy()
{
    Default();
    Detach();
    PostNcDestroy();
}

void CWnd::PostNcDestroy() {}

const AFX_MSGMAP* PASCAL CWnd::GetThisMessageMap()
{
    using ThisClass = CWnd;
    // Written out by hand because the macros need a base class; the null base in the map below
    // ends every search here. The entry macro supplies its own comma before the closing row.
    static const AFX_MSGMAP_ENTRY entries[] = {ON_WM_NCDESTROY(){0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// In order of starting, with the innermost loop last.
thread_local std::vector<CWnd*> t_modalLoops;

// Keeps the list of this thread's running modal loops, however a loop ends.
class ModalLoopEntry {
public:
    explicit ModalLoopEntry(CWnd* window) : m_window(window) { t_modalLoops.push_back(window); }
    ~ModalLoopEntry() { std::erase(t_modalLoops, m_window); }
    // A copy's destructor would remove the window from the list while its loop still runs.
    ModalLoopEntry(const ModalLoopEntry&) = delete;
    ModalLoopEntry& operator=(const ModalLoopEntry&) = delete;

private:
    CWnd* m_window;
};

}  // namespace

// Runs until ContinueModal says no, the modal loops are ended as a whole, a quit arrives or the
// window is gone. Returns the value given to EndModalLoop, or -1 if none was given before a quit
// or the window's destruction.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    const ModalLoopEntry entry(this);
    m_inModalLoop = true;
    m_nModalResult = -1;
    // Kept apart from m_hWnd, which Detach clears when the window is destroyed, so the checks
    // below still ask about the original window.
    const HWND hWnd = m_hWnd;
    MSG msg;
    while (ContinueModal()) {
        // Nobody is left to answer: the loop ends as if cancelled.
        if (quorix::win::ModalLoopsEnded()) {
            m_nModalResult = IDCANCEL;
            break;
        }
        // Taken as it is found: a look and then a take would search the
        // queues, the windows to paint and the timers twice for each message.
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Shown at the first idle moment only: a window hidden later (sent to the tray) stays hidden.
            if ((dwFlags & MLF_SHOWONIDLE) && ::IsWindow(hWnd)) {
                if (!::IsWindowVisible(hWnd))
                    ::ShowWindow(hWnd, SW_SHOWNORMAL);
                // A box or dialog takes the keyboard as it shows, so that its
                // keys and the desktop's close (Alt+F4) reach it.
                quorix::win::TakeDesktopKeyboard(hWnd);
            }
            dwFlags &= ~MLF_SHOWONIDLE;
            ::WaitMessage();
            // Goes back to the top instead of straight to the queue, so that the ending conditions
            // are tested again after each wait.
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The program ends: the loop ends too, and the outer loop still sees the quit.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Translation comes first so that a window can consume the message; a consumed message is
        // neither translated to characters nor dispatched.
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // With its window destroyed, the loop might otherwise wait for an EndModalLoop that does
        // not come.
        if (!::IsWindow(hWnd))
            break;
    }
    m_inModalLoop = false;
    return m_nModalResult;
}

// Only marks the loop as finished; RunModalLoop returns once control is back in it. The result is
// stored even when no loop runs, and a second call before the loop has ended replaces the first
// result.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_inModalLoop) {
        // Cleared before the wake-up message is posted, so the loop finds the flag down when it
        // tests again.
        m_inModalLoop = false;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
    }
}

BOOL CWnd::ContinueModal() { return m_inModalLoop; }

void CWnd::EndAllModalLoops(int nResult)
{
    // Works on a copy, since EndModalLoop is virtual and an override might change the list during
    // the walk.
    const std::vector<CWnd*> running = t_modalLoops;
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        (*it)->EndModalLoop(nResult);
}

CWnd* InnermostModalLoop() { return t_modalLoops.empty() ? nullptr : t_modalLoops.back(); }

// Tries the given parent, then the active window, then the main window. Returns null, and sets
// *pWndTop to null, when none of them has a window.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND owner = pParent ? pParent->m_hWnd : nullptr;
    if (!owner)
        owner = ::GetActiveWindow();
    if (!owner && AfxGetMainWnd())
        owner = AfxGetMainWnd()->m_hWnd;
    // Climbs out of child windows, because only a top-level window can own another.
    while (owner && (::GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    if (pWndTop)
        *pWndTop = owner;
    return FromHandle(owner);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT area{};
    HWND around = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    if (!around && AfxGetMainWnd() && AfxGetMainWnd() != this)
        around = AfxGetMainWnd()->m_hWnd;
    // A child is placed in its parent's client coordinates; other windows are placed in screen
    // coordinates, around the owner if it is visible and not minimised, else on the work area.
    const bool child = GetStyle() & WS_CHILD;
    if (child)
        ::GetClientRect(::GetParent(m_hWnd), &area);
    else if (around && ::IsWindowVisible(around) && !::IsIconic(around))
        ::GetWindowRect(around, &area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT self{};
    ::GetWindowRect(m_hWnd, &self);
    const int w = self.right - self.left, h = self.bottom - self.top;
    // An area from 0 to 800 and a width of 300 give x = (0 + 800 - 300) / 2 = 250.
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    if (!child) {
        // Keep the window on the work area.
        RECT work{};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // The outer max wins when the window is larger than the work area: with a work area from 0
        // to 1024 and a width of 1200, min gives -176 and max brings it back to 0, so the left
        // edge stays visible.
        x = std::max<int>(work.left, std::min<int>(x, work.right - w));
        y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The special insert-after values arrive as fake CWnd pointers, as in the framework.
    const HWND after = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
    // These must be recognised before the pointer is followed, as they are not addresses of
    // objects. HWND_TOP is zero, so a null pointer also counts as special and is not followed.
    const bool special = after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST || after == HWND_NOTOPMOST;
    return ::SetWindowPos(m_hWnd, special ? after : pWndInsertAfter->m_hWnd, x, y, cx, cy, nFlags);
}

// Treats the rectangle as two points, which works because left and top, and right and bottom, lie
// next to each other as x and y do in a POINT.
void CWnd::ClientToScreen(LPRECT r) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::GetWindowText(CString& rString) const
{
    const int n = GetWindowTextLength();
    // One extra character for the terminating null; the buffer starts zeroed, so a window without
    // text gives an empty string.
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    GetWindowText(buffer.data(), n + 1);
    rString = buffer.data();
}

// A bit in both masks ends up set, because adding comes last: style 0x5 with 0x1 removed and 0x2
// added becomes 0x6. FALSE means the style was already as asked and nothing was done.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD style = GetStyle();
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
    // Lets the caller pass flags such as SWP_FRAMECHANGED, without which a changed frame is not
    // recalculated; size, position and order stay as they are.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Follows the same rules as ModifyStyle, on the extended style.
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD style = GetExStyle();
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// A window that is not a child is its own answer; the result may be a wrapper if no object is
// bound to the window found.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}

// Goes from the message's window outwards, and the first object to return TRUE ends the walk.
// hWndStop is itself asked before the walk stops. A thread message has no window, so it is offered
// to nobody and FALSE is returned.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // GetParent gives a popup's owner too, so unless hWndStop ends it the walk continues from a
    // dialog into the window that owns it.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = FromHandlePermanent(h); w && w->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hWndStop)
            break;
    }
    return FALSE;
}
