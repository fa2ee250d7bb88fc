/*
 * Measures, lays out and draws text for a device context. Bytes are decoded to UTF-16, then
 * measured and painted in one of two ways chosen by IsSimpleText: from the font's glyph cache,
 * under its mutex, or through Qt's shaper. Measuring and drawing must make the same choice, or
 * alignment and ellipses would not match the painted text. ExtTextOutA places a single line and
 * DrawTextA splits, wraps and shortens text into Runs; both end in DrawRun, or in RecordRun while
 * a path is open.
 */
#include "platform/win32/gdi/Text.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiFont.h"
#include "platform/win32/gdi/GdiPaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cstring>
#include <vector>

using namespace quorix::gdi;

namespace {

// A negative count means the text ends at its NUL; otherwise exactly c bytes are decoded, and a
// multi-byte character cut by the count is decoded as invalid.
QString Decode(LPCSTR text, int c)
{
    if (!text)
        return {};
    const qsizetype n = c < 0 ? static_cast<qsizetype>(std::strlen(text)) : c;
    return QString::fromUtf8(text, n);
}

// Symbol fonts are addressed by byte codes; their glyphs are drawn as the Unicode
// characters they show: the Greek letters of Symbol and the arrows of Wingdings.
QString ForFace(const FontObject& font, LPCSTR text, int c)
{
    const QByteArray face = QByteArray(font.logFont.lfFaceName).toLower();
    if (face != "symbol" && face != "wingdings")
        return Decode(text, c);
    const qsizetype n = c < 0 ? static_cast<qsizetype>(std::strlen(text)) : c;
    // Latin-1 turns each byte into one UTF-16 unit, and the replacements below are one unit too.
    // GetTextExtentExPointA relies on this equal length to map bytes to widths.
    QString out = QString::fromLatin1(text, n);
    if (face == "symbol") {
        // Indexed by distance from 'A', so the order is that of the Latin keys: 'C' is entry 2,
        // chi. Both tables need 26 entries of one unit each; characters outside the letters pass
        // unchanged.
        static const char16_t upper[] = u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
        static const char16_t lower[] = u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
        for (QChar& ch : out) {
            if (ch >= 'A' && ch <= 'Z')
                ch = QChar(upper[ch.unicode() - 'A']);
            else if (ch >= 'a' && ch <= 'z')
                ch = QChar(lower[ch.unicode() - 'a']);
        }
    } else {
        for (QChar& ch : out) {
            if (ch.unicode() == 0xE1)
                ch = QChar(0x2191);  // up arrow
            else if (ch.unicode() == 0xE2)
                ch = QChar(0x2193);  // down arrow
        }
    }
    return out;
}

// Simple text is measured glyph by glyph, as it is drawn; other text through Qt's shaper.
int TextWidth(const FontObject& font, const QString& s)
{
    if (!IsSimpleText(s))
        return FontMetrics(font).horizontalAdvance(s);
    std::lock_guard lock(font.glyphs->Mutex());
    return font.glyphs->Width(s);
}

// UTF-8 decoded with the UTF-16 length of the text through each byte's character; a byte
// that starts no valid sequence stands for one replacement character.
QString DecodeMapped(LPCSTR text, int c, std::vector<qsizetype>& unitsThrough)
{
    QString out;
    out.reserve(c);
    unitsThrough.reserve(static_cast<size_t>(c));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < c;) {
        const unsigned char lead = bytes[i];
        // Sequence length by lead byte; 0 marks bytes that cannot start one. C0 and C1 are among
        // them because they could only begin overlong two-byte forms.
        const int length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        // Keeps the payload bits of the lead byte: for C3 the mask is 0x7F >> 2 = 0x1F, leaving 3,
        // and the A9 that follows gives 3 << 6 | 0x29 = 0xE9.
        char32_t code = length <= 1 ? lead : lead & (0x7F >> length);
        bool valid = length > 0 && i + length <= c;
        for (int k = 1; valid && k < length; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's end are not characters.
        valid = valid && !(length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) &&
                !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
        // An invalid sequence uses up only its first byte, so decoding resumes at the next one and
        // a good character after a stray lead byte survives.
        const int taken = valid ? length : 1;
        if (!valid)
            out += QChar(QChar::ReplacementCharacter);
        else if (QChar::requiresSurrogates(code))
            out += QString::fromUcs4(&code, 1);
        else
            out += QChar(static_cast<char16_t>(code));
        unitsThrough.insert(unitsThrough.end(), static_cast<size_t>(taken), out.size());
        i += taken;
    }
    return out;
}

struct Widths {
    std::vector<int> through;  // the width of the text through each UTF-16 unit
    int total = 0;
};

// Measured in one pass. Shaped text is laid out in pieces that end after a space where
// one comes, so that the cost grows with the length rather than its square.
Widths WidthsThrough(const FontObject& font, const QString& text)
{
    Widths result;
    std::vector<int>& widths = result.through;
    widths.resize(static_cast<size_t>(text.size()));
    if (IsSimpleText(text)) {
        std::lock_guard lock(font.glyphs->Mutex());
        int width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Both halves of a pair get the width after the whole character, and a lone surrogate
            // is measured as the replacement character.
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                  : text[i].isSurrogate() ? char32_t{QChar::ReplacementCharacter}
                                                          : text[i].unicode();
            width += font.glyphs->Get(code).advance;
            widths[static_cast<size_t>(i)] = width;
            if (pair)
                widths[static_cast<size_t>(++i)] = width;
        }
        result.total = width;
        return result;
    }
    constexpr qsizetype kPiece = 64, kLongestPiece = 256;
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    int start = 0;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = from + 1;
        // A piece ends after the first space found at 64 units or later, and at 256 units if none
        // comes.
        while (to < text.size() && to - from < kLongestPiece && (to - from < kPiece || text[to - 1] != ' '))
            ++to;
        // A piece cut short of a space keeps a character and its marks together.
        while (to < text.size() && to - from > 1 && to - from == kLongestPiece &&
               (text[to].isLowSurrogate() || text[to].isMark()))
            --to;
        // Laid out left to right in the text's own order, so that each position's x is the
        // width of what comes before it even in text written right to left.
        QTextLayout layout(QChar(0x202D) + text.mid(from, to - from), font.font);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        for (qsizetype i = from; i < to; ++i)
            widths[static_cast<size_t>(i)] = start + qRound(line.cursorToX(static_cast<int>(i - from + 2)));
        // Each piece starts at the rounded end of the one before, so widths continue across
        // pieces.
        start += qRound(line.naturalTextWidth());
        from = to;
    }
    result.total = start;
    return result;
}

