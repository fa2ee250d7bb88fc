// The window tree: classes, creation and destruction, identity and window data.
#include "platform/win32/Controls.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowObject.h"
#include "platform/win32/window/WindowPaint.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <unistd.h>

namespace quorix::win {
namespace {

// Keeps the process-wide record of windows and window classes, and takes each window from creation
// to destruction. A window's handle is the address of its Window object, so Lookup tests the
// address against the registry before a caller reads through it. CreateWindowExA finds a class,
// links the new window into the tree under the lock, then lets go of the lock and sends the
// creation messages. DestroyWindow marks the window and runs the teardown: owned windows,
// WM_DESTROY from parent to children, WM_NCDESTROY from children to parent, unlinking, deletion.
// The remaining calls look a handle up and then read or change that window's fields or ask its
// procedure.
struct Registry {
    // Recursive because calls nest: GetTopWindow holds it while Lookup takes it again.
    std::recursive_mutex mutex;
    // An address in this set is a valid handle. Free takes a window out before deleting it.
    std::unordered_set<Window*> windows;
    // Top of the Z order first, with the WS_EX_TOPMOST windows ahead of the others when they are
    // created.
    std::vector<Window*> topLevels;
    // Classes named by an integer have a "#number" key. Window::cls points straight at the
    // WindowClass, so the unique_ptr matters: the object keeps its address however the map
    // changes.
    std::map<std::string, std::unique_ptr<WindowClass>> classes;  // by upper-case name
    ATOM nextAtom = 0xC000;
};

// Allocated once and not deleted, so the registry can still be reached while other static objects
// are destroyed at exit.
Registry& Windows()
{
    static Registry* registry = new Registry;
    return *registry;
}

// Makes names compare without regard to case: "Button" and "BUTTON" give the same key.
std::string Upper(LPCSTR name) { return QString::fromUtf8(name).toUpper().toStdString(); }

// An integer name holds a number in place of a pointer and must not be read as text; 5 becomes
// "#5".
std::string ClassKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return Upper(name);
}

// An integer name is compared with the atoms RegisterClassExA handed out, any other with the
// upper-case keys. Null when nothing matches.
WindowClass* FindClass(LPCSTR name)
{
    if (!name)
        return nullptr;
    RegisterStandardControls();  // the system's classes exist before anyone looks one up
    std::lock_guard lock(Windows().mutex);
    if (IS_INTRESOURCE(name)) {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        for (auto& [key, cls] : Windows().classes)
            if (cls->atom == atom)
                return cls.get();
        return nullptr;
    }
    const auto it = Windows().classes.find(Upper(name));
    return it == Windows().classes.end() ? nullptr : it->second.get();
}

// Property names follow the same rule as class names. A null name would count as integer 0, so the
// callers turn it away first.
std::string PropKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return Upper(name);
}

// A window sits in exactly one list, its parent's children or the top-level windows, and w->parent
// tells which. The parent must still exist here, which Free ensures by freeing children first.
void Unlink(Window* w)
{
    std::lock_guard lock(Windows().mutex);
    auto& siblings = w->parent ? w->parent->children : Windows().topLevels;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

void DestroyTree(Window* w);

}  // namespace

std::recursive_mutex& TreeLock() { return Windows().mutex; }

namespace {
// One hook per thread, so a hook sees the windows its own thread creates.
thread_local CreationHook t_creationHook = nullptr;
}  // namespace

// Returns the hook it replaces, so that a caller can put it back when done and uses can nest.
CreationHook SetCreationHook(CreationHook hook)
{
    const CreationHook previous = t_creationHook;
    t_creationHook = hook;
    return previous;
}

// The address is compared, not read, so a stale handle does no harm here. The lock covers just the
// test: after anything that may run a window procedure, look the handle up again, as
// CreateWindowExA does.
Window* Lookup(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    auto* w = reinterpret_cast<Window*>(hwnd);
    std::lock_guard lock(Windows().mutex);
    return Windows().windows.count(w) ? w : nullptr;
}

// The test and the read share one lock. On false, thread is left as it was.
bool OwnerThread(HWND hwnd, std::thread::id& thread)
{
    auto* w = reinterpret_cast<Window*>(hwnd);
    std::lock_guard lock(Windows().mutex);
    if (!hwnd || !Windows().windows.count(w))
        return false;
    thread = w->thread;
    return true;
}

