/*
 * Stores one configuration datum in the form its kind needs and converts it to other kinds on
 * reading. Numbers, booleans and colours share the 32 bits of m_dwData, with floats kept as their
 * bit pattern, while the two text kinds use m_strText. A setter wraps its argument in a temporary
 * variant, and StoreFrom reads that back through the getter for the target's kind, so the getters
 * hold the conversion rules for writing too. ChangeKind takes the same path with a copy of the
 * variant itself as the source.
 */
#include "config/ConfigVariant.h"

#include "runtime/text/Conversions.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Copies the bits, since reading a float through an integer pointer would break the aliasing
// rules; CConfigVariant::Float is the inverse.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Truncation toward zero, saturated so that huge or NaN floats stay defined.
int32_t TruncateToInt(float value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // As a float this literal rounds up to 2147483648, so the test catches the first float above
    // the int range.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// atoi and atof of the C runtime, with overflow kept defined.
int32_t LeadingInt(const std::string& text)
{
    // Parsing stops at the first character that does not fit, so "12px" gives 12, and text without
    // a leading number gives 0. strtoll saturates at 64 bits before the clamp to 32.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

float LeadingFloat(const std::string& text)
{
    return static_cast<float>(std::strtof(text.c_str(), nullptr));
}

// 0x00BBGGRR <-> 0xAARRGGBB with the given alpha.
DWORD ColorRefToArgb(uint32_t color)
{
    // Alpha becomes 255 and the top byte of the input is dropped: 0x00112233 gives 0xFF332211.
    return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Drops the alpha: 0xFF332211 and 0x80332211 both give 0x00112233.
COLORREF ArgbToColorRef(uint32_t argb)
{
    return (argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16;
}

}  // namespace

CConfigVariant::CConfigVariant(ConfigKind kind) : m_nKind(kind) {}

CConfigVariant::CConfigVariant(bool value, bool loaded) : m_bLoaded(loaded), m_nKind(ConfigKind_Bool), m_dwData(value)
{
}

CConfigVariant::CConfigVariant(int32_t value, bool loaded)
    : m_bLoaded(loaded), m_nKind(ConfigKind_Int), m_dwData(static_cast<uint32_t>(value))
{
}

CConfigVariant::CConfigVariant(float value, bool loaded)
    : m_bLoaded(loaded), m_nKind(ConfigKind_Float), m_dwData(FloatBits(value))
{
}

// The value is stored at float precision, so digits beyond about seven are lost.
CConfigVariant::CConfigVariant(double value, bool loaded) : CConfigVariant(static_cast<float>(value), loaded) {}

CConfigVariant::CConfigVariant(ConfigKind kind, DWORD color, bool loaded)
    : m_bLoaded(loaded), m_nKind(kind), m_dwData(color)
{
}

CConfigVariant::CConfigVariant(ConfigKind kind, const char* text, bool loaded) : m_bLoaded(loaded), m_nKind(kind)
{
    std::string value = text ? text : "";
    // The outer characters are removed without checking that they are quotes; text shorter than
    // two characters becomes empty.
    if (kind == ConfigKind_String)
        value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
    m_strText = std::move(value);
}

// m_strTextBuffer is left out because GetText fills it again on demand.
std::unique_ptr<CConfigVariant> CConfigVariant::Copy() const
{
    auto copy = std::make_unique<CConfigVariant>(m_nKind);
    copy->m_bLoaded = m_bLoaded;
    copy->m_dwData = m_dwData;
    copy->m_strText = m_strText;
    copy->m_nColorIndex = m_nColorIndex;
    return copy;
}

float CConfigVariant::Float() const
{
    float value;
    std::memcpy(&value, &m_dwData, sizeof value);
    return value;
}

// Converts by the target's kind and leaves that kind unchanged: storing 2.7 in an int variant
// keeps 2, in an ident variant the text "2.7".
void CConfigVariant::StoreFrom(const CConfigVariant& source)
{
    switch (m_nKind) {
    case ConfigKind_Bool: m_dwData = source.GetBool(); break;
    case ConfigKind_Int: m_dwData = static_cast<uint32_t>(source.GetInt()); break;
    case ConfigKind_Float: m_dwData = FloatBits(source.GetFloat()); break;
    case ConfigKind_Rgb: m_dwData = source.GetColor(); break;
    case ConfigKind_Rgba: m_dwData = source.GetColorAlpha(); break;
    case ConfigKind_Ident:
    case ConfigKind_String: m_strText = source.ToText().str(); break;
    default: break;  // the default variant of kind none keeps nothing
    }
}

void CConfigVariant::SetBool(bool value)
{
    StoreFrom(CConfigVariant(value, false));
}

void CConfigVariant::SetInt(int32_t value)
{
    StoreFrom(CConfigVariant(value, false));
}

void CConfigVariant::SetFloat(float value)
{
    StoreFrom(CConfigVariant(value, false));
}

void CConfigVariant::SetDouble(double value)
{
    StoreFrom(CConfigVariant(value, false));
}

void CConfigVariant::SetColor(COLORREF color)
{
    StoreFrom(CConfigVariant(ConfigKind_Rgb, color, false));
}

void CConfigVariant::SetString(const char* text)
{
    // The source is an ident because the constructor would strip the first and last character from
    // a string.
    StoreFrom(CConfigVariant(ConfigKind_Ident, text, false));
}

// Text is true when its leading integer is not zero. An rgba colour is judged without its alpha,
// so opaque black, 0xFF000000, is false just like black as rgb.
bool CConfigVariant::GetBool() const
{
    switch (m_nKind) {
    case ConfigKind_Bool:
    case ConfigKind_Int:
    case ConfigKind_Rgb: return m_dwData != 0;
    case ConfigKind_Float: return Float() != 0.0f;
    case ConfigKind_Rgba: return (m_dwData & 0xFFFFFF) != 0;
    case ConfigKind_Ident:
    case ConfigKind_String: return LeadingInt(m_strText) != 0;
    default: return false;
    }
}

int32_t CConfigVariant::GetInt() const
{
    switch (m_nKind) {
    case ConfigKind_Bool: return m_dwData ? 1 : 0;
    case ConfigKind_Int:
    case ConfigKind_Rgb: return static_cast<int32_t>(m_dwData);
    case ConfigKind_Float: return TruncateToInt(Float());
    // Reordered to 0x00BBGGRR, so a colour gives the same integer whether it is held as rgb or
    // rgba.
    case ConfigKind_Rgba: return static_cast<int32_t>(ArgbToColorRef(m_dwData));
    case ConfigKind_Ident:
    case ConfigKind_String: return LeadingInt(m_strText);
    default: return 0;
    }
}

float CConfigVariant::GetFloat() const
{
    switch (m_nKind) {
    case ConfigKind_Bool: return m_dwData ? 1.0f : 0.0f;
    case ConfigKind_Int: return static_cast<float>(static_cast<int32_t>(m_dwData));
    case ConfigKind_Float: return Float();
    case ConfigKind_Rgb: return static_cast<float>(m_dwData);
    case ConfigKind_Rgba: return static_cast<float>(ArgbToColorRef(m_dwData));
    case ConfigKind_Ident:
    case ConfigKind_String: return LeadingFloat(m_strText);
    default: return 0.0f;
    }
}

// A boolean has no colour form and reads as 0, even when it is true.
COLORREF CConfigVariant::GetColor() const
{
    switch (m_nKind) {
    case ConfigKind_Int:
    case ConfigKind_Rgb: return m_dwData;
    case ConfigKind_Float: return static_cast<COLORREF>(TruncateToInt(Float()));
    case ConfigKind_Rgba: return ArgbToColorRef(m_dwData);
    case ConfigKind_Ident:
    case ConfigKind_String: return TextToColor(CString(m_strText));
    default: return 0;
    }
}

// Rgb and numeric kinds carry no alpha here and come out opaque; booleans and kind none give
// opaque black.
DWORD CConfigVariant::GetColorAlpha() const
{
    switch (m_nKind) {
    case ConfigKind_Int:
    case ConfigKind_Rgb: return ColorRefToArgb(m_dwData);
    case ConfigKind_Float: return ColorRefToArgb(static_cast<uint32_t>(TruncateToInt(Float())));
    case ConfigKind_Rgba: return m_dwData;
    case ConfigKind_Ident:
    case ConfigKind_String: return TextToColorAlphaStd(m_strText);
    default: return 0xFF000000u;
    }
}

COLORREF CConfigVariant::GetColorAndAlpha(BYTE& alpha) const
{
    // Set before the kinds are told apart, so that kinds without an alpha report an opaque colour.
    alpha = 255;
    if (m_nKind == ConfigKind_Rgba) {
        alpha = static_cast<BYTE>(m_dwData >> 24);
    } else if (IsText()) {
        int parsed = 255;
        const COLORREF color = TextToColorAlpha(CString(m_strText), parsed);
        alpha = static_cast<BYTE>(parsed);
        return color;
    }
    return GetColor();
}

CString CConfigVariant::ToText() const
{
    // The longest float text, that of -FLT_MAX, takes 47 characters with "%f", so it fits.
    char buffer[64];
    switch (m_nKind) {
    case ConfigKind_Bool: return CString(m_dwData ? "true" : "false");
    case ConfigKind_Int: std::snprintf(buffer, sizeof buffer, "%d", static_cast<int32_t>(m_dwData)); break;
    case ConfigKind_Float: {
        // "%f", then trailing zeros removed down to one digit after the point.
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(Float()));
        size_t length = std::strlen(buffer);
        while (length > 1 && buffer[length - 1] == '0')
            buffer[--length] = 0;
        // 3.000000 has been cut to "3." by now and gets one zero back, while 2.500000 stopped at
        // 2.5.
        if (length > 0 && buffer[length - 1] == '.' && length + 1 < sizeof buffer) {
            buffer[length] = '0';
            buffer[length + 1] = 0;
        }
        break;
    }
    case ConfigKind_Rgb:
        // Red sits in the low byte and is printed first: 0x000000FF gives #FF0000.
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", m_dwData & 0xFF, m_dwData >> 8 & 0xFF,
                      m_dwData >> 16 & 0xFF);
        break;
    case ConfigKind_Rgba:
        // Here red is in bits 16 to 23, and the alpha goes last: 0x80FF0000 gives #FF0000:80.
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X:%02X", m_dwData >> 16 & 0xFF, m_dwData >> 8 & 0xFF,
                      m_dwData & 0xFF, m_dwData >> 24);
        break;
    case ConfigKind_Ident:
    case ConfigKind_String: return CString(m_strText);
    default: return CString();
    }
    return CString(buffer);
}

