// The "EDIT" class: single- and multi-line text fields with a caret, selection by mouse
// and keyboard, word moves, cut, copy, paste and one level of undo through the
// clipboard, margins, limits and the EN_ notifications. Positions are byte offsets
// into the UTF-8 text, always at the start of a character, so that they agree with
// GetWindowText and the lengths callers compute from it.
#include "platform/win32/controls/EditControl.h"

#include "platform/win32/window/Clipboard.h"
#include "platform/win32/controls/ControlState.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Text.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/WindowPaint.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quorix::win {
namespace {

// Counted in bytes of UTF-8, like every position here. Replace applies it to typed and pasted text
// only, so text set by the program may be longer.
constexpr size_t kDefaultLimit = 32767;

// A half-open range of byte offsets into the text. The gap to the next line's start is one byte
// for "\n" and two for "\r\n": "ab\r\ncd" splits into {0, 2} and {4, 6}.
struct Line {
    size_t start;
    size_t end;  // before the line break
};

// How far each character of a line starts from the line's left edge, by its byte offset
// from the line's start (the entry past the last character is the line's end).
struct LineOffsets {
    // False forces a new measurement. The fields below, apart from the offsets, record what the
    // line was measured with; Offsets compares them before it reuses the result.
    bool valid = false;
    Line line{0, 0};
    HFONT font = nullptr;
    bool masked = false;
    char passwordChar = 0;
    std::vector<int> offsets;
};

// One per window, made and freed by ControlStateOf. The text is the working copy that the methods
// edit; Changed passes it on to the window after each edit.
struct EditState {
    std::string text;
    // The end of the selection that stays put while the caret extends it. It may lie after the
    // caret, hence SelMin and SelMax; when the two are equal nothing is selected.
    size_t anchor = 0;
    size_t caret = 0;
    size_t limit = kDefaultLimit;
    // The whole text as it was before the last undoable edit, with its selection. Undo swaps it
    // with the current text instead of dropping it.
    std::string undoText;
    size_t undoAnchor = 0;
    size_t undoCaret = 0;
    bool canUndo = false;
    int leftMargin = 0;
    int rightMargin = 0;
    HFONT font = nullptr;
    bool modified = false;
    bool focused = false;
    bool selecting = false;
    // The first half of a surrogate pair, kept until the second arrives in its own WM_CHAR; zero
    // when none is waiting.
    char32_t highSurrogate = 0;
    char passwordChar = '*';
    // Pixels by which the text is shifted to the left; ScrollCaret keeps it from going below zero.
    int scrollX = 0;
    // Index of the line drawn at the top, moved only in multi-line fields.
    int firstLine = 0;
    // The line measured last: a long line takes a while to measure, and a click, a move
    // and the paint after it ask for the same line again. Forgotten when the text changes.
    mutable LineOffsets measured;

    size_t SelMin() const { return std::min(anchor, caret); }
    size_t SelMax() const { return std::max(anchor, caret); }
};

// Read from the window each time, so a style bit changed by EM_SETREADONLY or EM_SETPASSWORDCHAR
// takes effect at once.
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }
bool Multi(HWND hwnd) { return Style(hwnd) & ES_MULTILINE; }
bool ReadOnly(HWND hwnd) { return Style(hwnd) & ES_READONLY; }

// True for the second and later bytes of a UTF-8 character, which have the form 10xxxxxx. In C3 A9
// the byte A9 gives 80 under the mask, while C3 gives C0.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Brings any offset to the start of a character, with offsets past the end cut to the text's size.
// In a text that begins with C3 A9, offset 1 becomes 0. An offset between CR and LF is left there;
// Column deals with that case.
size_t Snap(const std::string& t, size_t i)
{
    i = std::min(i, t.size());
    while (i > 0 && i < t.size() && Continuation(t[i]))
        --i;
    return i;
}

// Steps over a CR LF pair as one character, so the arrow keys and Delete do not stop inside a line
// break: in "a\r\nb" offset 1 leads to 3. At the end it stays at the end.
size_t NextChar(const std::string& t, size_t i)
{
    if (i >= t.size())
        return t.size();
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
        return i + 2;
    ++i;
    while (i < t.size() && Continuation(t[i]))
        ++i;
    return i;
}

// The mirror of NextChar: in "a\r\nb" offset 3 leads back to 1. At the start it stays at 0.
size_t PrevChar(const std::string& t, size_t i)
{
    if (i == 0)
        return 0;
    if (i >= 2 && t[i - 1] == '\n' && t[i - 2] == '\r')
        return i - 2;
    --i;
    while (i > 0 && Continuation(t[i]))
        --i;
    return i;
}

