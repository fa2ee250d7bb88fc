/*
 * Maps GDI logical fonts onto Qt fonts and answers questions about their metrics, names and
 * families. MakeFont does the central work: it turns a LOGFONTA into a FontObject that holds the
 * Qt font and metrics computed once. The create calls register that object to get a handle, the
 * stock fonts are made and registered together on first use, and enumeration makes a passing font
 * for each family it reports. Queries on a device context use its selected font, or the system
 * stock font when it has none.
 */
#include "platform/win32/Font.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/GdiApplication.h"
#include "platform/win32/GdiDc.h"
#include "platform/win32/GdiFont.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cstring>
#include <mutex>

namespace quorix::gdi {
namespace {

// Used when the caller leaves the height at 0.
constexpr int kDefaultPixelSize = 13;

LOGFONTA MakeLogFont(LONG height, LONG weight, const char* face, BYTE pitch)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = pitch;
    // The structure starts zeroed and the last byte is never written, so a long name is cut but
    // still terminated.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Pixel size whose cell height (ascent + descent) is the requested positive height.
int PixelSizeForCell(const QFont& base, LONG cellHeight)
{
    QFont probe(base);
    probe.setPixelSize(100);
    const QFontMetrics fm(probe);
    const int cell = fm.ascent() + fm.descent();
    // Scales from the size measured at 100 pixels, adding half a cell to round to the nearest. If
    // the cell is 120 there, a height of 16 gives (1600 + 60) / 120 = 13. A font that measures
    // nothing takes the requested height as its pixel size.
    return std::max(1, cell > 0 ? static_cast<int>((int64_t{cellHeight} * 100 + cell / 2) / cell) : cellHeight);
}

}  // namespace

std::unique_ptr<FontObject> MakeFont(const LOGFONTA& lf)
{
    // Qt's font classes need the application object, so this comes before the first of them is
    // used.
    EnsureApplication();
    auto object = std::make_unique<FontObject>();
    object->logFont = lf;
    // The caller's name may fill the whole array without a NUL; it is cut here before it is read
    // as a string.
    object->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    const LOGFONTA& l = object->logFont;
    QString family = QString::fromUtf8(l.lfFaceName);
    // The low two bits hold the pitch, the rest the family. Without a name, the pitch alone picks
    // the face.
    if (family.isEmpty())
        family = (l.lfPitchAndFamily & 0x03) == FIXED_PITCH ? "Courier New" : "Tahoma";
    QFont font(family);
    if ((l.lfPitchAndFamily & 0x03) == FIXED_PITCH)
        font.setStyleHint(QFont::Monospace);
    // Qt's weights use the same scale of 1 to 1000, so a value passes through as it is: 700 is
    // bold in both. FW_DONTCARE is 0, outside that range, and becomes 400.
    const LONG weight = l.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(l.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(l.lfItalic != 0);
    font.setUnderline(l.lfUnderline != 0);
    font.setStrikeOut(l.lfStrikeOut != 0);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Every quality but NONANTIALIASED_QUALITY gets smoothing in grey, without coloured subpixel
    // edges.
    font.setStyleStrategy(l.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::NoSubpixelAntialias);
    // Negative heights are the character (em) height, positive ones the cell height.
    if (l.lfHeight < 0)
        font.setPixelSize(static_cast<int>(std::min<int64_t>(-int64_t{l.lfHeight}, 4096)));
    else if (l.lfHeight > 0)
        font.setPixelSize(PixelSizeForCell(font, std::min<LONG>(l.lfHeight, 4096)));
    else
        font.setPixelSize(kDefaultPixelSize);
    object->font = font;
    // QFontMetrics keeps the font as it is at this moment, so size and style must all be set
    // before.
    object->metrics = std::make_unique<QFontMetrics>(font);

    const QFontMetrics& fm = *object->metrics;
    TEXTMETRICA& tm = object->textMetrics;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell beyond the em size: ascent 13 and descent 3 with a pixel size of 13
    // give 3.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    // The weight after defaulting, so a font made with FW_DONTCARE reports 400.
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
    // Asks about the font Qt really found, which may be a substitute with another pitch than the
    // one requested.
    const bool fixed = QFontInfo(font).fixedPitch();
    // The bit named "fixed pitch" is set for variable-pitch fonts.
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH) |
                                            (fixed ? FF_MODERN : FF_SWISS));
    tm.tmCharSet = l.lfCharSet;
    return object;
}