// A line ready to draw. The cached width belongs to the text: to change the text, make a new Run,
// as DrawTextA does for ellipses, or the old width stays in use.
struct Run {
    QString text;
    int underline = -1;  // index of the character a prefix "&" underlines
    int width = -1;      // measured once, in pixels
};

int RunWidth(const FontObject& font, Run& run)
{
    if (run.width < 0)
        run.width = TextWidth(font, run.text);
    return run.width;
}

// Draws one line of text with its cell's top-left corner at (x, y) in surface
// coordinates, clipped to clip (surface coordinates, or null).
void DrawRun(const Canvas& c, const FontObject& font, Run& run, int x, int y, const QRect* clip, bool opaque)
{
    // Measured before the glyph mutex is taken below, because TextWidth may lock it as well.
    const int width = RunWidth(font, run);
    const int ascent = font.textMetrics.tmAscent;
    const int height = font.textMetrics.tmHeight;
    const DcState& s = c.dc->state;
    // All painting below is limited to this region, the drawable part cut by the optional clip.
    QRegion area = c.drawable;
    if (clip)
        area &= *clip;
    // The background goes first, so that it lies under the glyphs. 0xF0 is the pattern-only
    // operation, a plain fill with the given colour.
    if (opaque)
        FillArea(c, area & QRect(x, y, width, height), ColorToPixel(s.bkColor), 0xF0);
    if (run.text.isEmpty() || area.isEmpty())
        return;
    const uint32_t color = ColorToPixel(s.textColor);
    const QFontMetrics& fm = FontMetrics(font);
    if (IsSimpleText(run.text)) {
        // Held for the whole loop, since g refers to an entry inside the shared glyph cache.
        std::lock_guard lock(font.glyphs->Mutex());
        int pen = x;
        for (const char32_t ch : run.text.toUcs4()) {
            const Glyph& g = font.glyphs->Get(ch);
            // Glyphs without coverage, such as a space, paint nothing but still advance the pen.
            if (!g.coverage.empty())
                PaintMask(c, Mask{g.coverage.data(), g.width, g.height, g.width},
                          QPoint(pen + g.left, y + ascent + g.top), color, 0xCC, true, area);
            pen += g.advance;
        }
        // Glyphs are kept without lines; the font's lines run under the whole text.
        const int line = std::max(1, fm.lineWidth());
        // Qt gives both line positions as distances from the baseline: the underline lies below it
        // and is added, the strike-out lies above it and is subtracted.
        if (font.logFont.lfUnderline)
            FillArea(c, area & QRect(x, y + ascent + fm.underlinePos(), width, line), color, 0xF0);
        if (font.logFont.lfStrikeOut)
            FillArea(c, area & QRect(x, y + ascent - fm.strikeOutPos(), width, line), color, 0xF0);
    } else {
        // A little margin for glyphs that reach out of their advance.
        const int slack = height / 3 + 2;
        // Only the part that can show is rendered. For a height of 16 the margin is 16 / 3 + 2 = 7
        // pixels on each side.
        const QRect bounds = area.boundingRect() & QRect(x - slack, y - slack, width + 2 * slack, height + 2 * slack);
        if (bounds.isEmpty())
            return;
        const bool antialias = !(font.font.styleStrategy() & QFont::NoAntialias);
        const QImage coverage = RenderCoverage(bounds, antialias, [&](QPainter& p) {
            p.setFont(font.font);
            p.drawText(QPointF(x, y + ascent), run.text);
            // A second pass one pixel to the right thickens the strokes.
            if (font.overstrike)
                p.drawText(QPointF(x + 1, y + ascent), run.text);
        });
        // The row length is passed separately because QImage pads its rows beyond the width.
        PaintMask(c, Mask{coverage.constBits(), coverage.width(), coverage.height(), static_cast<int>(coverage.bytesPerLine())},
                  bounds.topLeft(), color, 0xCC, true, area);
    }
    // Text before the marked unit gives the line's start, and the unit alone its length. The index
    // counts in the text after prefixes were removed.
    if (run.underline >= 0 && run.underline < run.text.size()) {
        const int ux = x + TextWidth(font, run.text.left(run.underline));
        const int uw = TextWidth(font, run.text.mid(run.underline, 1));
        FillArea(c, area & QRect(ux, y + ascent + 1, uw, 1), color, 0xF0);
    }
}

