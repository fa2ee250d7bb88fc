#pragma once
// A named value of the configuration language: a kind, a permitted number of
// variants and the variants themselves.

#include "config/ConfigVariant.h"

#include <memory>
#include <vector>

class CConfigBlock;

class CConfigValue {
public:
    CConfigValue(const char* name, int32_t kind, int32_t minCount, int32_t maxCount);
    // A copy of every variant; the owner is kept, the default variant is fresh.
    CConfigValue(const CConfigValue& other);
    CConfigValue& operator=(const CConfigValue&) = delete;
    virtual ~CConfigValue() = default;

    bool AddVariant(int32_t kind, CConfigVariant* variant);
    void ClearVariants();
    int32_t GetVariantCount() const { return static_cast<int32_t>(m_Variants.size()); }
    // The default variant (kind none) for any index out of range.
    CConfigVariant& GetVariant(int32_t index);
    const CConfigVariant& GetVariant(int32_t index) const;

    int32_t CheckCount() const;
    bool AllVariantsLoaded() const;
    CString GetFullName() const;
    // The right-hand side of the value as the writer prints it.
    CString GetVariantsText() const;

    CConfigValue& SetFirstBool(bool value);
    CConfigValue& SetFirstInt(int32_t value);
    CConfigValue& SetFirstFloat(float value);
    CConfigValue& SetFirstDouble(double value);
    CConfigValue& SetFirstColor(COLORREF color);
    CConfigValue& SetFirstString(const char* text);
    CConfigValue& SetNextInt(int32_t value);
    CConfigValue& SetNextDouble(double value);

    const CString& GetName() const { return m_strName; }
    int32_t GetKind() const { return m_nKind; }
    int32_t GetMinCount() const { return m_nMinCount; }
    int32_t GetMaxCount() const { return m_nMaxCount; }
    CConfigBlock* GetOwner() const { return m_pOwner; }
    void SetOwner(CConfigBlock* owner) { m_pOwner = owner; }

private:
    CConfigVariant* AtCursor();

    CConfigBlock* m_pOwner = nullptr;
    CString m_strName;
    int32_t m_nKind;
    int32_t m_nMinCount;
    int32_t m_nMaxCount;
    std::vector<std::unique_ptr<CConfigVariant>> m_Variants;
    CConfigVariant m_DefaultVariant;
    uint32_t m_nCursor = 0;
};
