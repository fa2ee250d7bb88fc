/*
 * Builds the static tables through which window messages reach C++ handlers. The declaring macro
 * goes in the class; in a source file the opening macro starts a function holding an array, the
 * entry macros add its elements, and the closing macro ends both, so they must stand in that
 * order. Each table also names its base class's table, and a search follows that chain until an
 * entry matches or the root is passed. The message parameters are unpacked in the entry itself, so
 * handlers receive typed arguments and the searching code needs to know nothing about them.
 */
#pragma once
// Message maps: each class lists the messages it handles; a window's messages go to the
// first entry for them, from the most derived class to CWnd. Entries call their handler
// through a small function made by the entry's macro, which unpacks the parameters.

#include "platform/mfc/values/Point.h"
#include "platform/win32/window/WindowSystem.h"
#include "platform/win32/window/WindowTypes.h"

// Naming the types is enough for the pointers here, but a source file that uses entries calling
// CWnd::FromHandle or CDC::FromHandle needs the full classes where the macro expands.
class CWnd;
class CDC;

#define afx_msg
#define PASCAL

using AFX_PMSG_THUNK = LRESULT (*)(CWnd* self, WPARAM wParam, LPARAM lParam);

// One row of a map. Fields a message does not use stay zero, and a row with a null pfn ends the
// array, so a real entry must have a function.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;              // WM_COMMAND and WM_NOTIFY entries also match code and ids
    // For WM_COMMAND this is compared with the control's notification code, or with 0 for a menu
    // or accelerator; for WM_NOTIFY it is the code in the NMHDR.
    UINT nCode;
    // First and last id of an inclusive range; an entry for a single id stores it in both fields.
    UINT nID;
    UINT nLastID;
    const UINT* pRegistered;    // ON_REGISTERED_MESSAGE: the variable holding the number
    AFX_PMSG_THUNK pfn;
};

// The base is held as a function rather than a pointer to its map, so a base table is built when a
// search first reaches it and the start-up order of source files does not matter. A null function
// marks the root.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Marks registered-message entries, whose number is known only at run time.
constexpr UINT AFX_REGISTERED_MESSAGE = 0xFFFFFFFFu;

// The static function lets a derived map name its base's map without an object, while the virtual
// one starts a search at the object's real class. The macro leaves the access at protected, so
// members declared after it need their own access label.
#define DECLARE_MESSAGE_MAP()                              \
protected:                                                 \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();   \
    const AFX_MSGMAP* GetMessageMap() const override;

// The entries' lambdas are written inside a member function, which gives them access to the
// class's protected and private handlers. ThisClass is what AFX_THIS casts to; it is marked
// maybe_unused because a map may have no entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap()                          \
    {                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY entries[] = {

// Adds the null row that stops the search, then links to the base map. Without this row the loops
// would run past the array.
#define END_MESSAGE_MAP()                                                            \
    {0, 0, 0, 0, nullptr, nullptr}};                                                 \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
    return &messageMap;                                                              \
    }

// The body is pasted in as statements and must return a value on its own. A comma outside
// parentheses in it would be taken as another macro argument. The trailing comma lets entries
// follow one another with nothing between them.
#define AFX_ENTRY(message, body) \
    {message, 0, 0, 0, nullptr, [](CWnd* self, WPARAM wParam, LPARAM lParam) -> LRESULT { (void)wParam, (void)lParam; body }},
// An unchecked cast: it holds because a search starts from the object's own GetMessageMap, so each
// map it visits belongs to the object's class or one of its bases.
#define AFX_THIS static_cast<ThisClass*>(self)
// The halves are sign-extended because coordinates may be negative, left of or above the origin: a
// low word of 0xFFF6 gives x = -10, not 65526.
#define AFX_POINT CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)))

// The handler gets both parameters raw, and its return value becomes the message's result.
#define ON_MESSAGE(message, memberFxn) AFX_ENTRY(message, return AFX_THIS->memberFxn(wParam, lParam);)
// Stores the variable's address, not its value, so the number may be assigned after the table is
// built; the variable must live as long as the table.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                 \
    {AFX_REGISTERED_MESSAGE, 0, 0, 0, &nMessageVariable,                                                   \
     [](CWnd* self, WPARAM wParam, LPARAM lParam) -> LRESULT { return AFX_THIS->memberFxn(wParam, lParam); }},
// The handler takes no arguments. The 0 returned here is not what the sender sees: CWnd::OnCommand
// drops it and CWnd::OnWndMsg answers 1.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                 \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
     [](CWnd* self, WPARAM, LPARAM) -> LRESULT { AFX_THIS->memberFxn(); return 0; }},
// Code 0 is shared by menu commands, accelerators and button clicks, so this and ON_BN_CLICKED
// make identical entries and one handler can serve a menu item and a button with the same id.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300, id, memberFxn)
// One handler serves the whole range and is told which id fired: with 100 to 109, a notice from
// control 104 calls it with 104.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                 \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
     [](CWnd* self, WPARAM wParam, LPARAM) -> LRESULT { AFX_THIS->memberFxn(LOWORD(wParam)); return 0; }},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr,                 \
     [](CWnd* self, WPARAM wParam, LPARAM) -> LRESULT { AFX_THIS->memberFxn(LOWORD(wParam)); return 0; }},
