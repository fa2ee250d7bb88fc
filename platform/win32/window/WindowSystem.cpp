/*
 * Answers Win32-style queries about the desktop and keeps two process-wide tables, one for named
 * atoms and one for lists of dropped files. Metrics, work area, fonts and colours are mostly fixed
 * values, with the screen sizes read live. An atom lives while its reference count is above zero.
 * A drop record is registered before its handle is given out, each query checks the handle against
 * that set, and DragFinish removes and frees it. Each table has its own mutex.
 */
#include "platform/win32/window/WindowSystem.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/gdi/GdiObject.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowObject.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <array>
#include <cstring>
#include <set>

namespace {

// The classic scheme, which the player's pictures were made against.
constexpr std::array<COLORREF, 31> kSysColors = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(212, 208, 200)};

RECT WorkArea()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen()) {
            // QRect::right() is left + width - 1, while RECT's right edge is exclusive, so the
            // edges are computed from the size. A 1920-wide area at 0 gives right = 1920, where
            // r.right() would give 1919.
            const QRect r = screen->availableGeometry();
            return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        }
    // Reached without a QGuiApplication or a primary screen: the whole screen then counts as the
    // work area.
    const SIZE s = quorix::gdi::ScreenSize();
    return RECT{0, 0, s.cx, s.cy};
}

LOGFONTA MessageFont()
{
    LOGFONTA lf{};
    // A negative height asks for a character height in pixels, not a cell height that includes
    // internal leading.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "Tahoma");
    return lf;
}

// byName and names describe the same atoms and must change together under the mutex. byName is
// keyed by the folded name, while names keeps the spelling that was first added.
struct Atoms {
    std::mutex mutex;
    std::map<std::string, std::pair<ATOM, int>> byName;  // upper-case name: atom, references
    std::map<ATOM, std::string> names;
    ATOM next = 0xC000;
};

Atoms& AtomTable()
{
    // Allocated once and not destroyed, so the table is still usable by code that runs during
    // static destruction.
    static Atoms* atoms = new Atoms;
    return *atoms;
}

// "#123" and MAKEINTATOM values below 0xC000 are their own atoms.
ATOM IntegerAtom(LPCSTR s)
{
    if (IS_INTRESOURCE(s))
        return static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(s));
    if (s[0] != '#')
        return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(s + 1, &end, 10);
    // A result of 0 means "not an integer atom", and callers go on to the name table. "#123" gives
    // 123, while "#12x" and "#49152" (0xC000) give 0 and are treated as ordinary names.
    return (*end == '\0' && value > 0 && value < 0xC000) ? static_cast<ATOM>(value) : 0;
}

// Atom names match without regard to case.
std::string AtomKey(const std::string& name)
{
    return QString::fromStdString(name).toUpper().toStdString();
}

// The record behind an HDROP, which is simply its address. DropFiles stores the point in the
// target window's client coordinates.
struct Drop {
    std::vector<std::string> files;
    POINT point;
};

std::mutex& DropMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<Drop*>& Drops()
{
    static std::set<Drop*> drops;
    return drops;
}

Drop* LookupDrop(HDROP h)
{
    std::lock_guard lock(DropMutex());
    // The handle is only compared as an address here. Nothing is read through it unless the set
    // holds it, so null or an already finished handle gives null.
    auto* d = reinterpret_cast<Drop*>(h);
    return Drops().count(d) ? d : nullptr;
}

}  // namespace

int GetSystemMetrics(int nIndex)
{
    const SIZE screen = quorix::gdi::ScreenSize();
    const RECT work = WorkArea();
    switch (nIndex) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return screen.cx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return screen.cy;
    case SM_CXFULLSCREEN: return work.right - work.left;
    case SM_CYFULLSCREEN: return work.bottom - work.top;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_MOUSEPRESENT: case SM_CMONITORS: return 1;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    // Metrics not listed are 0, which is also the real answer for some: SM_SWAPBUTTON (not
    // swapped) and SM_XVIRTUALSCREEN (origin at 0).
    default: return 0;
    }
}

