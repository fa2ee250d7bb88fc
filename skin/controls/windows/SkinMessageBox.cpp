/*
 * Builds a modal box around a message: the text is measured first, the window is sized to hold it
 * and a row of buttons, and then both are placed inside. The constructor does all of this, so the
 * caller only has to run DoModal. The result is a button id, which arrives by one of two ways: a
 * click comes as a command, while keys go through m_focus, which keeps its own id for each button.
 */
#include "skin/controls/windows/SkinMessageBox.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/Window.h"
#include "runtime/drawing/TextMeasure.h"
#include "runtime/drawing/TextWrap.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/StringUtils.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>

namespace {

struct ButtonSpec {
    const char* caption;
    int id;
};

// Has to agree with the rows in PlaceButtons(), as the box's width is reckoned from this count.
int ButtonCount(int type)
{
    switch (type) {
    case 0: return 1;
    case 1:
    case 4:
    case 5: return 2;
    default: return 3;
    }
}

// The widest a box's text may be: the box stays well inside the screen.
int TextRoom()
{
    // A failed call leaves the rectangle at zero, and the minimum of 200 applies. A work area 1920
    // wide gives 1440.
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return std::max(200, static_cast<int>(work.right - work.left) * 3 / 4);
}

// Every line wider than the room (a long path, say) wrapped, at its blanks
// or within a word; lines with a region of their own are left as they are.
CString WrapLines(const CString& text, int room, HFONT font)
{
    CString source = text;
    // Line feeds and <br> become one kind of break, so a single split finds every line. The result
    // is joined with <br> again.
    source.Replace("\n", "<br>");
    CStringArray lines;
    if (!SplitString(lines, source, "<br>", false))
        return text;
    CString wrapped;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        const CString& line = lines[i];
        const bool region = line.Find("<tool=") >= 0 || line.Find("<path=") >= 0;
        wrapped += (i > 0 ? "<br>" : "");
        wrapped += !region && MeasureText(line, font).cx > room ? WrapText(line, room, font, false, false, 0) : line;
    }
    return wrapped;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinMessageBox, CSkinWnd)
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_COMMAND_RANGE(3, 9, OnButton)
END_MESSAGE_MAP()

CSkinMessageBox::CSkinMessageBox(CWnd* owner, const CString& text, int buttonType, int kind)
    : m_text(text), m_buttonType(buttonType), m_kind(kind)
{
    Build(owner);
}

// The order matters: the text control gives the size, the size makes the window, and only then can
// the text move into it and the buttons be created.
void CSkinMessageBox::Build(CWnd* owner)
{
    SkinControlsServices& skin = GetSkinControlsServices();
    // The text is laid out before the box exists, so the box can be sized to it.
    m_textCtrl.CreateMarkup(m_text, -100, -100, 0, 0, AfxGetMainWnd(), 85);
    m_textCtrl.SetColor(0, skin.GetColor(55));
    m_textCtrl.SetColor(1, skin.GetColor(50));
    if (const int room = TextRoom(); m_textCtrl.GetTextSize().cx > room) {
        // m_text keeps the wrapped form, because the control may have to be created again from it
        // below.
        m_text = WrapLines(m_text, room, m_textCtrl.GetTextFont().GetFont());
        m_textCtrl.SetText(m_text);
    }

    const int bw = CSkinButton::GetGranularWidth(100);
    const int bh = CSkinButton::GetMinHeight(20);
    const SIZE textSize = m_textCtrl.GetTextSize();
    const int n = ButtonCount(m_buttonType);
    // Leaves 10 pixels on either side of the text, or 5 round each button: three buttons of 100
    // need 105 * 3 + 5 = 320. The 30 in the height covers 10 above the text, 15 between text and
    // buttons and 5 below them.
    const int clientWidth = std::max(static_cast<int>(textSize.cx) + 20, (bw + 5) * n + 5);
    const int clientHeight = static_cast<int>(textSize.cy) + bh + 30;
    // On failure there is no window, and DoModal() then returns -1.
    if (!Create(std::nullopt, clientWidth, clientHeight, 1, 0, "SkinMessageBox", owner))
        return;
    SetWindowText("Quorix v0.1.1.2");

    RECT area{};
    GetClientArea(area);
    if (m_textCtrl.IsCreated())
        m_textCtrl.SetParent(this);
    else
        m_textCtrl.CreateMarkup(m_text, 0, 0, 0, 0, this, 85);
    m_textCtrl.SetWindowRect(area.left + 10, area.top + 10, textSize.cx, textSize.cy);
    PlaceButtons(bw, bh);
    CenterWindow();

    // Indexed by kind; kind 0 and kinds out of range stay silent.
    static const UINT kSounds[] = {0, MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK};
    if (m_kind >= 1 && m_kind <= 4)
        ::MessageBeep(kSounds[m_kind]);
}