// Gives the live list without locking. Code that calls out while walking it needs a copy, as
// EnumChildWindows takes.
std::vector<Window*>& TopLevels() { return Windows().topLevels; }

// Made on first use. It is registered, so Lookup accepts its handle, but it is not in the
// top-level list, so enumeration and sibling walks do not meet it.
Window* Desktop()
{
    static Window* const desktop = [] {
        static WindowClass cls{"#32769", 0, DefWindowProcA, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0x8001};
        auto* w = new Window;
        w->cls = &cls;
        w->proc = DefWindowProcA;
        w->style = WS_VISIBLE;
        std::lock_guard lock(Windows().mutex);
        Windows().windows.insert(w);
        return w;
    }();
    return desktop;
}

// A top-level window gives itself, and null gives null.
Window* TopLevelOf(Window* w)
{
    while (w && w->parent)
        w = w->parent;
    return w;
}

}  // namespace quorix::win

using namespace quorix::win;

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Held from the duplicate test to the insertion, so two threads cannot both register one name.
    std::lock_guard lock(Windows().mutex);
    const std::string key = ClassKey(wc->lpszClassName);
    if (Windows().classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_unique<WindowClass>();
    // The name keeps the caller's spelling for GetClassNameA; only the key is in upper case.
    cls->name = IS_INTRESOURCE(wc->lpszClassName) ? key : wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->clsExtra = wc->cbClsExtra;
    cls->wndExtra = wc->cbWndExtra;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->iconSmall = wc->hIconSm;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    cls->atom = Windows().nextAtom++;
    // Read now, since cls is empty once moved into the map.
    const ATOM atom = cls->atom;
    Windows().classes[key] = std::move(cls);
    return atom;
}

// Fills in the extended structure, with no small icon, and leaves the checks to RegisterClassExA.
ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc)
        return 0;
    const WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                         wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                         wc->lpszClassName, nullptr};
    return RegisterClassExA(&ex);
}

// Refuses while any registered window still uses the class, since those windows point at it.
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE)
{
    WindowClass* cls = FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    std::lock_guard lock(Windows().mutex);
    for (Window* w : Windows().windows)
        if (w->cls == cls)
            return FALSE;  // still in use
    // Searches by object, not by name, because the caller may have given an atom. The loop must
    // stop after erase, which invalidates the iterator.
    for (auto it = Windows().classes.begin(); it != Windows().classes.end(); ++it)
        if (it->second.get() == cls) {
            Windows().classes.erase(it);
            break;
        }
    return TRUE;
}

// The name handed back is the caller's own pointer, and the menu name is null because registration
// does not keep one.
BOOL GetClassInfoExA(HINSTANCE, LPCSTR lpszClass, WNDCLASSEXA* wc)
{
    const WindowClass* cls = FindClass(lpszClass);
    if (!cls || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = WNDCLASSEXA{sizeof(WNDCLASSEXA), cls->style, cls->proc, cls->clsExtra, cls->wndExtra, cls->instance,
                      cls->icon, cls->cursor, cls->background, nullptr, lpszClass, cls->iconSmall};
    // The atom doubles as the success value.
    return cls->atom;
}

BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, WNDCLASSA* wc)
{
    WNDCLASSEXA ex{};
    if (!wc || !GetClassInfoExA(hInstance, lpClassName, &ex))
        return FALSE;
    *wc = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon, ex.hCursor,
                    ex.hbrBackground, nullptr, lpClassName};
    return TRUE;
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    const Window* w = Lookup(hWnd);
    if (!w || !lpClassName || nMaxCount <= 0)
        return 0;
    // Leaves room for the terminator: "Button" with nMaxCount 4 copies "But" and returns 3.
    const int n = std::min<int>(nMaxCount - 1, static_cast<int>(w->cls->name.size()));
    std::memcpy(lpClassName, w->cls->name.data(), static_cast<size_t>(n));
    lpClassName[n] = '\0';
    return n;
}