BOOL SystemParametersInfoA(UINT uiAction, UINT, PVOID pvParam, UINT)
{
    // Both supported actions write through pvParam, so null is refused before the action is looked
    // at.
    if (!pvParam)
        return FALSE;
    switch (uiAction) {
    case SPI_GETWORKAREA: *static_cast<RECT*>(pvParam) = WorkArea(); return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICSA*>(pvParam);
        // The assignment below writes the whole structure, so the caller's cbSize must match
        // exactly. The scroll, caption and menu sizes repeat those in GetSystemMetrics (16, 18,
        // 19); change them together.
        if (m->cbSize != sizeof(NONCLIENTMETRICSA))
            return FALSE;
        const LOGFONTA font = MessageFont();
        LOGFONTA bold = font;
        bold.lfWeight = FW_BOLD;
        *m = NONCLIENTMETRICSA{sizeof(NONCLIENTMETRICSA), 1, 16, 16, 18, 18, bold, 12, 15, font, 18, 19, font,
                               font, font};
        return TRUE;
    }
    default: return FALSE;
    }
}

// An index out of range gives 0, which is also the value of black, so the result cannot tell a
// caller that the index was bad.
DWORD GetSysColor(int nIndex)
{
    return nIndex >= 0 && nIndex < static_cast<int>(kSysColors.size()) ? kSysColors[static_cast<size_t>(nIndex)] : 0;
}

HBRUSH GetSysColorBrush(int nIndex)
{
    // Built once, on the first call, and then shared by all callers, which is why each brush is
    // flagged as stock. An index out of range gives null.
    static std::array<HBRUSH, kSysColors.size()> brushes = [] {
        std::array<HBRUSH, kSysColors.size()> made{};
        for (size_t i = 0; i < made.size(); ++i) {
            made[i] = CreateSolidBrush(kSysColors[i]);
            quorix::gdi::Lookup(made[i])->stock = true;
        }
        return made;
    }();
    return nIndex >= 0 && nIndex < static_cast<int>(brushes.size()) ? brushes[static_cast<size_t>(nIndex)] : nullptr;
}

// Plays nothing and reports success.
BOOL MessageBeep(UINT) { return TRUE; }

ATOM GlobalAddAtomA(LPCSTR lpString)
{
    if (!lpString)
        return 0;
    if (const ATOM integer = IntegerAtom(lpString))
        return integer;
    Atoms& a = AtomTable();
    std::lock_guard lock(a.mutex);
    const std::string key = AtomKey(lpString);
    auto it = a.byName.find(key);
    if (it != a.byName.end()) {
        // Adding a known name only raises its count. "Foo" and then "FOO" give one atom with two
        // references, and the stored spelling stays "Foo".
        ++it->second.second;
        return it->second.first;
    }
    // Atoms run from 0xC000 to 0xFFFE. The counter only grows, so the number of a deleted atom is
    // not handed out again.
    if (a.next == 0xFFFF)
        return 0;
    const ATOM atom = a.next++;
    a.byName[key] = {atom, 1};
    a.names[atom] = lpString;
    return atom;
}

// Looks up without touching the reference count, so finding an atom does not keep it alive.
ATOM GlobalFindAtomA(LPCSTR lpString)
{
    if (!lpString)
        return 0;
    if (const ATOM integer = IntegerAtom(lpString))
        return integer;
    Atoms& a = AtomTable();
    std::lock_guard lock(a.mutex);
    const auto it = a.byName.find(AtomKey(lpString));
    return it == a.byName.end() ? 0 : it->second.first;
}

