/*
 * Turns a LOGFONTA into a Qt font with Win32 line metrics. MakeFont is the centre: it builds the
 * QFont, reads the face's own tables to settle the pixel size, fills the TEXTMETRICA and makes the
 * glyph cache from the results, in that order. Created, stock and enumerated fonts all come from
 * it, the first two being registered and the last thrown away once measured. The text queries on a
 * DC go through DcFont, which falls back to the stock system font.
 */
#include "platform/win32/gdi/Font.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/gdi/GdiDc.h"
#include "platform/win32/gdi/GdiFont.h"
#include "platform/win32/gdi/FontOverstrike.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <cstring>
#include <mutex>

namespace quorix::gdi {
namespace {

// The em height used when lfHeight is 0.
constexpr int kDefaultPixelSize = 13;
// Where the size is not known before the face's metrics are.
constexpr int kProbePixelSize = 64;

LOGFONTA MakeLogFont(LONG height, LONG weight, const char* face, BYTE pitch)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = pitch;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// The vertical design metrics Win32 lays text out with: the
// "windows" ascent and descent of the OS/2 table against the em square of the head
// table. Qt prefers the typographic ones, which make lines of many faces shorter.
struct DesignMetrics {
    int unitsPerEm = 0;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    int averageWidth = 0;
    bool valid = false;
};

// Font tables store numbers high byte first: bytes 0x08 0x00 give 2048. The caller must have
// checked that offset + 1 lies in the table.
int U16(const QByteArray& b, int offset) { return (static_cast<uchar>(b[offset]) << 8) | static_cast<uchar>(b[offset + 1]); }
int S16(const QByteArray& b, int offset) { return static_cast<int16_t>(U16(b, offset)); }

// The face's tables are the same at every size: they are read at the given
// one, which is best the size the font is made at (its engine is loaded
// anyway; another size would load one of its own).
DesignMetrics ReadDesignMetrics(const QFont& font, int pixels)
{
    DesignMetrics m;
    QFont probe(font);
    probe.setPixelSize(pixels);
    const QRawFont raw = QRawFont::fromFont(probe);
    const QByteArray head = raw.fontTable("head");
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray hhea = raw.fontTable("hhea");
    // Each length covers the last field read below, such as OS/2 bytes 76 and 77. A face that
    // lacks one of the tables leaves valid false, and MakeFont then uses Qt's metrics.
    if (head.size() < 20 || os2.size() < 78 || hhea.size() < 10)
        return m;
    m.unitsPerEm = U16(head, 18);
    m.averageWidth = S16(os2, 2);
    m.ascent = U16(os2, 74);
    m.descent = U16(os2, 76);
    // The hhea descent is normally negative, so subtracting it gives a height. The line gap
    // shrinks by what the windows height already adds: with hhea 1900, -500 and gap 100 against
    // 1950 + 500, it is 100 - (2450 - 2400) = 50.
    const int hheaHeight = S16(hhea, 4) - S16(hhea, 6);
    m.lineGap = std::max(0, S16(hhea, 8) - ((m.ascent + m.descent) - hheaHeight));
    // Both conditions guard divisors: Scale divides by unitsPerEm, and for a cell height by ascent
    // plus descent.
    m.valid = m.unitsPerEm >= 16 && m.ascent + m.descent > 0;
    return m;
}

// Rounds to the nearest pixel: 2200 units at 13 pixels and 2048 per em are (28600 + 1024) / 2048 =
// 14.
int Scale(int units, int pixels, int unitsPerEm) { return (units * pixels + unitsPerEm / 2) / unitsPerEm; }

}  // namespace

std::unique_ptr<FontObject> MakeFont(const LOGFONTA& lf)
{
    EnsureApplication();
    auto object = std::make_unique<FontObject>();
    object->logFont = lf;
    object->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    const LOGFONTA& l = object->logFont;
    QString family = QString::fromUtf8(l.lfFaceName);
    if (family.isEmpty())
        family = (l.lfPitchAndFamily & 0x03) == FIXED_PITCH ? "Courier New" : "Tahoma";
    QFont font(family);
    if ((l.lfPitchAndFamily & 0x03) == FIXED_PITCH)
        font.setStyleHint(QFont::Monospace);
    // FW_DONTCARE is 0, outside the 1 to 1000 that Qt takes as weights, so it becomes normal;
    // other values are brought into that range.
    const LONG weight = l.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(l.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(l.lfItalic != 0);
    font.setUnderline(l.lfUnderline != 0);
    font.setStrikeOut(l.lfStrikeOut != 0);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(l.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::NoSubpixelAntialias);
    // Negative heights are the character (em) height, positive ones the cell height.
    int pixels = kDefaultPixelSize;
    // Widened before the minus sign because the lowest LONG has no positive counterpart; the
    // result is capped at 4096.
    if (l.lfHeight < 0)
        pixels = static_cast<int>(std::min<int64_t>(-int64_t{l.lfHeight}, 4096));
    // A cell height needs the face's metrics to give the size.
    const DesignMetrics design = ReadDesignMetrics(font, l.lfHeight > 0 ? kProbePixelSize : pixels);
    if (l.lfHeight > 0) {
        const int cell = std::min<LONG>(l.lfHeight, 4096);
        // Scale is used the other way round, from cell height to em size: a cell of 16 with 2048
        // per em and 2472 for ascent plus descent gives (32768 + 1236) / 2472 = 13. Without usable
        // tables the cell height itself serves as the size.
        pixels = design.valid ? std::max(1, Scale(cell, design.unitsPerEm, design.ascent + design.descent)) : cell;
    }
    font.setPixelSize(pixels);
    object->font = font;
    object->metrics = std::make_unique<QFontMetrics>(font);

    const QFontMetrics& fm = *object->metrics;
    TEXTMETRICA& tm = object->textMetrics;
    if (design.valid) {
        tm.tmAscent = Scale(design.ascent, pixels, design.unitsPerEm);
        tm.tmDescent = Scale(design.descent, pixels, design.unitsPerEm);
        tm.tmExternalLeading = Scale(design.lineGap, pixels, design.unitsPerEm);
        tm.tmAveCharWidth = std::max(1, Scale(design.averageWidth, pixels, design.unitsPerEm));
    } else {
        tm.tmAscent = fm.ascent();
        tm.tmDescent = fm.descent();
        tm.tmExternalLeading = std::max(0, fm.leading());
        tm.tmAveCharWidth = fm.averageCharWidth();
    }
    // The sum of the rounded parts, not a rounded sum, so ascent and descent add up to the height
    // exactly. Internal leading is what exceeds the em size: 16 - 13 = 3.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - pixels);
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = l.lfItalic ? 1 : 0;
    tm.tmUnderlined = l.lfUnderline ? 1 : 0;
    tm.tmStruckOut = l.lfStrikeOut ? 1 : 0;
    const bool fixed = QFontInfo(font).fixedPitch();
    // The bit named "fixed pitch" is set for variable-pitch fonts.
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH) |
                                            (fixed ? FF_MODERN : FF_SWISS));
    tm.tmCharSet = l.lfCharSet;
    // The cache is given a font without underline and strikeout, while object->font keeps them. It
    // also takes the ascent and height, so the text metrics must be filled before this.
    QFont glyphFont(font);
    glyphFont.setUnderline(false);
    glyphFont.setStrikeOut(false);
    object->overstrike = NeedsOverstrike(font);
    object->glyphs = std::make_unique<FontGlyphCache>(glyphFont, tm.tmAscent, tm.tmHeight, object->overstrike);
    return object;
}

