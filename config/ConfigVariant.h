#pragma once
// One datum of a configuration value, readable as any other kind.

#include "config/ConfigKind.h"
#include "platform/mfc/values/String.h"

#include <cstdint>
#include <memory>
#include <string>

class CConfigVariant {
public:
    CConfigVariant() = default;
    explicit CConfigVariant(ConfigKind kind);
    CConfigVariant(bool value, bool loaded);
    CConfigVariant(int32_t value, bool loaded);
    CConfigVariant(float value, bool loaded);
    CConfigVariant(double value, bool loaded);
    // kind rgb (a 0x00BBGGRR colour) or rgba (0xAARRGGBB).
    CConfigVariant(ConfigKind kind, DWORD color, bool loaded);
    // kind ident or string; a string's text is the quoted token, stored
    // without its first and last character.
    CConfigVariant(ConfigKind kind, const char* text, bool loaded);
    virtual ~CConfigVariant() = default;

    std::unique_ptr<CConfigVariant> Copy() const;

    // Each converts the argument into the variant's own kind.
    void SetBool(bool value);
    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    void SetColor(COLORREF color);
    void SetString(const char* text);

    bool GetBool() const;
    int32_t GetInt() const;
    float GetFloat() const;
    COLORREF GetColor() const;
    DWORD GetColorAlpha() const;
    COLORREF GetColorAndAlpha(BYTE& alpha) const;
    CString ToText() const;
    CString GetCString() const { return ToText(); }
    // Valid until the variant is next changed or destroyed. The text kinds
    // hand out their stored text; the others format into a buffer of the
    // variant, so those are read as text on one thread at a time.
    const char* GetText() const;

    bool ChangeKind(int32_t kind);
    bool SetColorIndex(int32_t index);
    int32_t GetColorIndex() const { return m_nColorIndex; }
    ConfigKind GetKind() const { return m_nKind; }
    bool IsLoaded() const { return m_bLoaded; }

    void ClampInt(int32_t min, int32_t max);
    void ClampFloat(float min, float max);

private:
    void StoreFrom(const CConfigVariant& source);
    bool IsText() const { return m_nKind == ConfigKind_Ident || m_nKind == ConfigKind_String; }
    float Float() const;

    bool m_bLoaded = false;
    ConfigKind m_nKind = ConfigKind_None;
    uint32_t m_dwData = 0;  // boolean, integer, float bits or colour, by kind
    std::string m_strText;
    int32_t m_nColorIndex = 0;
    mutable std::string m_strTextBuffer;  // GetText of the non-text kinds
};