// Text drawn between BeginPath and EndPath adds its glyph outlines to the path.
void RecordRun(DeviceContext& dc, const FontObject& font, const QString& text, int x, int y)
{
    const POINT p = dc.ToDevice(x, y);
    // addText expects the baseline, so the ascent is added to the top-left corner, after the
    // mapping to device coordinates.
    dc.path.addText(QPointF(p.x, p.y + font.textMetrics.tmAscent), font.font, text);
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    DeviceContext* dc = LookupDc(hdc);
    // A null string is accepted only with a count of 0, and then measures 0 wide and one line
    // high.
    if (!dc || !psizl || c < 0 || (!lpString && c > 0))
        return FALSE;
    const FontObject& font = *DcFont(*dc);
    *psizl = SIZE{TextWidth(font, lpString ? ForFace(font, lpString, c) : QString()), font.textMetrics.tmHeight};
    return TRUE;
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit, LPINT lpnDx,
                           LPSIZE lpSize)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || cchString < 0 || (!lpszString && cchString > 0))
        return FALSE;
    const FontObject& font = *DcFont(*dc);
    std::vector<qsizetype> unitsThrough;
    QString text;
    const QByteArray face = QByteArray(font.logFont.lfFaceName).toLower();
    // These faces have one unit per byte, so byte i simply maps to i + 1 units; other text gets
    // its map from DecodeMapped.
    if (face == "symbol" || face == "wingdings") {
        text = ForFace(font, lpszString, cchString);
        for (qsizetype i = 1; i <= text.size(); ++i)
            unitsThrough.push_back(i);
    } else {
        text = DecodeMapped(lpszString, cchString, unitsThrough);
    }
    const Widths widths = WidthsThrough(font, text);
    int fit = 0;
    for (int i = 0; i < cchString; ++i) {
        // Bytes of one character share an extent, so either all of them fit or none does, and a
        // caller cutting the text at lpnFit does not split it.
        const int extent = widths.through[static_cast<size_t>(unitsThrough[static_cast<size_t>(i)] - 1)];
        if (lpnDx)
            lpnDx[i] = extent;
        // Counts only an unbroken start: extents 8, 16, 24 against a maximum of 20 give 2. Once a
        // byte fails, fit stays behind i.
        if (extent <= nMaxExtent && fit == i)
            ++fit;
    }
    if (lpnFit)
        *lpnFit = fit;
    if (lpSize)
        *lpSize = SIZE{widths.total, font.textMetrics.tmHeight};
    return TRUE;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c, const INT* lpDx)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || (!lpString && c > 0))
        return FALSE;
    const FontObject& font = *DcFont(*dc);
    const QString text = lpString ? ForFace(font, lpString, static_cast<int>(c)) : QString();
    DcState& s = dc->state;
    // In this mode the DC's current position replaces the x and y arguments.
    const bool updateCp = s.textAlign & TA_UPDATECP;
    if (updateCp) {
        x = s.position.x;
        y = s.position.y;
    }
    // Character positions: the font's own advances, or the caller's.
    std::vector<int> offsets;
    int width = 0;
    if (lpDx) {
        int i = 0;
        // offsets has one entry per UTF-16 unit so that the drawing loop can index it by text
        // position, while lpDx advances once per character: a surrogate pair takes one entry.
        for (const QChar ch : text) {
            offsets.push_back(width);
            if (!ch.isLowSurrogate())
                width += lpDx[i++];
        }
    } else {
        width = TextWidth(font, text);
    }
    // TA_CENTER includes the bit of TA_RIGHT, so the masked value is compared as a whole.
    const UINT hAlign = s.textAlign & TA_CENTER;
    if (hAlign == TA_RIGHT)
        x -= width;
    else if (hAlign == TA_CENTER)
        x -= width / 2;
    // y becomes the top of the cell, which is what DrawRun and RecordRun expect. TA_BASELINE
    // likewise contains TA_BOTTOM.
    const UINT vAlign = s.textAlign & TA_BASELINE;
    if (vAlign == TA_BASELINE)
        y -= font.textMetrics.tmAscent;
    else if (vAlign == TA_BOTTOM)
        y -= font.textMetrics.tmHeight;
    // x is by now the left edge. Left and centred text leaves the position at its right end;
    // right-aligned text leaves it at its left end, so x = 100 with width 30 moves it to 70.
    if (updateCp)
        s.position.x = hAlign == TA_RIGHT ? x : x + width;

    // While a path is open nothing is painted, neither the rectangle nor the background, and no
    // canvas is needed.
    if (dc->pathOpen) {
        RecordRun(*dc, font, text, x, y);
        return TRUE;
    }
    Canvas canvas;
    if (!OpenCanvas(hdc, canvas))
        return FALSE;
    std::optional<QRect> clip;
    if (lprect) {
        // The rectangle fill precedes the text and happens even when the text is empty.
        const QRect r = canvas.ToSurface(*lprect);
        if (options & ETO_OPAQUE)
            FillArea(canvas, QRegion(r), ColorToPixel(s.bkColor), 0xF0);
        if (options & ETO_CLIPPED)
            clip = r;
    }
    const QPoint at = canvas.ToSurface(x, y);
    const bool opaque = s.bkMode == OPAQUE;
    if (!lpDx) {
        // The known width is passed along so that DrawRun does not measure again.
        Run run{text, -1, width};
        DrawRun(canvas, font, run, at.x(), at.y(), clip ? &*clip : nullptr, opaque);
        return TRUE;
    }
    // With caller advances each character is a run of its own, placed by its offset; a low
    // surrogate is skipped because it was drawn with its high half.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate())
            continue;
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        Run run{text.mid(i, n)};
        DrawRun(canvas, font, run, at.x() + offsets[static_cast<size_t>(i)], at.y(), clip ? &*clip : nullptr, opaque);
    }
    return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    // The sign is tested first because a negative count would become a huge UINT.
    return c >= 0 && ExtTextOutA(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

namespace {

// "&x" underlines x, "&&" is a plain "&"; hide drops the underline.
Run StripPrefix(const QString& text, bool hide)
{
    Run run;
    run.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && !hide)
                run.underline = static_cast<int>(run.text.size());
        }
        run.text += text[i];
    }
    return run;
}

