/*
 * Edits a formater: a name, a group head format and a song title format, with a live preview of
 * both formats. Index 0, 1 or 2 stands for these three in the captions, fields and key tables, and
 * the part argument is such an index, 1 or 2. A text change goes through OnFormatChange, which
 * stores the tokens and updates the caption's sample; OnPaint later draws the stored tokens below
 * the field. Scrolling only sets m_dirty, and the timer repaints. Dialog_OnOkay takes the fields
 * over into the strings.
 */
#include "dialogs/FormaterDialog.h"

#include "audio/titles/TitleFormat.h"
#include "dialogs/DialogsServices.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/Controls.h"
#include "runtime/drawing/FontUtils.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/TextMeasure.h"
#include "runtime/RuntimeServices.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <algorithm>

namespace {

constexpr const char* kCaptionKeys[3] = {"QuorixLang.Options.Playlist.FormaterEditor.Group|FormaterName",
                                         "QuorixLang.Options.Playlist.FormaterEditor.Group|GroupheadFormat",
                                         "QuorixLang.Options.Playlist.FormaterEditor.Group|SongtitleFormat"};
constexpr const char* kErrorSection = "QuorixLang.Options.Playlist.FormaterEditor.Error|";

}  // namespace

BEGIN_MESSAGE_MAP(CFormaterDialog, CSkinWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_EN_CHANGE(CFormaterDialog::kGroupHeadId, OnGroupHeadChange)
    ON_EN_CHANGE(CFormaterDialog::kSongTitleId, OnSongTitleChange)
    ON_MESSAGE(WM_SKIN_EDIT_CARETMOVE, OnFieldScrolled)
    ON_COMMAND(CFormaterDialog::kHelpId, OnHelp)
END_MESSAGE_MAP()

CFormaterDialog::CFormaterDialog() = default;

CFormaterDialog::~CFormaterDialog()
{
    // The window is destroyed here, while the controls and fonts it uses still exist as members.
    if (m_hWnd)
        DestroyWindow();
}

void CFormaterDialog::SetStrings(const CString& name, const CString& groupHead, const CString& songTitle)
{
    // Create copies these strings into the fields, so they have to be set before it. Afterwards
    // they change only when Okay accepts the input.
    m_strName = name;
    m_strGroupHead = groupHead;
    m_strSongTitle = songTitle;
}

CString CFormaterDialog::Text(const char* key) const { return GetRuntimeServices().GetLanguageText(key); }

void CFormaterDialog::Create(CWnd* parent)
{
    m_buttonWidth = CSkinButton::GetGranularWidth(100);
    m_buttonHeight = CSkinButton::GetMinHeight(20);
    const int W = m_buttonWidth, H = m_buttonHeight;
    // The window needs its size before the dialog font is created, so this height comes from the
    // default font. W = 100, H = 20 and t0 = 13 give 610 by 366. The layout inside uses
    // m_lineHeight, measured with the dialog font.
    const int t0 = MeasureText("X", nullptr).cy;
    if (!CSkinWnd::Create(std::nullopt, 2 * W + 410, 14 * t0 + H + 164, 1, 1, "FormaterDialog", parent))
        return;
    SetWindowText("Formater");
    CreatePointFontEx(m_dialogFont, 85, "Tahoma", false, false, false);
    m_lineHeight = MeasureText("X", static_cast<HFONT>(m_dialogFont.GetSafeHandle())).cy;
    const int t = m_lineHeight;

    // The sample every preview formats: each tag holds its own field's name.
    m_sample.m_strPath = "/Music/Unknown/Filename.mp3";
    m_sample.m_nFormat = 1;
    m_sample.m_nFlags |= SONGFLAG_LOADED;
    m_sample.m_strTitle = "Title";
    m_sample.m_strArtist = "Artist";
    m_sample.m_strAlbum = "Album";
    m_sample.m_strYear = "Year";
    m_sample.m_strTrack = "Track";
    m_sample.m_strGenre = "Genre";

    GetClientArea(m_client);
    const RECT& c = m_client;
    const int y = c.bottom - H - 5;
    // Okay and Cancel are placed from the right edge with 5 pixels beside each, Help from the
    // left.
    const struct {
        int id;
        const char* key;
        int x;
    } buttons[3] = {{IDOK, "QuorixLang.Options.Playlist.FormaterEditor.Button|Okay", c.right - 2 * W - 10},
                    {IDCANCEL, "QuorixLang.Options.Playlist.FormaterEditor.Button|Cancel", c.right - W - 5},
                    {kHelpId, "QuorixLang.Options.Playlist.FormaterEditor.Button|Help", c.left + 5}};
    for (size_t i = 0; i < 3; ++i)
        m_buttons[i].Create(this, Text(buttons[i].key), buttons[i].x, y, buttons[i].x + W, y + H, CSkinButton::kBitmap,
                            buttons[i].id);

    SkinControlsServices& skin = GetSkinControlsServices();
    // The song title block repeats the group head block 7 * t + 51 pixels lower, which leaves room
    // for the token lines between them. With t = 13 the captions start at 5, 51 and 193, and the
    // fields at 26, 72 and 214.
    const int captionTops[3] = {c.top + 5, c.top + 51, c.top + 7 * t + 102};
    for (size_t i = 0; i < 3; ++i) {
        CSkinStatic& caption = m_captions[i];
        caption.Create(Text(kCaptionKeys[i]), 0, c.left + 5, captionTops[i], c.right - 5, captionTops[i] + 15, this, 0, 85);
        caption.SetColor(0, skin.GetColor(56));
        caption.SetColor(2, skin.GetColor(57));
        caption.SetColor(3, skin.GetColor(58));
    }
    const int fieldTops[3] = {c.top + 26, c.top + 72, c.top + 7 * t + 123};
    const CString* texts[3] = {&m_strName, &m_strGroupHead, &m_strSongTitle};
    const int ids[3] = {kNameId, kGroupHeadId, kSongTitleId};
    // The fields come last because setting their text runs OnFormatChange, which needs the sample,
    // the captions and the first button's position. Each field ends 6 pixels before the right
    // edge: 11 - 17 = -6.
    for (size_t i = 0; i < 3; ++i) {
        const int left = c.left + 11;
        m_fields[i].Create(this, left, fieldTops[i], left + (c.right - c.left) - 17, fieldTops[i] + 14, "", FALSE, TRUE,
                           ids[i]);
        // Set once the window exists, so that the previews fill as the dialog opens.
        m_fields[i].SetText(*texts[i]);
    }
    m_offsetSongTitle = LOWORD(m_fields[2].GetMargins());
    SetTimer(kRefreshTimer, 25, nullptr);
}

int CFormaterDialog::FirstCharOffset(int part) const
{
    const CSkinEdit& field = m_fields[static_cast<size_t>(part)];
    // The position moves left as the field scrolls and can be negative, so token lines drawn from
    // it stay under their characters. For -1 the left margin is used, where text begins in an
    // unscrolled field.
    const int x = field.PosFromChar(0).x;
    return x == -1 ? LOWORD(field.GetMargins()) : x;
}

void CFormaterDialog::OnFormatChange(int part)
{
    const CString format = m_fields[static_cast<size_t>(part)].GetText();
    (part == 1 ? m_offsetGroupHead : m_offsetSongTitle) = FirstCharOffset(part);
    (part == 1 ? m_tokensGroupHead : m_tokensSongTitle) = TitleFormat_Tokenize(format);
    CString sample;
    // The caption shows its own label followed by the sample song in the new format, so the effect
    // is visible while typing.
    m_sample.TitleFormat_Format(format, sample);
    m_captions[static_cast<size_t>(part)].SetText(Text(kCaptionKeys[part]) + " " + sample);
    m_dirty = false;
    InvalidateTokenLines(part);
}

RECT CFormaterDialog::TokenLinesArea(int part) const
{
    // The text column under the field, down to what stands below it; the
    // caption repaints itself and nothing else changed.
    const RECT field = m_fields[static_cast<size_t>(part)].GetRect();
    // The low word is the left margin and the high word the right one.
    const DWORD margins = m_fields[static_cast<size_t>(part)].GetMargins();
    const int bottom = part == 1 ? m_captions[2].GetRect().top : m_buttons[0].GetRect().top;
    return RECT{field.left + LOWORD(margins), field.bottom, field.right - HIWORD(margins), bottom};
}

void CFormaterDialog::InvalidateTokenLines(int part)
{
    const RECT area = TokenLinesArea(part);
    // No erase is asked for, since OnPaint draws the whole background itself.
    InvalidateRect(&area, FALSE);
}

LRESULT CFormaterDialog::OnFieldScrolled(WPARAM wParam, LPARAM)
{
    const int id = static_cast<int>(wParam);
    // The name field has no token lines, so its scrolling is ignored.
    if (id != kGroupHeadId && id != kSongTitleId)
        return 0;
    const int part = id == kGroupHeadId ? 1 : 2;
    (part == 1 ? m_offsetGroupHead : m_offsetSongTitle) = FirstCharOffset(part);
    // The repaint is left to the timer: several scroll messages within one 25 ms tick cost a
    // single repaint.
    m_dirty = true;
    return 0;
}

void CFormaterDialog::OnTimer(UINT_PTR id)
{
    if (id != kRefreshTimer || !m_dirty)
        return;
    m_dirty = false;
    InvalidateTokenLines(1);
    InvalidateTokenLines(2);
}

void CFormaterDialog::OnHelp() { GetDialogsServices().ShowHelp("::/html/GroupingFormater.html"); }

void CFormaterDialog::Dialog_OnOkay()
{
    const CString name = m_fields[0].GetText();
    const CString groupHead = m_fields[1].GetText();
    const CString songTitle = m_fields[2].GetText();
    // Puts the problem in place of %VALUE in the translated message. The missing-field messages
    // pass an empty one.
    auto refuse = [this](const char* key, const CString& problem) {
        CString text = Text((CString(kErrorSection) + key).GetString());
        text.Replace("%VALUE", problem);
        SkinMessageBoxText_Error(text);
    };
    CString error;
    // Checks run from top to bottom and only the first failure is shown. Empty fields are reported
    // before any syntax error, and a refusal leaves the dialog open with the stored strings
    // unchanged.
    if (name.IsEmpty())
        refuse("FormaterName.Missing", "");
    else if (groupHead.IsEmpty())
        refuse("GroupheadFormat.Missing", "");
    else if (songTitle.IsEmpty())
        refuse("SongtitleFormat.Missing", "");
    else if (!TitleFormat_CheckSyntax(groupHead, &error))
        refuse("GroupheadFormat.Invalid", error);
    else if (!TitleFormat_CheckSyntax(songTitle, &error))
        refuse("SongtitleFormat.Invalid", error);
    else {
        SetStrings(name, groupHead, songTitle);
        CSkinWnd::Dialog_OnOkay();
    }
}

void CFormaterDialog::DrawTokenLine(CDC* dc, const CString& tokens, int offset, int y) const
{
    const RECT& c = m_client;
    const int line = MeasureTextOnDC("X", dc->m_hDC).cy;
    RECT r{c.left + offset + 11, c.top + y, 0, 0};
    // The right edge lies at least 44 pixels beyond the client area, even for a scrolled field: an
    // offset of -20 adds 23 to the width. The ellipsis therefore can't appear in the visible part
    // of the first piece.
    r.right = r.left + (c.right - c.left) + 30 + std::max(0, 3 - offset);
    r.bottom = r.top + line;
    CString pending;
    // Draws the collected text on the current line, moves right by its width, then changes line by
    // down. The line changes even when nothing was collected, so repeated control bytes go several
    // lines deep.
    auto draw = [&](int down) {
        if (!pending.IsEmpty()) {
            RECT target = r;
            ::DrawTextA(dc->m_hDC, pending, -1, &target,
                        DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS);
            const int width = MeasureTextOnDC(pending, dc->m_hDC).cx;
            r.left += width;
            r.right += width;
        }
        r.top += down * line;
        r.bottom += down * line;
        pending.Empty();
    };
    // Byte 1 goes a line down and byte 2 a line up; other bytes are text. For A, 1, B, 2, C the B
    // stands one line lower, just right of A, and C is back on the first line, right of B.
    for (int i = 0; i < tokens.GetLength(); ++i) {
        const char byte = tokens[i];
        if (byte == 1)
            draw(1);
        else if (byte == 2)
            draw(-1);
        else
            pending += byte;
    }
    // Text after the last control byte is still waiting and is drawn here.
    draw(0);
}

void CFormaterDialog::OnPaint()
{
    CPaintDC paint(this);
    AFMemoryDC dc(&paint);
    PaintSkin(&dc);
    SkinControlsServices& skin = GetSkinControlsServices();
    dc.SetBkMode(TRANSPARENT);
    CFont* previous = dc.SelectObject(&m_dialogFont);
    dc.SetTextColor(skin.GetColor(55));
    const int t = m_lineHeight;
    // Both heights are 20 pixels below the top of their field, 72 and 7 * t + 123.
    DrawTokenLine(&dc, m_tokensGroupHead, m_offsetGroupHead, 92);
    DrawTokenLine(&dc, m_tokensSongTitle, m_offsetSongTitle, 7 * t + 143);
    // What of the token lines lies beside the fields' text column is covered.
    const RECT field = m_fields[0].GetRect();
    const DWORD margins = m_fields[0].GetMargins();
    const RECT& c = m_client;
    const COLORREF page = skin.GetColor(50);
    // The three fields share the same left edge and width, so the first one gives the strips for
    // all. The strips also run over the field frames, which is why the frames are drawn after
    // them.
    FillSolidRect(dc.m_hDC, RECT{c.left, c.top, field.left + LOWORD(margins), c.bottom}, page);
    FillSolidRect(dc.m_hDC, RECT{field.right - HIWORD(margins), c.top, c.right, c.bottom}, page);
    for (const CSkinEdit& edit : m_fields)
        edit.DrawFrame(dc.m_hDC);
    // The old font goes back in before dc is destroyed, so that m_dialogFont is not left selected
    // in it.
    dc.SelectObject(previous);
}