// Bytes from 0x80 up all count as word characters, so word moves cannot stop inside a multi-byte
// character. The unsigned cast matters too, since isalnum is undefined for negative values.
bool WordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_';
}

// Skips the rest of the current word, then the gap after it, and so lands on the start of the next
// word: in "foo  bar" offset 1 leads to 5.
size_t WordRight(const std::string& t, size_t i)
{
    while (i < t.size() && WordChar(t[i]))
        ++i;
    while (i < t.size() && !WordChar(t[i]))
        ++i;
    return i;
}

// Skips the gap before the position first, then the word before that: in "foo  bar" offset 8 leads
// to 5, and 5 leads to 0.
size_t WordLeft(const std::string& t, size_t i)
{
    while (i > 0 && !WordChar(t[i - 1]))
        --i;
    while (i > 0 && WordChar(t[i - 1]))
        --i;
    return i;
}

// The result has at least one line, on which LineOf and its callers rely. An empty text gives {0,
// 0}, and a break at the end adds an empty last line: "a\r\n" gives {0, 1} and {3, 3}. A
// single-line field is one line whatever it contains.
std::vector<Line> Lines(const std::string& t, bool multi)
{
    std::vector<Line> lines;
    size_t start = 0;
    if (multi)
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == '\n') {
                // The test against start comes first so that t[i - 1] is not read when the text
                // begins with "\n".
                lines.push_back({start, i > start && t[i - 1] == '\r' ? i - 1 : i});
                start = i + 1;
            }
    lines.push_back({start, t.size()});
    return lines;
}

// Takes the first line whose end is not before the position, so a position at a line's end still
// belongs to that line. Positions past the text give the last line. The list must not be empty, or
// the final subtraction would wrap around.
size_t LineOf(const std::vector<Line>& lines, size_t pos)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (pos <= lines[i].end)
            return i;
    return lines.size() - 1;
}

// The position's byte offset from the start of its line. A position between
// the CR and the LF of a line break belongs to the next line yet lies before
// its start: it counts as the line's start.
size_t Column(const Line& line, size_t pos) { return std::clamp(pos, line.start, line.end) - line.start; }

// A multi-line field shows its text even when it has the password style.
bool Masked(HWND hwnd) { return (Style(hwnd) & ES_PASSWORD) && !Multi(hwnd); }

// Gives the text as it is drawn. Masking puts one byte for each step of NextChar, so a character
// of several bytes still shows as one mark; Offsets counts in the same way and must stay in step
// with this.
std::string Shown(HWND hwnd, const EditState& s, const std::string& part)
{
    if (!Masked(hwnd))
        return part;
    std::string masked;
    for (size_t i = 0; i < part.size(); i = NextChar(part, i))
        masked.push_back(s.passwordChar);
    return masked;
}