// Replaces each tab by spaces up to the next multiple of tabWidth, measured from the start of the
// line. A tab width of 0 or less leaves the text as it is.
QString ExpandTabs(const QString& text, const FontObject& font, int tabWidth)
{
    if (!text.contains('\t') || tabWidth <= 0)
        return text;
    QString out;
    for (const QChar ch : text) {
        if (ch != '\t') {
            out += ch;
            continue;
        }
        const int x = TextWidth(font, out);
        // Strictly beyond x: at x = 30 with stops every 64 it is 64, and at x = 64 it is 128, so a
        // tab yields at least one space.
        const int next = (x / tabWidth + 1) * tabWidth;
        const int space = std::max(1, TextWidth(font, " "));
        // Rounded up to whole spaces: 34 pixels with a 5-pixel space need (34 + 4) / 5 = 7.
        out += QString((next - x + space - 1) / space, ' ');
    }
    return out;
}

// The longest start of text that, followed by "...", fits width.
QString EndEllipsis(const FontObject& font, const QString& text, int width)
{
    const QString dots = "...";
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        // Rounded up so that lo = mid makes progress when hi is lo + 1; rounding down would loop
        // forever.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (TextWidth(font, text.left(mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A cut between the halves of a surrogate pair moves back by one. If nothing fits, the result
    // is the dots alone, even where they are wider than width.
    if (lo > 0 && text[lo - 1].isHighSurrogate())
        --lo;
    return text.left(lo) + dots;
}

