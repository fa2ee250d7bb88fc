/*
 * Holds the variants of one configuration value, checks their number, writes them through a cursor
 * and prints them as source text. The value owns its variants, and reads by index fall back to a
 * default variant instead of failing. The SetFirst methods rewind a shared cursor and the SetNext
 * methods advance it, so calls are chained in variant order and overwrite existing variants
 * without adding new ones. GetVariantsText passes the variants through VariantItem, which picks
 * another form where the plain text would not read back as the same datum.
 */
#include "config/ConfigValue.h"

#include "config/ConfigBlock.h"
#include "config/ConfigTextEscape.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// True for the texts that scan back as one identifier token.
bool IsPlainIdentifier(const char* text)
{
    auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    // Empty text fails here, because its terminator is no start character, so VariantItem quotes
    // it.
    if (!isStart(*text))
        return false;
    for (const char* p = text + 1; *p; ++p)
        if (!isStart(*p) && !(*p >= '0' && *p <= '9'))
            return false;
    return strcasecmp(text, "true") != 0 && strcasecmp(text, "false") != 0;
}

// The text form ("%f", trimmed) when it reads back as the same float, else as
// many decimals as it takes; a float that is not finite is written as the
// nearest finite one, since the language has no form for it.
CString FloatItem(float value)
{
    if (!std::isfinite(value))
        value = std::isnan(value) ? 0.0f : std::copysign(FLT_MAX, value);
    const CString text = CConfigVariant(value, false).ToText();
    if (std::strtof(text, nullptr) == value)
        return text;
    char buffer[128];
    // "%f" keeps six decimals, so 0.0000001f comes out as 0.0 and fails the test above; with seven
    // decimals it reads back and the loop stops at once.
    for (int decimals = 7; decimals <= 60; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    std::string trimmed = buffer;
    // One digit stays after the point: 0.50 becomes 0.5, while 0.0 is left alone.
    while (trimmed.size() > 1 && trimmed.back() == '0' && trimmed[trimmed.size() - 2] != '.')
        trimmed.pop_back();
    return CString(trimmed);
}

// The written item of one variant. Forms that would not read back as the same
// datum are written in a form that does: an ident that is no identifier (or
// reads as a boolean) is quoted, and a float that is not finite is written as
// the nearest finite number.
CString VariantItem(const CConfigVariant& variant)
{
    switch (variant.GetKind()) {
    case ConfigKind_String: return "\"" + ConfigTextEscape(variant.GetText()) + "\"";
    case ConfigKind_Ident:
        if (IsPlainIdentifier(variant.GetText()))
            return variant.ToText();
        return "\"" + ConfigTextEscape(variant.GetText()) + "\"";
    case ConfigKind_Rgb:
    case ConfigKind_Rgba:
        // Only an index from 1 to 128 is written as a prefix: index 5 on a pure red rgb colour
        // gives 005!#FF0000.
        if (variant.GetColorIndex() >= 1 && variant.GetColorIndex() <= 128) {
            char index[8];
            std::snprintf(index, sizeof index, "%03d!", variant.GetColorIndex());
            return index + variant.ToText();
        }
        return variant.ToText();
    case ConfigKind_Float: return FloatItem(variant.GetFloat());
    default: return variant.ToText();
    }
}

}  // namespace

CConfigValue::CConfigValue(const char* name, int32_t kind, int32_t minCount, int32_t maxCount)
    : m_strName(name), m_nKind(kind), m_nMinCount(minCount), m_nMaxCount(maxCount)
{
}

CConfigValue::CConfigValue(const CConfigValue& other)
    : m_pOwner(other.m_pOwner),
      m_strName(other.m_strName),
      m_nKind(other.m_nKind),
      m_nMinCount(other.m_nMinCount),
      m_nMaxCount(other.m_nMaxCount)
{
    m_Variants.reserve(other.m_Variants.size());
    for (const auto& variant : other.m_Variants)
        m_Variants.push_back(variant->Copy());
}

