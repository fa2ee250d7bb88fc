#pragma once
// CString: a value string of UTF-8 bytes. Indices and lengths count bytes, as
// the multibyte build counts them; case-insensitive comparison and case mapping
// work on Unicode characters, while Compare and the operators stay byte-wise.

#include <compare>
#include <concepts>
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/win32/Types.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCTSTR psz) : m_str(psz ? psz : "") {}
    CString(LPCTSTR pch, int nLength) : m_str(pch && nLength > 0 ? pch : "", nLength > 0 && pch ? nLength : 0) {}
    CString(LPCWSTR psz);
    explicit CString(TCHAR ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
    explicit CString(std::string s) : m_str(std::move(s)) {}
    explicit CString(std::string_view s) : m_str(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR psz)
    {
        m_str.assign(psz ? psz : "");
        return *this;
    }
    CString& operator=(TCHAR ch)
    {
        m_str.assign(1, ch);
        return *this;
    }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    TCHAR GetAt(int nIndex) const { return m_str[static_cast<size_t>(nIndex)]; }
    void SetAt(int nIndex, TCHAR ch) { m_str[static_cast<size_t>(nIndex)] = ch; }
    // A template so that any integer index beats the built-in subscript through LPCTSTR.
    template <std::integral I>
    TCHAR operator[](I nIndex) const
    {
        return m_str[static_cast<size_t>(nIndex)];
    }

    operator LPCTSTR() const { return m_str.c_str(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    // The underlying bytes, for code that works with the standard library.
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(LPCTSTR psz)
    {
        if (psz)
            m_str += psz;
        return *this;
    }
    CString& operator+=(TCHAR ch)
    {
        m_str += ch;
        return *this;
    }
    void Append(LPCTSTR psz, int nLength)
    {
        if (psz && nLength > 0)
            m_str.append(psz, static_cast<size_t>(nLength));
    }
    void AppendChar(TCHAR ch) { m_str += ch; }

    // Byte-wise, as strcmp: -1, 0 or 1.
    int Compare(LPCTSTR psz) const;
    int Compare(const CString& s) const { return Sign(m_str.compare(s.m_str)); }
    // By Unicode character, ignoring case: -1, 0 or 1.
    int CompareNoCase(LPCTSTR psz) const;
    int CompareNoCase(const CString& s) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(TCHAR ch);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    CString& Trim();
    CString& Trim(TCHAR chTarget);
    CString& Trim(LPCTSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(TCHAR chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(TCHAR chTarget);
    CString& TrimRight(LPCTSTR pszTargets);

    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;
    // The next token after iStart; iStart becomes -1 (and the result empty) when none is left.
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    // printf formatting with the C runtime's rules, including the "%I64d" and
    // "%I32d" size prefixes. CString arguments may be passed for "%s" directly.
    // The text is built apart, so the string itself may be the format or an argument.
    template <class... Args>
    void Format(LPCTSTR pszFormat, const Args&... args)
    {
        CString out;
        out.AppendFormatRaw(pszFormat, Pass(args)...);
        m_str.swap(out.m_str);
    }
    template <class... Args>
    void AppendFormat(LPCTSTR pszFormat, const Args&... args)
    {
        AppendFormatRaw(pszFormat, Pass(args)...);
    }
    void FormatV(LPCTSTR pszFormat, va_list args);
    void AppendFormatV(LPCTSTR pszFormat, va_list args);

    // Room for at least nMinBufLength bytes plus the terminator; the contents are kept.
    LPTSTR GetBuffer(int nMinBufLength = 0);
    LPTSTR GetBufferSetLength(int nNewLength);
    // With -1 the length is that of the terminated text in the buffer.
    void ReleaseBuffer(int nNewLength = -1);
    void Preallocate(int nLength) { m_str.reserve(nLength > 0 ? static_cast<size_t>(nLength) : 0); }
    void FreeExtra() { m_str.shrink_to_fit(); }
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(CString&& a, const CString& b);
    friend CString operator+(const CString& a, LPCTSTR b);
    friend CString operator+(CString&& a, LPCTSTR b);
    friend CString operator+(LPCTSTR a, const CString& b);
    friend CString operator+(const CString& a, TCHAR b);
    friend CString operator+(CString&& a, TCHAR b);
    friend CString operator+(TCHAR a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.m_str == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b) <=> 0; }
    friend std::strong_ordering operator<=>(const CString& a, LPCTSTR b) { return a.Compare(b) <=> 0; }

private:
    static int Sign(int v) { return (v > 0) - (v < 0); }
    template <class T>
    static decltype(auto) Pass(const T& arg)
    {
        if constexpr (std::is_same_v<T, CString>) {
            return arg.GetString();
        } else if constexpr (std::is_array_v<T>) {
            return static_cast<const std::remove_extent_t<T>*>(arg);
        } else {
            static_assert(!std::is_class_v<T>, "only CString and scalar values can be formatted");
            return arg;
        }
    }
    void AppendFormatRaw(LPCTSTR pszFormat, ...);

    std::string m_str;
};

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