// Tries cuts at the spaces from the right. When no cut fits, or the text has no space past its
// start, it falls back to cutting within a word.
QString WordEllipsis(const FontObject& font, const QString& text, int width)
{
    qsizetype end = text.size();
    while (end > 0) {
        end = text.lastIndexOf(' ', end - 1);
        if (end <= 0)
            break;
        const QString candidate = text.left(end) + "...";
        if (TextWidth(font, candidate) <= width)
            return candidate;
    }
    return EndEllipsis(font, text, width);
}

// Keeps the last path component and as much of the start as fits, with "..." between.
QString PathEllipsis(const FontObject& font, const QString& text, int width)
{
    const qsizetype slash = std::max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
    if (slash < 0)
        return EndEllipsis(font, text, width);
    // The tail keeps its separator: "C:/maps/old/a.dat" is tried as "C:/maps/old.../a.dat", then
    // "C:/maps/ol.../a.dat" and so on. If even the dots and tail are too wide they are returned
    // regardless, so callers needing a limit must measure the result.
    const QString tail = text.mid(slash);
    for (qsizetype keep = slash; keep >= 0; --keep) {
        const QString candidate = text.left(keep) + "..." + tail;
        if (TextWidth(font, candidate) <= width)
            return candidate;
    }
    return "..." + tail;
}