// The first call makes all the stock fonts, and call_once lets several threads arrive at once. The
// array only points at the registered objects. An index out of range, or one the table leaves out,
// gives null.
FontObject* StockFont(int index)
{
    static FontObject* fonts[DEFAULT_GUI_FONT + 1] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        const LOGFONTA system = MakeLogFont(16, FW_BOLD, "System", VARIABLE_PITCH);
        const LOGFONTA fixed = MakeLogFont(-13, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN);
        const LOGFONTA gui = MakeLogFont(-11, FW_NORMAL, "Tahoma", VARIABLE_PITCH | FF_SWISS);
        const LOGFONTA sans = MakeLogFont(-11, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
        const std::pair<int, const LOGFONTA*> table[] = {
            {OEM_FIXED_FONT, &fixed}, {ANSI_FIXED_FONT, &fixed},   {ANSI_VAR_FONT, &sans},     {SYSTEM_FONT, &system},
            {DEVICE_DEFAULT_FONT, &system}, {SYSTEM_FIXED_FONT, &fixed}, {DEFAULT_GUI_FONT, &gui}};
        for (const auto& [i, lf] : table) {
            auto font = MakeFont(*lf);
            // Set while the font is still owned here: the next line hands it over to Register.
            font->stock = true;
            fonts[i] = static_cast<FontObject*>(Register(std::move(font)));
        }
    });
    return index >= 0 && index <= DEFAULT_GUI_FONT ? fonts[index] : nullptr;
}

// The fallback is in StockFont's table, so callers here use the result without a null check.
FontObject* DcFont(const DeviceContext& dc) { return dc.state.font ? dc.state.font : StockFont(SYSTEM_FONT); }

TEXTMETRICA Metrics(const FontObject& font) { return font.textMetrics; }

// The reference is good only as long as the font object lives.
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
    // Tested rather than cast: a true value such as 0x100 would become 0 when cut to a byte.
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

// Gives the family Qt really uses. Without a buffer the result counts the NUL, with one it does
// not: "Tahoma" gives 7 for a null buffer, while a buffer of 4 receives "Tah" and gives 3.
int GetTextFaceA(HDC hdc, int c, LPSTR lpName)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return 0;
    const QByteArray face = QFontInfo(DcFont(*dc)->font).family().toUtf8();
    if (!lpName)
        return static_cast<int>(face.size()) + 1;
    if (c <= 0)
        return 0;
    const int n = std::min<int>(c - 1, static_cast<int>(face.size()));
    std::memcpy(lpName, face.constData(), static_cast<size_t>(n));
    lpName[n] = '\0';
    return n;
}

// Returns what the callback returned last, or 1 when no family matched. A 0 from the callback
// stops the walk. An empty face name matches every family that is not private.
int EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD)
{
    if (!LookupDc(hdc) || !lpLogfont || !lpProc)
        return 0;
    EnsureApplication();
    const QString wanted = QString::fromUtf8(lpLogfont->lfFaceName);
    int result = 1;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (!wanted.isEmpty() && family.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray name = family.toUtf8().left(LF_FACESIZE - 1);
        ENUMLOGFONTEXA elf{};
        elf.elfLogFont.lfHeight = 16;
        elf.elfLogFont.lfWeight = FW_NORMAL;
        // The character set does not filter families: a specific one is reported back as asked,
        // the default one as ANSI.
        elf.elfLogFont.lfCharSet = lpLogfont->lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lpLogfont->lfCharSet;
        const bool fixed = QFontDatabase::isFixedPitch(family);
        elf.elfLogFont.lfPitchAndFamily = static_cast<BYTE>(fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
        std::memcpy(elf.elfLogFont.lfFaceName, name.constData(), static_cast<size_t>(name.size()));
        std::memcpy(elf.elfFullName, name.constData(), static_cast<size_t>(name.size()));
        // Eight bytes, to take the NUL along.
        std::memcpy(elf.elfStyle, "Regular", 8);
        NEWTEXTMETRICEXA ntm{};
        // The font lives only until the end of this statement; Metrics returns a copy, so the
        // values outlast it.
        static_cast<TEXTMETRICA&>(ntm.ntmTm) = Metrics(*MakeFont(elf.elfLogFont));
        result = lpProc(&elf.elfLogFont, &ntm.ntmTm, TRUETYPE_FONTTYPE, lParam);
        if (!result)
            break;
    }
    return result;
}

int EnumFontFamiliesA(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam)
{
    // With a null name the face stays empty, which lists all families.
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpLogfont)
        std::strncpy(lf.lfFaceName, lpLogfont, LF_FACESIZE - 1);
    return EnumFontFamiliesExA(hdc, &lf, lpProc, lParam, 0);
}