// Each stock font is made when first asked for: making one loads its face
// file, and most runs never ask for the fixed-pitch ones.
FontObject* StockFont(int index)
{
    static FontObject* fonts[DEFAULT_GUI_FONT + 1] = {};
    static std::once_flag made[DEFAULT_GUI_FONT + 1];
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return nullptr;
    std::call_once(made[index], [index] {
        LOGFONTA lf{};
        switch (index) {
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT: lf = MakeLogFont(-13, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN); break;
        case ANSI_VAR_FONT: lf = MakeLogFont(-11, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS); break;
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT: lf = MakeLogFont(16, FW_BOLD, "System", VARIABLE_PITCH); break;
        case DEFAULT_GUI_FONT: lf = MakeLogFont(-11, FW_NORMAL, "Tahoma", VARIABLE_PITCH | FF_SWISS); break;
        // Numbers that are not fonts, such as those of stock brushes and pens, end here: the entry
        // stays null, and later calls return null as well.
        default: return;
        }
        auto font = MakeFont(lf);
        font->stock = true;
        fonts[index] = static_cast<FontObject*>(Register(std::move(font)));
    });
    return fonts[index];
}

FontObject* DcFont(const DeviceContext& dc) { return dc.state.font ? dc.state.font : StockFont(SYSTEM_FONT); }