// Fills lines greedily. A word wider than the line is not split and takes a line of its own, and
// an empty input gives one empty line, so blank lines keep their height.
std::vector<QString> WrapWords(const FontObject& font, const QString& line, int width)
{
    std::vector<QString> lines;
    QString current;
    const QStringList words = line.split(' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The first word gets no space before it. Later words do even when current is empty, which
        // preserves spaces at the start of the line.
        const QString candidate = current.isEmpty() && i == 0 ? words[i] : current + ' ' + words[i];
        if (!current.isEmpty() && TextWidth(font, candidate) > width) {
            lines.push_back(current);
            current = words[i];
        } else {
            current = candidate;
        }
    }
    lines.push_back(current);
    return lines;
}

}  // namespace

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || !lprc || (!lpchText && cchText != 0))
        return 0;
    const FontObject& font = *DcFont(*dc);
    const TEXTMETRICA& tm = font.textMetrics;
    QString text = lpchText ? ForFace(font, lpchText, cchText) : QString();

    // DT_TABSTOP puts the tab size (in average characters) into bits 8 to 15.
    int tabChars = 8;
    // The size shares these bits with other format flags, so it is cleared before any of them is
    // tested; otherwise a tab size would switch options on.
    if (format & DT_TABSTOP) {
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    const bool single = format & DT_SINGLELINE;
    const int rectWidth = lprc->right - lprc->left;
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);

    std::vector<QString> lines;
    if (single) {
        // Carriage returns go first, so that "\r\n" becomes one space and not two.
        text.remove('\r');
        text.replace('\n', ' ');
        lines.push_back(text);
    } else {
        text.remove('\r');
        for (const QString& line : text.split('\n')) {
            if (format & DT_WORDBREAK) {
                for (QString& wrapped : WrapWords(font, line, rectWidth))
                    lines.push_back(std::move(wrapped));
            } else {
                lines.push_back(line);
            }
        }
    }

    std::vector<Run> runs;
    int widest = 0;
    for (QString& line : lines) {
        // Tabs are expanded before prefixes are removed, so that an underline index refers to the
        // final text.
        if (format & DT_EXPANDTABS)
            line = ExpandTabs(line, font, tabChars * tm.tmAveCharWidth);
        Run run = (format & DT_NOPREFIX) ? Run{line} : StripPrefix(line, format & (DT_HIDEPREFIX | DT_PREFIXONLY));
        // At most one shortening applies, in the order end, path, word. The new Run has no cached
        // width and no underline, so it is measured afresh below.
        if (RunWidth(font, run) > rectWidth) {
            if (format & DT_END_ELLIPSIS)
                run = Run{EndEllipsis(font, run.text, rectWidth)};
            else if (format & DT_PATH_ELLIPSIS)
                run = Run{PathEllipsis(font, run.text, rectWidth)};
            else if (format & DT_WORD_ELLIPSIS)
                run = Run{WordEllipsis(font, run.text, rectWidth)};
        }
        widest = std::max(widest, RunWidth(font, run));
        runs.push_back(std::move(run));
    }
    const int height = static_cast<int>(runs.size()) * lineHeight;

    if (format & DT_CALCRECT) {
        // Wrapped text of several lines that fits keeps the caller's width; in the other cases the
        // right edge moves to the widest line.
        if (single || !(format & DT_WORDBREAK) || widest > rectWidth || runs.size() == 1)
            lprc->right = lprc->left + widest;
        lprc->bottom = lprc->top + height;
        return height;
    }

    int y = lprc->top;
    if (single && (format & DT_VCENTER))
        y = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = lprc->bottom - lineHeight;
    // Taken before the loops below advance y. For a rectangle from 0 to 40 and a line of 16,
    // centring gives y = 12 and a result of 12 + 16 - 0 = 28, the distance from the top to the
    // text's bottom.
    const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y + height - lprc->top : height;

    // Outlines are recorded with the same alignment as drawn text, but without clip or background.
    if (dc->pathOpen) {
        for (Run& run : runs) {
            int x = lprc->left;
            if (format & DT_CENTER)
                x = lprc->left + (rectWidth - RunWidth(font, run)) / 2;
            else if (format & DT_RIGHT)
                x = lprc->right - RunWidth(font, run);
            RecordRun(*dc, font, run.text, x, y);
            y += lineHeight;
        }
        return result;
    }
    Canvas canvas;
    if (!OpenCanvas(hdc, canvas))
        return 0;
    // Without DT_NOCLIP the text is cut to the caller's rectangle; an unset clip leaves only the
    // drawable area as limit.
    std::optional<QRect> clip;
    if (!(format & DT_NOCLIP))
        clip = canvas.ToSurface(*lprc);
    const bool opaque = dc->state.bkMode == OPAQUE;
    for (Run& run : runs) {
        const int w = RunWidth(font, run);
        int x = lprc->left;
        if (format & DT_CENTER)
            x = lprc->left + (rectWidth - w) / 2;
        else if (format & DT_RIGHT)
            x = lprc->right - w;
        const QPoint at = canvas.ToSurface(x, y);
        DrawRun(canvas, font, run, at.x(), at.y(), clip ? &*clip : nullptr, opaque);
        y += lineHeight;
    }
    return result;
}

// Shortens a UTF-8 path in place to dx pixels. A path that fits already is left alone with TRUE,
// and on FALSE the caller's text is unchanged.
BOOL PathCompactPathA(HDC hDC, LPSTR pszPath, UINT dx)
{
    DeviceContext* dc = LookupDc(hDC);
    if (!dc || !pszPath)
        return FALSE;
    const FontObject& font = *DcFont(*dc);
    const QString path = QString::fromUtf8(pszPath);
    // Clamped to the largest int, because text widths are compared as signed values.
    const int width = static_cast<int>(std::min<UINT>(dx, 0x7FFFFFFF));
    if (TextWidth(font, path) <= width)
        return TRUE;
    const size_t capacity = std::strlen(pszPath);
    const QString shortened = PathEllipsis(font, path, width);
    const QByteArray bytes = shortened.toUtf8();
    // Never longer than the caller's text, so the result fits the caller's buffer.
    if (TextWidth(font, shortened) > width || static_cast<size_t>(bytes.size()) > capacity)
        return FALSE;
    // The extra byte copies the NUL that QByteArray keeps after its data.
    std::memcpy(pszPath, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    return TRUE;
}