const char* CConfigVariant::GetText() const
{
    if (IsText())
        return m_strText.c_str();
    m_strTextBuffer = ToText().str();
    return m_strTextBuffer.c_str();
}

// Kinds outside the range from bool to string are refused, and the variant then stays as it was.
bool CConfigVariant::ChangeKind(int32_t kind)
{
    if (kind < ConfigKind_Bool || kind > ConfigKind_String)
        return false;
    // StoreFrom switches on the new kind but must read the datum by its old one, so the old state
    // is copied before m_nKind changes.
    const CConfigVariant source = *this;
    m_nKind = static_cast<ConfigKind>(kind);
    if (IsText() && !source.IsText())
        m_strText.clear();
    StoreFrom(source);
    // The conversion has already read the old text from the copy, so a variant that is no longer
    // text can drop it.
    if (!IsText())
        m_strText.clear();
    return true;
}

// A refused index leaves the previous one in place. The initial 0 means no index, and VariantItem
// writes no prefix for it.
bool CConfigVariant::SetColorIndex(int32_t index)
{
    if (index < 1 || index > 128)
        return false;
    m_nColorIndex = index;
    return true;
}

void CConfigVariant::ClampInt(int32_t min, int32_t max)
{
    if (m_nKind != ConfigKind_Int)
        return;
    const int32_t value = static_cast<int32_t>(m_dwData);
    if (value > max)
        m_dwData = static_cast<uint32_t>(max);
    else if (value < min)
        m_dwData = static_cast<uint32_t>(min);
}

// NaN fails both comparisons and therefore stays NaN.
void CConfigVariant::ClampFloat(float min, float max)
{
    if (m_nKind != ConfigKind_Float)
        return;
    const float value = Float();
    if (value > max)
        m_dwData = FloatBits(max);
    else if (value < min)
        m_dwData = FloatBits(min);
}