UINT GlobalGetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize)
{
    if (!lpBuffer || nSize <= 0)
        return 0;
    std::string name;
    if (nAtom < 0xC000) {
        if (!nAtom)
            return 0;
        // Integer atoms have no table entry, so their name is rebuilt: 123 gives "#123".
        name = "#" + std::to_string(nAtom);
    } else {
        Atoms& a = AtomTable();
        std::lock_guard lock(a.mutex);
        const auto it = a.names.find(nAtom);
        if (it == a.names.end())
            return 0;
        name = it->second;
    }
    // One byte is kept for the terminator, and the result does not count it. "Volume" with nSize 4
    // gives "Vol" and returns 3.
    const size_t n = std::min(name.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(lpBuffer, name.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<UINT>(n);
}

ATOM GlobalDeleteAtom(ATOM nAtom)
{
    // Zero means success here, and a failure returns the atom itself. Integer atoms are not
    // counted, so there is nothing to release.
    if (nAtom < 0xC000)
        return 0;
    Atoms& a = AtomTable();
    std::lock_guard lock(a.mutex);
    const auto it = a.names.find(nAtom);
    if (it == a.names.end())
        return nAtom;
    const std::string key = AtomKey(it->second);
    // Each successful add needs its own delete. The name leaves both maps only when the last
    // reference goes.
    if (--a.byName[key].second == 0) {
        a.byName.erase(key);
        a.names.erase(it);
    }
    return 0;
}

// Changes just the style bit that DropFiles tests and keeps the other extended styles.
void DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    const LONG_PTR ex = GetWindowLongPtr(hWnd, GWL_EXSTYLE);
    SetWindowLongPtr(hWnd, GWL_EXSTYLE, fAccept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    const Drop* d = LookupDrop(hDrop);
    if (!d)
        return 0;
    // The index 0xFFFFFFFF asks for the number of files. A null buffer asks for a length without
    // the terminator, so a caller allocates one byte more.
    if (iFile == 0xFFFFFFFF)
        return static_cast<UINT>(d->files.size());
    if (iFile >= d->files.size())
        return 0;
    const std::string& file = d->files[iFile];
    if (!lpszFile)
        return static_cast<UINT>(file.size());
    // cch is unsigned, so a zero must return before cch - 1 wraps round to a huge size.
    if (!cch)
        return 0;
    const size_t n = std::min(file.size(), static_cast<size_t>(cch - 1));
    std::memcpy(lpszFile, file.data(), n);
    lpszFile[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT ppt)
{
    const Drop* d = LookupDrop(hDrop);
    if (!d || !ppt)
        return FALSE;
    *ppt = d->point;
    return TRUE;
}

void DragFinish(HDROP hDrop)
{
    Drop* d = LookupDrop(hDrop);
    if (!d)
        return;
    {
        std::lock_guard lock(DropMutex());
        // The record leaves the set before it is freed, so finishing the same handle again later
        // finds nothing and returns.
        Drops().erase(d);
    }
    delete d;
}

namespace quorix::win {

// The caller owns the handle and must pass it to DragFinish.
HDROP CreateDrop(const std::vector<std::string>& files, POINT point)
{
    auto* drop = new Drop{files, point};
    std::lock_guard lock(DropMutex());
    Drops().insert(drop);
    return reinterpret_cast<HDROP>(drop);
}

bool DropFiles(const std::vector<std::string>& files, POINT screen)
{
    HWND target = WindowFromPoint(screen);
    // Only child windows pass the search on to their parent. For a top-level window GetParent may
    // name its owner, which does not lie under the drop point, so the search ends there.
    while (target && !(GetWindowLongPtr(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = GetWindowLongPtr(target, GWL_STYLE) & WS_CHILD ? GetParent(target) : nullptr;
    if (!target || files.empty())
        return false;
    POINT client = screen;
    ScreenToClient(target, &client);
    auto* drop = new Drop{files, client};
    {
        // Registered before posting, because the receiver may query the handle as soon as the
        // message arrives. The receiver then frees it with DragFinish.
        std::lock_guard lock(DropMutex());
        Drops().insert(drop);
    }
    return PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

}  // namespace quorix::win

bool quorix::win::IsCompositionEnabled()
{
    // Without an installed display the answer is false.
    WindowDisplay* display = InstalledDisplay();
    return display && display->IsComposited();
}

bool quorix::win::ForeignForegroundWindow(RECT& frame, bool& desktop)
{
    // With no display installed this returns false and leaves frame and desktop untouched, so read
    // them only after true.
    WindowDisplay* display = InstalledDisplay();
    return display && display->ForeignActiveWindow(frame, desktop);
}