TEXTMETRICA Metrics(const FontObject& font) { return font.textMetrics; }

// The reference lives only as long as the FontObject, which owns the metrics; Metrics returns a
// copy instead.
const QFontMetrics& FontMetrics(const FontObject& font) { return *font.metrics; }

}  // namespace quorix::gdi

using namespace quorix::gdi;

HFONT CreateFontIndirectA(const LOGFONTA* lplf)
{
    if (!lplf)
        return nullptr;
    return static_cast<HFONT>(Register(MakeFont(*lplf)));
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    LOGFONTA lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    // The flags are reduced to 0 or 1 rather than cast, since a DWORD such as 0x100 would turn
    // into 0 when cut to a BYTE.
    lf.lfItalic = bItalic ? 1 : 0;
    lf.lfUnderline = bUnderline ? 1 : 0;
    lf.lfStrikeOut = bStrikeOut ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    if (pszFaceName)
        std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || !lptm)
        return FALSE;
    *lptm = Metrics(*DcFont(*dc));
    return TRUE;
}

int GetTextFaceA(HDC hdc, int c, LPSTR lpName)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return 0;
    const QByteArray face = QFontInfo(DcFont(*dc)->font).family().toUtf8();
    // A null buffer asks for the size with the closing zero, while a copy returns the length
    // without it: Tahoma gives 7, and with c = 4 the buffer gets Tah and the result is 3.
    if (!lpName)
        return static_cast<int>(face.size()) + 1;
    if (c <= 0)
        return 0;
    const int n = std::min<int>(c - 1, static_cast<int>(face.size()));
    std::memcpy(lpName, face.constData(), static_cast<size_t>(n));
    lpName[n] = '\0';
    return n;
}

int EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD)
{
    if (!LookupDc(hdc) || !lpLogfont || !lpProc)
        return 0;
    EnsureApplication();
    const QString wanted = QString::fromUtf8(lpLogfont->lfFaceName);
    // Returned as it is when no family matches; otherwise the last callback's value is returned,
    // and a 0 from it stops the loop.
    int result = 1;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (!wanted.isEmpty() && family.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // Cut in bytes after the conversion, so that the copies below fit and the zeroed rest of
        // each field ends the name.
        const QByteArray name = family.toUtf8().left(LF_FACESIZE - 1);
        ENUMLOGFONTEXA elf{};
        elf.elfLogFont.lfHeight = 16;
        elf.elfLogFont.lfWeight = FW_NORMAL;
        elf.elfLogFont.lfCharSet = lpLogfont->lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lpLogfont->lfCharSet;
        const bool fixed = QFontDatabase::isFixedPitch(family);
        elf.elfLogFont.lfPitchAndFamily = static_cast<BYTE>(fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
        std::memcpy(elf.elfLogFont.lfFaceName, name.constData(), static_cast<size_t>(name.size()));
        std::memcpy(elf.elfFullName, name.constData(), static_cast<size_t>(name.size()));
        std::memcpy(elf.elfStyle, "Regular", 8);
        NEWTEXTMETRICEXA ntm{};
        // The metrics come from a real font made at a cell height of 16 and dropped after this
        // statement; what ntm holds beyond the TEXTMETRICA part stays zero.
        static_cast<TEXTMETRICA&>(ntm.ntmTm) = Metrics(*MakeFont(elf.elfLogFont));
        // Scalable outline faces are what a TrueType face was; the rest are bitmap faces.
        const DWORD type = QFontDatabase::isScalable(family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        result = lpProc(&elf.elfLogFont, &ntm.ntmTm, type, lParam);
        if (!result)
            break;
    }
    return result;
}

int EnumFontFamiliesA(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam)
{
    LOGFONTA lf{};
    // With this value the listing reports ANSI_CHARSET. A null name leaves lfFaceName empty, which
    // lists every family that is not private.
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpLogfont)
        std::strncpy(lf.lfFaceName, lpLogfont, LF_FACESIZE - 1);
    return EnumFontFamiliesExA(hdc, &lf, lpProc, lParam, 0);
}