// Returns null when the class or a needed parent is missing, when the procedure refuses creation,
// or when the window is gone by the end.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    const WindowClass* cls = FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    // HWND_MESSAGE yields neither parent nor owner, so such a window joins the top-level list.
    Window* parent = hWndParent == HWND_MESSAGE ? nullptr : Lookup(hWndParent);
    if ((dwStyle & WS_CHILD) && !parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // X alone decides for both coordinates, as nWidth does for both sizes.
    if (X == CW_USEDEFAULT)
        X = Y = 0;
    if (nWidth == CW_USEDEFAULT)
        nWidth = nHeight = 0;
    auto* w = new Window;
    w->cls = cls;
    w->proc = cls->proc;
    // Kept hidden until the creation messages are through; ShowWindow at the end makes it visible.
    w->style = dwStyle & ~WS_VISIBLE;
    w->exStyle = dwExStyle;
    w->text = lpWindowName ? lpWindowName : "";
    w->instance = hInstance;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    // The creating thread owns the window.
    w->thread = std::this_thread::get_id();
    w->threadId = GetCurrentThreadId();
    // A negative size counts as zero: X 10 with width -5 gives left and right both 10.
    w->rect = RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
    {
        std::lock_guard lock(Windows().mutex);
        // Has to come before the first message, as Lookup would otherwise reject the handle.
        Windows().windows.insert(w);
        if (dwStyle & WS_CHILD) {
            w->parent = parent;
            // For a child the menu argument carries its control id.
            w->id = reinterpret_cast<LONG_PTR>(hMenu);
            parent->children.insert(parent->children.begin(), w);
        } else {
            // The owner is always a top-level window: naming a button as parent makes the window
            // around it the owner.
            w->owner = parent ? TopLevelOf(parent) : nullptr;
            auto& tops = Windows().topLevels;
            // New windows go on top of their band: top-most windows stay above the rest.
            auto at = tops.begin();
            // With the list T, A, B and only T top-most, a normal window goes between T and A, a
            // top-most one before T.
            if (!(dwExStyle & WS_EX_TOPMOST))
                while (at != tops.end() && ((*at)->exStyle & WS_EX_TOPMOST))
                    ++at;
            tops.insert(at, w);
        }
    }
    // Top-level windows hold the surface their children paint on, so it is there before any
    // procedure runs.
    if (!w->parent)
        ResizeBacking(w);
    const HWND hwnd = w->Handle();
    // Runs before WM_NCCREATE, so the hook can replace the procedure and still see every creation
    // message.
    if (t_creationHook)
        t_creationHook(hwnd);
    CREATESTRUCTA cs{lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X, static_cast<LONG>(dwStyle),
                     lpWindowName, lpClassName, dwExStyle};
    // A zero answer here, or -1 to WM_CREATE, cancels creation. DestroyWindow then does the full
    // teardown, or just fails if the procedure already destroyed the window.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!Lookup(hwnd))
        return nullptr;  // destroyed while being created
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Width(), w->Height()));
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    if (dwStyle & WS_VISIBLE)
        ShowWindow(hwnd, (dwExStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    // The size, move and show messages can also lead to destruction, hence another lookup.
    return Lookup(hwnd) ? hwnd : nullptr;
}

namespace quorix::win {
namespace {

// Sends WM_DESTROY down the tree; nothing is freed here. It walks a copy of the children because
// procedures may change the list.
void SendDestroy(Window* w)
{
    const HWND hwnd = w->Handle();
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    // Children after their parent; a procedure may already have destroyed some.
    std::vector<Window*> children = w->children;
    for (Window* child : children)
        if (Lookup(child->Handle()) && !child->destroying) {
            // Makes a DestroyWindow call on this child, from its own procedure, return at once
            // instead of starting a second teardown.
            child->destroying = true;
            SendDestroy(child);
        }
}

// Works from the leaves up, so each window gets WM_NCDESTROY after its children are gone and while
// its own handle is still valid.
void Free(Window* w)
{
    std::vector<Window*> children = w->children;
    for (Window* child : children)
        if (Lookup(child->Handle()))
            Free(child);
    SendMessageA(w->Handle(), WM_NCDESTROY, 0, 0);
    // Timers, focus and input state refer to the window and must let go of it before it is
    // deleted.
    RemoveTimers(w->Handle());
    ForgetFocusState(w);
    ForgetInputState(w);
    Unlink(w);
    const bool top = !w->parent;
    {
        std::lock_guard lock(Windows().mutex);
        Windows().windows.erase(w);
        ForgetInvalidated(w);
        // Windows still owned by this one would otherwise keep a pointer to deleted memory.
        for (Window* other : Windows().topLevels)
            if (other->owner == w)
                other->owner = nullptr;
    }
    if (top) {
        // The display is told without the lock, when Lookup no longer knows the handle.
        if (WindowDisplay* display = InstalledDisplay())
            display->WindowDestroyed(w->Handle());
    }
    delete w;
}

void DestroyTree(Window* w)
{
    // Owned windows go first, as on Win32.
    std::vector<Window*> owned;
    {
        // Collects under the lock, destroys after it is released, because DestroyWindow runs
        // window procedures.
        std::lock_guard lock(Windows().mutex);
        for (Window* other : Windows().topLevels)
            if (other->owner == w)
                owned.push_back(other);
    }
    for (Window* o : owned)
        DestroyWindow(o->Handle());
    if (IsWindowVisible(w->Handle()))
        SetWindowPos(w->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendDestroy(w);
    if (Lookup(w->Handle()))
        Free(w);
}

}  // namespace
}  // namespace quorix::win

BOOL DestroyWindow(HWND hWnd)
{
    Window* w = Lookup(hWnd);
    if (!w || w == Desktop()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A repeated call, such as one made from the WM_DESTROY handler, succeeds without doing
    // anything.
    if (w->destroying)
        return TRUE;
    w->destroying = true;
    DestroyTree(w);
    return TRUE;
}

// Calls the procedure directly on the calling thread, which is how a replaced procedure is reached
// after SetWindowLongPtrA returned it.
LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

// Named indices are negative and pick a field; the rest are byte offsets into the extra bytes.
// Returns the previous value, so 0 can mean failure or a former value of 0.
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR value)
{
    Window* w = Lookup(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous = 0;
    switch (nIndex) {
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_USERDATA: previous = w->userData, w->userData = value; break;
    case GWLP_ID: previous = w->id, w->id = value; break;
    case GWLP_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT: {
        previous = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->Handle() : nullptr);
        // Applies to top-level windows only; a child's parent is not changed here. A value of 0
        // clears the owner.
        if (!w->parent)
            w->owner = TopLevelOf(Lookup(reinterpret_cast<HWND>(value)));
        break;
    }
    case GWL_STYLE:
        previous = static_cast<LONG_PTR>(w->style);
        w->style = static_cast<DWORD>(value);
        // A restyled window may now have painting to do, so a thread that found none must look
        // again.
        PaintMayBeDue();
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        if (!w->parent)
            TopLevelChanged(w);
        break;
    default:
        // The whole value must fit: with 16 extra bytes and an 8-byte LONG_PTR, offset 8 passes
        // and 9 fails. The sign is tested first because a negative index would turn into a huge
        // size_t.
        if (nIndex < 0 || static_cast<size_t>(nIndex) + sizeof(LONG_PTR) > w->extra.size()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Copied bytewise, as the offset need not be aligned for a LONG_PTR.
        std::memcpy(&previous, &w->extra[static_cast<size_t>(nIndex)], sizeof(LONG_PTR));
        std::memcpy(&w->extra[static_cast<size_t>(nIndex)], &value, sizeof(LONG_PTR));
        break;
    }
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex)
{
    const Window* w = Lookup(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // The parent comes first, then the owner, so children and owned windows both get an answer.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->Handle() : w->owner ? w->owner->Handle() : nullptr);
    // The minimized state lives in its own flag and is added to the stored style here.
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style | (w->minimized ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    default: {
        if (nIndex < 0 || static_cast<size_t>(nIndex) + sizeof(LONG_PTR) > w->extra.size()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        LONG_PTR value;
        std::memcpy(&value, &w->extra[static_cast<size_t>(nIndex)], sizeof(LONG_PTR));
        return value;
    }
    }
}

BOOL IsWindow(HWND hWnd) { return Lookup(hWnd) != nullptr; }

HWND GetParent(HWND hWnd)
{
    const Window* w = Lookup(hWnd);
    if (!w)
        return nullptr;
    if (w->parent)
        return w->parent->Handle();
    // Pop-up windows answer with their owner.
    return (w->style & WS_POPUP) && w->owner ? w->owner->Handle() : nullptr;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return nullptr;
    std::lock_guard lock(TreeLock());
    // Child and owner need no place among siblings, so they are answered before the search.
    if (uCmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front()->Handle();
    if (uCmd == GW_OWNER)
        return w->owner ? w->owner->Handle() : nullptr;
    const auto& siblings = w->parent ? w->parent->children : TopLevels();
    const auto it = std::find(siblings.begin(), siblings.end(), w);
    // The desktop ends here, being in no list.
    if (it == siblings.end())
        return nullptr;
    switch (uCmd) {
    case GW_HWNDFIRST: return siblings.front()->Handle();
    case GW_HWNDLAST: return siblings.back()->Handle();
    // Next means lower in the Z order: among A, B, C, next of A is B, and previous of A is null.
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : (*(it + 1))->Handle();
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : (*(it - 1))->Handle();
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hWnd)
{
    std::lock_guard lock(TreeLock());
    // A null handle asks for the topmost top-level window.
    if (!hWnd)
        return TopLevels().empty() ? nullptr : TopLevels().front()->Handle();
    const Window* w = Lookup(hWnd);
    return w && !w->children.empty() ? w->children.front()->Handle() : nullptr;
}

HWND GetDesktopWindow() { return Desktop()->Handle(); }

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    const Window* parent = Lookup(hWndParent);
    // Climbs from hWnd, so any depth counts but a window is not its own child. Testing parent
    // matters: a dead parent handle would otherwise equal the null parent of a top-level window.
    for (const Window* w = Lookup(hWnd); w && parent; w = w->parent)
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

namespace {

// Visits each child before that child's own children, and stops everything once the callback
// returns false.
bool EnumDescendants(const Window* w, WNDENUMPROC proc, LPARAM lParam)
{
    // A copy, since the callback may create or destroy windows; those destroyed meanwhile are
    // skipped by the lookup.
    const std::vector<Window*> children = w->children;
    for (Window* child : children) {
        if (!Lookup(child->Handle()))
            continue;
        if (!proc(child->Handle(), lParam) || !EnumDescendants(child, proc, lParam))
            return false;
    }
    return true;
}

}  // namespace

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    const Window* w = Lookup(hWndParent);
    if (!lpEnumFunc)
        return FALSE;
    // With no valid parent the top-level windows are enumerated, without their children.
    if (!w) {
        const std::vector<Window*> tops = TopLevels();
        for (Window* top : tops)
            if (Lookup(top->Handle()) && !lpEnumFunc(top->Handle(), lParam))
                return FALSE;
        return TRUE;
    }
    return EnumDescendants(w, lpEnumFunc, lParam);
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    const Window* w = Lookup(hDlg);
    if (!w)
        return nullptr;
    // Looks at direct children only; when ids repeat, the one highest in the Z order wins.
    for (const Window* child : w->children)
        if (child->id == nIDDlgItem)
            return child->Handle();
    return nullptr;
}

// A top-level window has no control id and gives 0.
int GetDlgCtrlID(HWND hWnd)
{
    const Window* w = Lookup(hWnd);
    return w && w->parent ? static_cast<int>(w->id) : 0;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
{
    const Window* w = Lookup(hWnd);
    if (!w)
        return 0;
    // Every window in the registry belongs to this process.
    if (lpdwProcessId)
        *lpdwProcessId = static_cast<DWORD>(getpid());
    return w->threadId;
}

BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData)
{
    Window* w = Lookup(hWnd);
    if (!w || !lpString)
        return FALSE;
    // Replaces any value already under the name. The handle is merely stored, not owned.
    w->props[PropKey(lpString)] = hData;
    return TRUE;
}

HANDLE GetPropA(HWND hWnd, LPCSTR lpString)
{
    const Window* w = Lookup(hWnd);
    if (!w || !lpString)
        return nullptr;
    const auto it = w->props.find(PropKey(lpString));
    return it == w->props.end() ? nullptr : it->second;
}

// Hands the stored handle back without releasing it; what becomes of it is up to the caller.
HANDLE RemovePropA(HWND hWnd, LPCSTR lpString)
{
    Window* w = Lookup(hWnd);
    if (!w || !lpString)
        return nullptr;
    const auto it = w->props.find(PropKey(lpString));
    if (it == w->props.end())
        return nullptr;
    HANDLE data = it->second;
    w->props.erase(it);
    return data;
}

// Goes through WM_SETTEXT rather than writing the field, so the window's procedure decides what
// the text does. Null becomes an empty string.
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    return Lookup(hWnd) && SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""));
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (!Lookup(hWnd) || !lpString || nMaxCount <= 0)
        return 0;
    // The buffer size travels with the message, and the procedure answers with the length.
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) { return Lookup(hWnd) ? static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0; }