// The result starts at 0, so a handler that does not write through its second argument answers 0.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                  \
    {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
     [](CWnd* self, WPARAM, LPARAM lParam) -> LRESULT {                                        \
         LRESULT result = 0;                                                                   \
         AFX_THIS->memberFxn(reinterpret_cast<NMHDR*>(lParam), &result);                       \
         return result;                                                                        \
     }},

// The handler's value goes back to the system, where -1 makes the window's creation fail.
#define ON_WM_CREATE() AFX_ENTRY(WM_CREATE, return AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() AFX_ENTRY(WM_DESTROY, AFX_THIS->OnDestroy(); return 0;)
// The handler may delete the object, so the entry returns a constant and does not use self after
// the call.
#define ON_WM_NCDESTROY() AFX_ENTRY(WM_NCDESTROY, AFX_THIS->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() AFX_ENTRY(WM_CLOSE, AFX_THIS->OnClose(); return 0;)
#define ON_WM_PAINT() AFX_ENTRY(WM_PAINT, AFX_THIS->OnPaint(); return 0;)
#define ON_WM_ERASEBKGND() \
    AFX_ENTRY(WM_ERASEBKGND, return AFX_THIS->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));)
#define ON_WM_TIMER() AFX_ENTRY(WM_TIMER, AFX_THIS->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_SIZE() \
    AFX_ENTRY(WM_SIZE, AFX_THIS->OnSize(static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); return 0;)
#define ON_WM_MOVE() AFX_ENTRY(WM_MOVE, AFX_THIS->OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); return 0;)
// The rectangle is the system's own drag rectangle, so the handler may change it in place; TRUE
// reports the message as handled.
#define ON_WM_MOVING() AFX_ENTRY(WM_MOVING, AFX_THIS->OnMoving(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); return TRUE;)
// The low word is the activation state and the high word tells whether the window is minimised.
// The other window may be absent, and FromHandle then gives the handler null.
#define ON_WM_ACTIVATE()                                                                                   \
    AFX_ENTRY(WM_ACTIVATE, AFX_THIS->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                                HIWORD(wParam));                                             \
              return 0;)
#define ON_WM_SETFOCUS() AFX_ENTRY(WM_SETFOCUS, AFX_THIS->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_KILLFOCUS() AFX_ENTRY(WM_KILLFOCUS, AFX_THIS->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_ENABLE() AFX_ENTRY(WM_ENABLE, AFX_THIS->OnEnable(static_cast<BOOL>(wParam)); return 0;)
#define ON_WM_SHOWWINDOW() AFX_ENTRY(WM_SHOWWINDOW, AFX_THIS->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;)
#define ON_WM_SYSCOMMAND() AFX_ENTRY(WM_SYSCOMMAND, AFX_THIS->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)
#define ON_WM_CAPTURECHANGED() \
    AFX_ENTRY(WM_CAPTURECHANGED, AFX_THIS->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return 0;)
// The handler gets the system's own structure and can change the position or size before it takes
// effect.
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_ENTRY(WM_WINDOWPOSCHANGING, AFX_THIS->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;)
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_ENTRY(WM_WINDOWPOSCHANGED, AFX_THIS->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;)
#define ON_WM_GETDLGCODE() AFX_ENTRY(WM_GETDLGCODE, return static_cast<LRESULT>(AFX_THIS->OnGetDlgCode());)
#define ON_WM_DROPFILES() AFX_ENTRY(WM_DROPFILES, AFX_THIS->OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;)
// The low word is the hit-test code and the high word the mouse message that caused this. A TRUE
// answer stops further cursor processing.
#define ON_WM_SETCURSOR()                                                                                      \
    AFX_ENTRY(WM_SETCURSOR, return AFX_THIS->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),    \
                                                         LOWORD(lParam), HIWORD(lParam));)
// The point is in screen coordinates. When the menu is asked for from the keyboard lParam is -1,
// which unpacks to the point (-1, -1).
#define ON_WM_CONTEXTMENU() \
    AFX_ENTRY(WM_CONTEXTMENU, AFX_THIS->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), AFX_POINT); return 0;)
// The wheel distance is signed: a high word of 0xFF88 gives -120, a turn towards the user. Unlike
// the other mouse messages, the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                        \
    AFX_ENTRY(WM_MOUSEWHEEL, return AFX_THIS->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), AFX_POINT);)
// wParam holds the button and key flags, and the point is in client coordinates.
#define AFX_MOUSE_ENTRY(message, memberFxn) AFX_ENTRY(message, AFX_THIS->memberFxn(static_cast<UINT>(wParam), AFX_POINT); return 0;)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEHOVER() AFX_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_ENTRY(WM_MOUSELEAVE, AFX_THIS->OnMouseLeave(); return 0;)
// The low word of lParam is the repeat count and the high word the key flags: 0x001E0001 gives a
// count of 1 and flags 0x001E.
#define AFX_KEY_ENTRY(message, memberFxn) \
    AFX_ENTRY(message, AFX_THIS->memberFxn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
// The arguments mean something else here than for keys: the hot key's id, then the modifier flags,
// then the virtual key code.
#define ON_WM_HOTKEY() AFX_KEY_ENTRY(WM_HOTKEY, OnHotKey)