// Takes ownership of the variant, which must not be null since other methods dereference it
// unchecked. The kind argument is ignored, and the permitted count is not enforced here;
// CheckCount reports it.
bool CConfigValue::AddVariant(int32_t, CConfigVariant* variant)
{
    m_Variants.emplace_back(variant);
    return true;
}

void CConfigValue::ClearVariants()
{
    m_Variants.clear();
    m_nCursor = 0;
}

CConfigVariant& CConfigValue::GetVariant(int32_t index)
{
    // Callers need no null check: setters called on the default variant store nothing while its
    // kind is none.
    if (index < 0 || index >= GetVariantCount())
        return m_DefaultVariant;
    return *m_Variants[static_cast<size_t>(index)];
}

const CConfigVariant& CConfigValue::GetVariant(int32_t index) const
{
    return const_cast<CConfigValue*>(this)->GetVariant(index);
}

// Returns the signed distance from the permitted range: with limits 2 and 4, one variant gives -1,
// three give 0 and six give 2.
int32_t CConfigValue::CheckCount() const
{
    const int32_t count = GetVariantCount();
    if (count < m_nMinCount)
        return count - m_nMinCount;
    if (count > m_nMaxCount)
        return count - m_nMaxCount;
    return 0;
}

// An empty list counts as loaded.
bool CConfigValue::AllVariantsLoaded() const
{
    for (const auto& variant : m_Variants)
        if (!variant->IsLoaded())
            return false;
    return true;
}

CString CConfigValue::GetFullName() const
{
    // Without an owner the path part is empty, and the result is a colon followed by the name.
    return (m_pOwner ? m_pOwner->GetFullPath() : CString()) + ":" + m_strName;
}

CString CConfigValue::GetVariantsText() const
{
    CString text;
    for (size_t i = 0; i < m_Variants.size(); ++i) {
        if (i)
            text += ' ';
        text += VariantItem(*m_Variants[i]);
    }
    return text;
}

// Null once the cursor is past the last variant, which makes the setters do nothing instead of
// growing the list.
CConfigVariant* CConfigValue::AtCursor()
{
    return m_nCursor < m_Variants.size() ? m_Variants[m_nCursor].get() : nullptr;
}

CConfigValue& CConfigValue::SetFirstBool(bool value)
{
    m_nCursor = 0;
    if (CConfigVariant* variant = AtCursor())
        variant->SetBool(value);
    return *this;
}

CConfigValue& CConfigValue::SetFirstInt(int32_t value)
{
    m_nCursor = 0;
    if (CConfigVariant* variant = AtCursor())
        variant->SetInt(value);
    return *this;
}

CConfigValue& CConfigValue::SetFirstFloat(float value)
{
    m_nCursor = 0;
    if (CConfigVariant* variant = AtCursor())
        variant->SetFloat(value);
    return *this;
}

CConfigValue& CConfigValue::SetFirstDouble(double value)
{
    m_nCursor = 0;
    if (CConfigVariant* variant = AtCursor())
        variant->SetDouble(value);
    return *this;
}

CConfigValue& CConfigValue::SetFirstColor(COLORREF color)
{
    m_nCursor = 0;
    if (CConfigVariant* variant = AtCursor())
        variant->SetColor(color);
    return *this;
}

CConfigValue& CConfigValue::SetFirstString(const char* text)
{
    m_nCursor = 0;
    if (CConfigVariant* variant = AtCursor())
        variant->SetString(text);
    return *this;
}

// Advances before writing, so it belongs after a SetFirst call: SetFirstInt(10).SetNextInt(20)
// fills variants 0 and 1. The cursor moves on even when no variant is there.
CConfigValue& CConfigValue::SetNextInt(int32_t value)
{
    ++m_nCursor;
    if (CConfigVariant* variant = AtCursor())
        variant->SetInt(value);
    return *this;
}

CConfigValue& CConfigValue::SetNextDouble(double value)
{
    ++m_nCursor;
    if (CConfigVariant* variant = AtCursor())
        variant->SetDouble(value);
    return *this;
}
