#pragma once
// One "key = value" entry of a key file, owned by its CKeyFile.

#include "platform/mfc/Afx.h"

#include <cstdint>

class CKeyFileEntry {
public:
    CKeyFileEntry() = default;
    CKeyFileEntry(const CString& key, const CString& value, int32_t order, bool present)
        : m_strKey(key), m_strValue(value), m_nOrder(order), m_bPresent(present)
    {
    }

    const CString& GetKey() const { return m_strKey; }
    CString GetValue() const { return m_strValue; }
    void SetValue(const CString& value) { m_strValue = value; }
    void SetText(const char* text) { m_strValue = text; }
    // The value read as a signed decimal number from its start (leading
    // spaces and a sign allowed); 0 when it does not start with one.
    int32_t GetInt() const;
    void SetInt(int32_t value);

    int32_t GetOrder() const { return m_nOrder; }
    bool IsPresent() const { return m_bPresent; }
    void SetPresent(bool present) { m_bPresent = present; }

private:
    CString m_strKey;
    CString m_strValue;
    int32_t m_nOrder = 0;
    bool m_bPresent = false;
};