// The screen's DC with the field's font selected, for measuring.
class MeasuringDc {
public:
    // With no font set, the DC measures with the font it already has.
    explicit MeasuringDc(const EditState& s) : m_dc(GetDC(nullptr))
    {
        m_old = s.font ? SelectObject(m_dc, s.font) : nullptr;
    }
    ~MeasuringDc()
    {
        // The old font goes back before the DC is released, so that the field's font is not left
        // selected in it.
        if (m_old)
            SelectObject(m_dc, m_old);
        ReleaseDC(nullptr, m_dc);
    }
    // A copy would release the same DC a second time.
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    // Lets a temporary be passed straight to a GDI call; it lives until the end of that full
    // expression, so the DC outlasts the call.
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

int LineHeight(const EditState& s)
{
    SIZE size{0, 0};
    GetTextExtentPoint32A(MeasuringDc(s), "Ay", 2, &size);
    // Never below 1, because CharFromPoint and ScrollCaret divide by it.
    return std::max<int>(1, size.cy);
}

// The line's offsets (see LineOffsets), all measured in one pass; valid until the next call.
const std::vector<int>& Offsets(HWND hwnd, const EditState& s, const Line& line)
{
    LineOffsets& m = s.measured;
    const bool masked = Masked(hwnd);
    // The line is compared by its range, not by its content. An edit can leave the range as it
    // was, so whoever changes the text must clear valid, as Changed does.
    if (m.valid && m.line.start == line.start && m.line.end == line.end && m.font == s.font && m.masked == masked &&
        m.passwordChar == s.passwordChar)
        return m.offsets;
    const std::string part = s.text.substr(line.start, line.end - line.start);
    const std::string shown = Shown(hwnd, s, part);
    std::vector<int> through(shown.size());
    // Entry k receives the width of the shown text up to and including byte k. No maximum width is
    // asked for, so the whole line is measured.
    GetTextExtentExPointA(MeasuringDc(s), shown.data(), static_cast<int>(shown.size()), 0, nullptr, through.data(),
                          nullptr);
    m = LineOffsets{true, line, s.font, masked, s.passwordChar, std::vector<int>(part.size() + 1, 0)};
    size_t before = 0;  // bytes shown before the character
    // A character starts where the bytes shown before it end. If "a" is 7 wide and a two-byte
    // character after it 8, the offsets become {0, 7, 7, 15}. The pass at the end of the line
    // fills the extra entry and leaves the loop.
    for (size_t i = 0;;) {
        const int offset = before == 0 ? 0 : through[before - 1];
        if (i >= part.size()) {
            m.offsets[i] = offset;
            break;
        }
        const size_t next = NextChar(part, i);
        // The bytes within a character share its offset.
        std::fill(m.offsets.begin() + static_cast<ptrdiff_t>(i), m.offsets.begin() + static_cast<ptrdiff_t>(next),
                  offset);
        // The step through the measured bytes: a masked character was shown as one byte, any other
        // as its own bytes.
        before += masked ? 1 : next - i;
        i = next;
    }
    return m.offsets;
}

// The part of a line worth drawing in a field `width` wide when the line starts at
// `left`: a long line is not drawn whole. A few characters more on each side keep the
// shaping of those in sight; a line whose characters do not all run left to right is
// drawn whole.
std::pair<size_t, size_t> DrawnPart(const std::string& text, const Line& line, const std::vector<int>& offsets,
                                    int left, int width)
{
    // The binary searches below need offsets in ascending order.
    if (!std::is_sorted(offsets.begin(), offsets.end()))
        return {line.start, line.end};
    constexpr int kContext = 8;
    // The character under the left edge, and the first past the right.
    const auto beyondLeft = static_cast<size_t>(std::upper_bound(offsets.begin(), offsets.end(), -left) - offsets.begin());
    // With offsets {0, 10, 20, 30, 40}, left -15 and width 20, the search for 15 stops at index 2,
    // so the character at 1 lies under the edge. The bytes of one character share an offset and
    // the search ends past the last of them, which is why the result needs Snap. If even the
    // line's start is to the right of the edge, the index stays 0 and does not wrap.
    size_t from = Snap(text, line.start + (beyondLeft > 0 ? beyondLeft - 1 : 0));
    size_t to = line.start + static_cast<size_t>(std::lower_bound(offsets.begin(), offsets.end(), width - left) -
                                                 offsets.begin());
    // When the whole line ends before the right edge, the search runs past the last offset and
    // would give a position beyond the line.
    to = std::min(line.end, to);
    // Widens by whole characters. PrevChar and NextChar know nothing of lines, so the bounds keep
    // them from crossing a line break.
    for (int i = 0; i < kContext; ++i) {
        from = std::max(line.start, PrevChar(text, from));
        to = std::min(line.end, NextChar(text, to));
    }
    return {from, to};
}

// The position's x in the client area, negative when it is scrolled out to the left. With a margin
// of 2, a scroll of 30 and an offset of 50 it is 22.
int XInLine(HWND hwnd, const EditState& s, const Line& line, size_t pos)
{
    return s.leftMargin - s.scrollX + Offsets(hwnd, s, line)[Column(line, pos)];
}

POINT PosFromChar(HWND hwnd, const EditState& s, size_t pos)
{
    const std::vector<Line> lines = Lines(s.text, Multi(hwnd));
    const size_t line = LineOf(lines, pos);
    return POINT{XInLine(hwnd, s, lines[line], pos), (static_cast<int>(line) - s.firstLine) * LineHeight(s)};
}

// The character boundary nearest to x.
size_t CharInLine(HWND hwnd, const EditState& s, const Line& line, int x)
{
    const std::vector<int>& offsets = Offsets(hwnd, s, line);
    // Undoes the shift that XInLine adds, which gives x as a distance from the line's left edge.
    const int at = x - s.leftMargin + s.scrollX;
    size_t best = line.start;
    int bestDistance = std::abs(offsets[0] - at);
    // Looks at every boundary of the line, since offsets need not ascend in text that runs right
    // to left. On a tie the earlier boundary stays. For offsets {0, 10, 20} and a distance of 14
    // the choice is the boundary at 10.
    for (size_t i = line.start; i < line.end;) {
        i = NextChar(s.text, i);
        const int distance = std::abs(offsets[Column(line, i)] - at);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

size_t CharFromPoint(HWND hwnd, const EditState& s, POINT p)
{
    const std::vector<Line> lines = Lines(s.text, Multi(hwnd));
    // A y above the field counts as one row up. Division alone would not do, as -5 / 16 is 0 in
    // C++. During a drag this lets the selection reach lines above the visible ones, and the clamp
    // keeps the row within the text.
    const int row = s.firstLine + (p.y < 0 ? -1 : p.y / LineHeight(s));
    const size_t line = static_cast<size_t>(std::clamp(row, 0, static_cast<int>(lines.size()) - 1));
    return CharInLine(hwnd, s, lines[line], p.x);
}

void ScrollCaret(HWND hwnd, EditState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const std::vector<Line> lines = Lines(s.text, Multi(hwnd));
    const size_t line = LineOf(lines, s.caret);
    const int textWidth = std::max(1, static_cast<int>(rc.right - rc.left) - s.leftMargin - s.rightMargin);
    // Taking out the scroll and the margin leaves the caret's distance from the line's start,
    // which does not depend on the present scroll.
    const int x = XInLine(hwnd, s, lines[line], s.caret) + s.scrollX - s.leftMargin;
    // Scrolls a quarter of the width further than needed, so that the next few characters do not
    // scroll again. With a width of 100 and the caret at 130, scrollX becomes 55 and the caret
    // shows at 75. Back at 40, it becomes 15 and the caret shows at 25.
    if (x - s.scrollX > textWidth)
        s.scrollX = x - textWidth + textWidth / 4;
    if (x < s.scrollX)
        s.scrollX = std::max(0, x - textWidth / 4);
    if (Multi(hwnd)) {
        const int rows = std::max(1, static_cast<int>(rc.bottom - rc.top) / LineHeight(s));
        const int at = static_cast<int>(line);
        if (at < s.firstLine)
            s.firstLine = at;
        else if (at >= s.firstLine + rows)
            s.firstLine = at - rows + 1;
    }
}

void Notify(HWND hwnd, WORD code) { NotifyParent(hwnd, code); }

// The order matters. The old measurement goes first, because ScrollCaret measures the new text.
// Calling DefWindowProcA directly stores the window's text without coming back through EditProc's
// WM_SETTEXT. The parent is told last: it handles the notifications before they return, and by
// then text, caret and window text agree.
void Changed(HWND hwnd, EditState& s, bool notify)
{
    s.measured.valid = false;
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
    ScrollCaret(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (notify) {
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
    }
}

// Replaces the selection. Typing and pasting (byUser) keep to the limit and the field's
// character rules; the caller's text goes in as it is.
void Replace(HWND hwnd, EditState& s, std::string with, bool byUser, bool undoable)
{
    // A single-line field takes only what comes before the first line break: "ab\r\ncd" goes in as
    // "ab". This holds for the caller's text too.
    if (!Multi(hwnd)) {
        const size_t lineBreak = with.find_first_of("\r\n");
        if (lineBreak != std::string::npos)
            with.resize(lineBreak);
    }
    if (byUser) {
        const DWORD style = Style(hwnd);
        // Done before the room is checked, because a change of case can change the number of
        // bytes.
        if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
            const QString q = QString::fromStdString(with);
            with = ((style & ES_UPPERCASE) ? q.toUpper() : q.toLower()).toStdString();
        }
        // The selection is about to go, so its bytes count as free: a limit of 10 with 8 bytes of
        // text, 3 of them selected, leaves room for 5. The inner minimum gives 0 instead of
        // wrapping when the text already exceeds the limit.
        const size_t room = s.limit - std::min(s.limit, s.text.size() - (s.SelMax() - s.SelMin()));
        // What does not fit is refused whole: a cut paste would pass for the whole text.
        if (with.size() > room) {
            Notify(hwnd, EN_MAXTEXT);
            return;
        }
    }
    // Nothing to insert and nothing to remove: no undo step is spent and the parent hears nothing.
    // Backspace at the start of the text and Delete at its end finish here.
    if (with.empty() && s.SelMin() == s.SelMax())
        return;
    if (undoable) {
        s.undoText = s.text;
        s.undoAnchor = s.anchor;
        s.undoCaret = s.caret;
        s.canUndo = true;
    }
    // Taken before the text changes, since the new caret is worked out from it. Afterwards the
    // caret stands behind the inserted text with nothing selected.
    const size_t from = s.SelMin();
    s.text.replace(from, s.SelMax() - from, with);
    s.anchor = s.caret = from + with.size();
    s.modified = true;
    Changed(hwnd, s, true);
}

// Does nothing without a selection or when the field has the password style. These tests come
// before OpenClipboard, so once it has opened, the path to CloseClipboard is a single one.
void Copy(HWND hwnd, const EditState& s)
{
    if (s.SelMin() == s.SelMax() || (Style(hwnd) & ES_PASSWORD) || !OpenClipboard(hwnd))
        return;
    const std::string part = s.text.substr(s.SelMin(), s.SelMax() - s.SelMin());
    EmptyClipboard();
    // One byte more for the terminating zero that CF_TEXT requires; the block must be movable for
    // SetClipboardData.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, part.size() + 1);
    if (block) {
        std::memcpy(GlobalLock(block), part.c_str(), part.size() + 1);
        GlobalUnlock(block);
        // After success the block belongs to the system and must not be freed here; after a
        // failure it is still ours.
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
}

// Takes a copy of the text and closes the clipboard before Replace runs, because Replace notifies
// the parent, whose handlers may want the clipboard themselves. The copy ends at the first zero
// byte or at the block's size, whichever comes first.
void Paste(HWND hwnd, EditState& s)
{
    if (ReadOnly(hwnd) || !IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(hwnd))
        return;
    std::string text;
    if (const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT)))
        if (const auto* bytes = static_cast<const char*>(GlobalLock(block)))
            text.assign(bytes, strnlen(bytes, GlobalSize(block)));
    CloseClipboard();
    Replace(hwnd, s, text, true, true);
}

// Since the two states are swapped, a second undo brings the edit back, and canUndo stays set.
void Undo(HWND hwnd, EditState& s)
{
    if (!s.canUndo || ReadOnly(hwnd))
        return;
    std::swap(s.text, s.undoText);
    std::swap(s.anchor, s.undoAnchor);
    std::swap(s.caret, s.undoCaret);
    s.modified = true;
    Changed(hwnd, s, true);
}

// The common path of keyboard and mouse moves. With extend the anchor stays and the selection
// grows or shrinks; without it the anchor follows and the selection is gone.
void MoveCaret(HWND hwnd, EditState& s, size_t to, bool extend)
{
    s.caret = Snap(s.text, to);
    if (!extend)
        s.anchor = s.caret;
    ScrollCaret(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void KeyDown(HWND hwnd, EditState& s, WPARAM key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const std::vector<Line> lines = Lines(s.text, Multi(hwnd));
    const size_t line = LineOf(lines, s.caret);
    const bool collapsed = s.anchor == s.caret;
    switch (key) {
    // Without Shift, an arrow on a selection goes to its edge and not one character on: with 2 to
    // 5 selected, Left gives 2 and Right gives 5. Ctrl takes precedence and moves by words from
    // the caret.
    case VK_LEFT:
        MoveCaret(hwnd, s,
                  ctrl                       ? WordLeft(s.text, s.caret)
                  : (!collapsed && !shift)   ? s.SelMin()
                                             : PrevChar(s.text, s.caret),
                  shift);
        break;
    case VK_RIGHT:
        MoveCaret(hwnd, s,
                  ctrl                       ? WordRight(s.text, s.caret)
                  : (!collapsed && !shift)   ? s.SelMax()
                                             : NextChar(s.text, s.caret),
                  shift);
        break;
    case VK_HOME: MoveCaret(hwnd, s, ctrl ? 0 : lines[line].start, shift); break;
    case VK_END: MoveCaret(hwnd, s, ctrl ? s.text.size() : lines[line].end, shift); break;
    case VK_UP:
    case VK_DOWN: {
        // In a single-line field Up and Down act as Left and Right.
        if (!Multi(hwnd)) {
            KeyDown(hwnd, s, key == VK_UP ? VK_LEFT : VK_RIGHT);
            break;
        }
        const size_t target = key == VK_UP ? (line == 0 ? 0 : line - 1) : std::min(line + 1, lines.size() - 1);
        // Looks for the boundary nearest the caret's present x. That x is worked out anew on each
        // press, so passing through a short line loses the column the caret came from.
        MoveCaret(hwnd, s, CharInLine(hwnd, s, lines[target], XInLine(hwnd, s, lines[line], s.caret)), shift);
        break;
    }
    case VK_DELETE:
        if (ReadOnly(hwnd))
            break;
        if (shift) {
            Copy(hwnd, s);
        } else if (collapsed) {
            // Selects the next character so that Replace removes it. At the end of the text the
            // selection stays empty and Replace does nothing.
            s.caret = NextChar(s.text, s.caret);
        }
        Replace(hwnd, s, "", false, true);
        break;
    case VK_INSERT:
        if (ctrl)
            Copy(hwnd, s);
        else if (shift)
            Paste(hwnd, s);
        break;
    default:
        // Letters count here only together with Ctrl. The control characters these combinations
        // also send as WM_CHAR are below 0x20, and Char drops them.
        if (!ctrl)
            break;
        switch (key) {
        case 'A': s.anchor = 0; MoveCaret(hwnd, s, s.text.size(), true); break;
        case 'C': Copy(hwnd, s); break;
        case 'X':
            // Copy refuses password fields, so cutting must as well, or the text would be removed
            // without reaching the clipboard.
            if (!ReadOnly(hwnd) && !(Style(hwnd) & ES_PASSWORD)) {
                Copy(hwnd, s);
                Replace(hwnd, s, "", false, true);
            }
            break;
        case 'V': Paste(hwnd, s); break;
        case 'Z': Undo(hwnd, s); break;
        default: break;
        }
    }
}

// U+00E9 gives C3 A9: its upper bits, 3, go into the first byte and the lower six, 29 in hex, into
// the second. Values from 0x110000 up give an empty string.
std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

void Char(HWND hwnd, EditState& s, char32_t c)
{
    if (ReadOnly(hwnd))
        return;
    // Selects the character before the caret and lets Replace remove it; because PrevChar takes CR
    // LF as one, a single press joins two lines.
    if (c == VK_BACK) {
        if (s.anchor == s.caret)
            s.caret = PrevChar(s.text, s.caret);
        Replace(hwnd, s, "", false, true);
        return;
    }
    // Enter goes in as CR LF and so uses two bytes of the limit. A single-line field ignores it.
    if (c == '\r') {
        if (Multi(hwnd))
            Replace(hwnd, s, "\r\n", true, true);
        return;
    }
    // Characters beyond the first plane may come as two halves.
    if (c >= 0xD800 && c < 0xDC00) {
        s.highSurrogate = c;
        return;
    }
    if (c >= 0xDC00 && c < 0xE000) {
        // A second half with no first half waiting is dropped.
        if (!s.highSurrogate)
            return;
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
        // U+1F600.
        c = 0x10000 + ((s.highSurrogate - 0xD800) << 10) + (c - 0xDC00);
    }
    s.highSurrogate = 0;
    // Control characters, Tab among them, are not inserted.
    if (c < 0x20 || c == 0x7F)
        return;
    if ((Style(hwnd) & ES_NUMBER) && (c < '0' || c > '9'))
        return;
    Replace(hwnd, s, Utf8(c), true, true);
}

void Paint(HWND hwnd, EditState& s)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const HGDIOBJ oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
    const bool grey = ReadOnly(hwnd) || !IsWindowEnabled(hwnd);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    HBRUSH background = GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW);
    // The parent may set the text colour in the DC while it handles this message and may return
    // its own brush; a null answer keeps the system one. Read-only and disabled fields ask as
    // static controls do.
    if (const HWND parent = GetParent(hwnd))
        if (const auto brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                                     reinterpret_cast<WPARAM>(dc),
                                                                     reinterpret_cast<LPARAM>(hwnd))))
            background = brush;
    FillRect(dc, &rc, background);
    SetBkMode(dc, TRANSPARENT);
    // Read after the parent has had its say, so that its colour can be put back after a selection
    // has been drawn.
    const COLORREF textColor = GetTextColor(dc);
    const int height = LineHeight(s);
    const std::vector<Line> lines = Lines(s.text, Multi(hwnd));
    const bool showSelection = s.focused || (Style(hwnd) & ES_NOHIDESEL);
    for (size_t i = static_cast<size_t>(std::max(0, s.firstLine)); i < lines.size(); ++i) {
        const int y = (static_cast<int>(i) - s.firstLine) * height;
        if (y >= rc.bottom)
            break;
        const Line& line = lines[i];
        // The reference points into the state's one measured line, so no other line may be
        // measured before this pass of the loop is done.
        const std::vector<int>& offsets = Offsets(hwnd, s, line);
        const int left = s.leftMargin - s.scrollX;
        const auto x = [&](size_t pos) { return left + offsets[Column(line, pos)]; };
        const auto [first, last] = DrawnPart(s.text, line, offsets, left, static_cast<int>(rc.right));
        const std::string shown = Shown(hwnd, s, s.text.substr(first, last - first));
        TextOutA(dc, x(first), y, shown.c_str(), static_cast<int>(shown.size()));
        // The caret is a bar one pixel wide, drawn only when nothing is selected. The end counts
        // as inside, so it also shows behind the last character; the next line starts at least one
        // byte later and cannot draw it again.
        if (s.focused && s.anchor == s.caret && s.caret >= line.start && s.caret <= line.end) {
            RECT caret{x(s.caret), y, x(s.caret) + 1, y + height};
            FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
        // Cuts the selection to the drawn part of this line. A selection from 2 to 20 over the
        // fully drawn lines {0, 5} and {7, 12} marks 2 to 5 and 7 to 12; on lines outside it, from
        // is not below to and nothing is marked.
        const size_t from = std::max(s.SelMin(), first);
        const size_t to = std::min(s.SelMax(), last);
        if (showSelection && from < to) {
            // The selected part is painted over the text already drawn, at the x the whole line's
            // offsets give it, so it does not shift.
            RECT mark{x(from), y, x(to), y + height};
            FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            const std::string part = Shown(hwnd, s, s.text.substr(from, to - from));
            TextOutA(dc, x(from), y, part.c_str(), static_cast<int>(part.size()));
            SetTextColor(dc, textColor);
        }
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// The casts to short keep the sign: with the mouse captured, a point left of or above the field is
// negative, and 0xFFFB must be read as -5.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

}  // namespace

// Without a state the default procedure answers. That covers messages before WM_NCCREATE and also
// WM_NCDESTROY, for which ControlStateOf frees the state and returns null.
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditState* state = ControlStateOf<EditState>(hwnd, message);
    if (!state)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    EditState& s = *state;
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        s.text = cs && cs->lpszName ? cs->lpszName : "";
        return 0;
    }
    case WM_SETTEXT:
        s.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        s.anchor = s.caret = 0;
        s.scrollX = 0;
        s.firstLine = 0;
        s.canUndo = false;
        s.modified = false;
        // Only single-line fields tell their parent about text set this way.
        Changed(hwnd, s, !Multi(hwnd));
        return TRUE;
    case EM_GETSEL: {
        const auto from = static_cast<DWORD>(s.SelMin());
        const auto to = static_cast<DWORD>(s.SelMax());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = to;
        // The result has only 16 bits for each end, so larger positions give -1; the values stored
        // through the pointers are complete.
        return (from > 0xFFFF || to > 0xFFFF) ? -1 : MAKELONG(from, to);
    }
    case EM_SETSEL: {
        const auto start = static_cast<INT_PTR>(wParam);
        const auto end = static_cast<INT_PTR>(lParam);
        // A start of -1 drops the selection at the caret. Otherwise a negative value means the end
        // of the text, so 0 and -1 select everything. The view does not scroll; EM_SCROLLCARET
        // does that.
        if (start == -1) {
            s.anchor = s.caret;
        } else {
            const auto clamp = [&](INT_PTR v) {
                return v < 0 ? s.text.size() : Snap(s.text, static_cast<size_t>(v));
            };
            s.anchor = clamp(start);
            s.caret = clamp(end);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case EM_SCROLLCARET:
        ScrollCaret(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_REPLACESEL:
        // Passed as the caller's own text, so neither the limit nor the case styles apply; wParam
        // says whether it can be undone.
        Replace(hwnd, s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", false, wParam != 0);
        return 0;
    // Zero asks for the largest limit. Text already in the field is not shortened.
    case EM_LIMITTEXT: s.limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s.limit);
    case EM_SETMARGINS:
        if (wParam == EC_USEFONTINFO) {
            // A little air beside the text, growing with the font.
            s.leftMargin = s.rightMargin = std::max(1, LineHeight(s) / 6);
        } else {
            // wParam says which margins to set; the left one comes in the low word of lParam and
            // the right one in the high word.
            if (wParam & EC_LEFTMARGIN)
                s.leftMargin = LOWORD(lParam);
            if (wParam & EC_RIGHTMARGIN)
                s.rightMargin = HIWORD(lParam);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETMARGINS: return MAKELONG(s.leftMargin, s.rightMargin);
    case EM_POSFROMCHAR: {
        const size_t index = static_cast<size_t>(wParam);
        // The position just past the last character is valid in a multi-line field but gives -1 in
        // a single-line one.
        if (index > s.text.size() || (!Multi(hwnd) && index >= s.text.size()))
            return -1;
        const POINT p = PosFromChar(hwnd, s, Snap(s.text, index));
        return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
        const size_t pos = CharFromPoint(hwnd, s, PointOf(lParam));
        // The position goes into the low word and its line into the high word, so each keeps 16
        // bits.
        return MAKELONG(pos, LineOf(Lines(s.text, Multi(hwnd)), pos));
    }
    case EM_GETLINECOUNT: return static_cast<LRESULT>(Lines(s.text, Multi(hwnd)).size());
    case EM_LINEFROMCHAR: {
        const size_t pos = static_cast<INT_PTR>(wParam) < 0 ? s.caret : static_cast<size_t>(wParam);
        return static_cast<LRESULT>(LineOf(Lines(s.text, Multi(hwnd)), pos));
    }
    case EM_LINEINDEX: {
        const std::vector<Line> lines = Lines(s.text, Multi(hwnd));
        // A negative number means the line with the caret; a line past the last gives -1.
        const size_t line = static_cast<INT_PTR>(wParam) < 0 ? LineOf(lines, s.caret) : static_cast<size_t>(wParam);
        return line < lines.size() ? static_cast<LRESULT>(lines[line].start) : -1;
    }
    case EM_LINELENGTH: {
        const std::vector<Line> lines = Lines(s.text, Multi(hwnd));
        // wParam is a character position, not a line number; the length returned is that of the
        // line holding it, without the break.
        const size_t pos = static_cast<INT_PTR>(wParam) < 0 ? s.caret : static_cast<size_t>(wParam);
        const Line& line = lines[LineOf(lines, pos)];
        return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_GETLINE: {
        const std::vector<Line> lines = Lines(s.text, Multi(hwnd));
        if (wParam >= lines.size() || !lParam)
            return 0;
        // On entry the first two bytes of the caller's buffer hold its size; they are read before
        // the text overwrites them. No terminating zero is added, so the caller must use the
        // returned count.
        WORD room;
        std::memcpy(&room, reinterpret_cast<void*>(lParam), sizeof room);
        const size_t n = std::min<size_t>(room, lines[wParam].end - lines[wParam].start);
        std::memcpy(reinterpret_cast<char*>(lParam), s.text.data() + lines[wParam].start, n);
        return static_cast<LRESULT>(n);
    }
    case EM_CANUNDO: return s.canUndo;
    case EM_UNDO:
    case WM_UNDO: Undo(hwnd, s); return s.canUndo;
    case EM_EMPTYUNDOBUFFER: s.canUndo = false; return 0;
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
        const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
        SetWindowLongPtrA(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        s.passwordChar = static_cast<char>(wParam);
        const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
        // Zero takes the password style away and shows the text. The mark and the masking are part
        // of what Offsets compares, so the line is measured again without further help.
        SetWindowLongPtrA(hwnd, GWL_STYLE, wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_CUT:
        if (!ReadOnly(hwnd) && !(Style(hwnd) & ES_PASSWORD)) {
            Copy(hwnd, s);
            Replace(hwnd, s, "", false, true);
        }
        return 0;
    case WM_COPY: Copy(hwnd, s); return 0;
    case WM_PASTE: Paste(hwnd, s); return 0;
    case WM_CLEAR:
        if (!ReadOnly(hwnd))
            Replace(hwnd, s, "", false, true);
        return 0;
    case WM_SETFONT:
        // The field only keeps the handle and does not delete the font. Offsets notices the new
        // font by itself.
        s.font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: {
        // Asks the dialog to leave characters and arrow keys to the field. Enter is claimed only
        // by a multi-line field with ES_WANTRETURN; otherwise the dialog may use it for its
        // default button.
        LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | 0x0008;  // DLGC_HASSETSEL
        if (Multi(hwnd) && (Style(hwnd) & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN: KeyDown(hwnd, s, wParam); return 0;
    case WM_CHAR: Char(hwnd, s, static_cast<char32_t>(wParam)); return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // With the capture, moves and the release still arrive when the mouse leaves the field
        // during a drag.
        SetCapture(hwnd);
        s.selecting = true;
        MoveCaret(hwnd, s, CharFromPoint(hwnd, s, PointOf(lParam)), wParam & MK_SHIFT);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.selecting && (wParam & MK_LBUTTON))
            MoveCaret(hwnd, s, CharFromPoint(hwnd, s, PointOf(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (s.selecting) {
            // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back to this
            // procedure.
            s.selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        const size_t at = CharFromPoint(hwnd, s, PointOf(lParam));
        size_t from = at;
        // Spreads from the clicked position to both ends of the word: in "foo bar" a double click
        // at 5 selects 4 to 7. With no word character on either side the selection is empty.
        while (from > 0 && WordChar(s.text[from - 1]))
            --from;
        size_t to = at;
        while (to < s.text.size() && WordChar(s.text[to]))
            ++to;
        s.anchor = from;
        MoveCaret(hwnd, s, to, true);
        return 0;
    }
    // Also ends a drag when another window takes the capture and no button release arrives here.
    case WM_CAPTURECHANGED: s.selecting = false; return 0;
    case WM_SETFOCUS:
        s.focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    // Paint fills the whole client area itself; erasing it first would only make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace quorix::win