void CSkinMessageBox::PlaceButtons(int bw, int bh)
{
    RECT area{};
    GetClientArea(area);
    const int top = area.bottom - bh - 5;
    // c is half the width and l the left edge, so l + c is the middle. For three buttons of 100 in
    // a width of 320, starting at 0, the places are 5, 110 and 215.
    const int l = area.left, c = (area.right - area.left) / 2;
    std::vector<std::pair<ButtonSpec, int>> row;  // caption and id, x
    switch (m_buttonType) {
    case 0: row = {{{"Okay", IDOK}, l + c - bw / 2}}; break;
    case 1: row = {{{"Okay", IDOK}, l + c - bw - 2}, {{"Cancel", IDCANCEL}, l + c + 3}}; break;
    case 2:
        row = {{{"Abort", IDABORT}, l + c - bw / 2 - bw - 5},
               {{"Retry", IDRETRY}, l + c - bw / 2},
               {{"Cancel", IDCANCEL}, l + c + bw / 2 + 5}};
        break;
    case 3:
        row = {{{"Yes", IDYES}, l + c - bw / 2 - bw - 5},
               {{"No", IDNO}, l + c - bw / 2},
               {{"Cancel", IDCANCEL}, l + c + bw / 2 + 5}};
        break;
    case 4: row = {{{"Yes", IDYES}, l + c - bw - 2}, {{"No", IDNO}, l + c + 3}}; break;
    case 5: row = {{{"Retry", IDRETRY}, l + c - bw - 5}, {{"Cancel", IDCANCEL}, l + c + 5}}; break;
    default: return;
    }
    // The entries point into m_buttons, a member array, so the addresses hold as long as the box
    // does.
    std::vector<SkinButtonFocus::Entry> focus;
    for (size_t i = 0; i < row.size(); ++i) {
        const auto& [button, x] = row[i];
        m_buttons[i].Create(this, button.caption, x, top, x + bw, top + bh, CSkinButton::kBitmap, button.id);
        // The third button of Abort, Retry, Cancel is Cancel (id 2), but the focus answers it as Ignore.
        focus.push_back({&m_buttons[i], m_buttonType == MB_ABORTRETRYIGNORE && i == 2 ? IDIGNORE : button.id});
    }
    m_focus.SetRow(std::move(focus));
}

// Serves ids 3 to 9. IDOK and IDCANCEL lie below that range and go through the command entries of
// CSkinWnd.
void CSkinMessageBox::OnButton(UINT id)
{
    UpdateData(TRUE);
    EndDialog(static_cast<int>(id));
}

void CSkinMessageBox::Dialog_OnOkay() { OnEnterKiller(); }

// Ends the box with the focused button's id instead of a plain IDOK. With no focused button the id
// is negative and the box stays open.
void CSkinMessageBox::OnEnterKiller()
{
    DumpContext::Log(GDumpContext, "CSkinMessageBox::OnEnterKiller()");
    if (const int id = m_focus.GetFocusedId(); id >= 0)
        EndDialog(id);
}

BOOL CSkinMessageBox::PreTranslateMessage(MSG* msg)
{
    // The focus row sees each message before the base class does. A key it takes goes no further,
    // even when it only moves the focus and pressed stays at -1.
    if (int pressed = -1; m_focus.TakeKey(m_hWnd, *msg, pressed)) {
        if (pressed >= 0)
            EndDialog(pressed);
        return TRUE;
    }
    return CSkinWnd::PreTranslateMessage(msg);
}

void CSkinMessageBox::OnPaint()
{
    CPaintDC paint(this);
    // Declared after paint and so destroyed before it, while the paint DC it was built on still
    // exists.
    AFMemoryDC dc(&paint);
    PaintSkin(&dc);
}
