/*
 * Implements the searching, editing, formatting and buffer access of a byte string held in one
 * std::string. Out-of-range positions and counts are mostly clamped and null pointers mostly read
 * as empty text, so that the standard library's exceptions are not triggered. Formatting funnels
 * into AppendFormatV, which first rewrites the format for glibc and then prints into a stack
 * buffer or, for long results, a heap string. Direct writing goes through GetBuffer and must be
 * closed with ReleaseBuffer, which sets the length again.
 */
#include "platform/mfc/values/String.h"

#include <algorithm>
#include <cstdio>

#include "platform/mfc/values/Utf8.h"

namespace {

constexpr const char* kWhitespace = " \t\n\v\f\r";
constexpr size_t kCachedFormat = 128;

// Insert relies on this, since std::string::insert throws for a position past the end. For "abc",
// -5 becomes 0 and 99 becomes 3, which appends.
int ClampIndex(int nIndex, size_t length)
{
    return std::clamp(nIndex, 0, static_cast<int>(length));
}

// Rewrites the C runtime's size prefixes that glibc reads otherwise: "I64" is
// "ll", "I32" is the default, a lone "I" is pointer-sized, and "l" on an
// integer is 32 bits. "%n" becomes a
// conversion that prints nothing, so a format from a file cannot write memory.
// Returns nullptr when the format needs no change.
const char* TranslateFormat(const char* fmt, std::string& out)
{
    bool changed = false;
    // Text is copied lazily: unchanged stretches are only appended when a rewrite is made, and
    // copied then moves past the replaced part.
    const char* copied = fmt;  // everything before this is already in out
    for (const char* p = fmt; (p = std::strchr(p, '%')) != nullptr;) {
        const char* conversion = p++;
        // Both percent signs are passed over, so the second is not taken for the start of a
        // conversion.
        if (*p == '%') {
            ++p;
            continue;
        }
        p += std::strspn(p, "-+ #0");
        p += std::strspn(p, "*0123456789");
        if (*p == '.') {
            ++p;
            p += std::strspn(p, "*0123456789");
        }
        // Marks where the size prefix begins, after flags, width and precision. For "%08I64d" it
        // points at the I, and the result is "%08lld".
        const char* size = p;
        std::string_view replacement;
        size_t skip = 0;
        if (std::strncmp(p, "I64", 3) == 0)
            replacement = "ll", skip = 3;
        else if (std::strncmp(p, "I32", 3) == 0)
            replacement = "", skip = 3;
        else if (*p == 'I')
            replacement = "z", skip = 1;
        p += skip;
        // Steps over standard size letters so that p rests on the conversion letter itself.
        p += std::strspn(p, "hlLqjzt");
        // The runtime's long is 32 bits wide, as LONG and DWORD are here.
        if (skip == 0 && p == size + 1 && *size == 'l' && *p != '\0' && std::strchr("diouxX", *p))
            replacement = "", skip = 1;
        // "%.0s" still takes one pointer argument, as "%n" does, so the conversions after it keep
        // their arguments: "a%nb" becomes "a%.0sb".
        if (*p == 'n') {
            out.append(copied, conversion);
            out += "%.0s";
            copied = ++p;
            changed = true;
            continue;
        }
        if (skip != 0) {
            out.append(copied, size);
            out += replacement;
            copied = size + skip;
            changed = true;
        }
        // A format that ends inside a conversion leaves p on the terminator, which must not be
        // stepped over.
        if (*p != '\0')
            ++p;
    }
    if (!changed)
        return nullptr;
    out += copied;
    // The pointer belongs to out, so the caller has to keep out alive and unchanged while using
    // it.
    return out.c_str();
}

}  // namespace

CString::CString(LPCWSTR psz)
{
    if (psz)
        m_str = quorix::utf8::FromUtf16(psz);
}

// A null pointer compares as empty text. strcmp stops at the first zero byte, whereas the CString
// overload compares the full length.
int CString::Compare(LPCTSTR psz) const { return Sign(std::strcmp(m_str.c_str(), psz ? psz : "")); }

int CString::CompareNoCase(LPCTSTR psz) const
{
    return quorix::utf8::CompareNoCase(m_str, psz ? std::string_view(psz) : std::string_view());
}

int CString::CompareNoCase(const CString& s) const { return quorix::utf8::CompareNoCase(m_str, s.m_str); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    const int length = GetLength();
    nFirst = std::max(nFirst, 0);
    nCount = std::max(nCount, 0);
    if (nFirst >= length)
        return CString();
    // Comparing with the remaining length avoids adding nFirst and nCount, which could overflow.
    // Mid(3, 10) on "hello" takes min(10, 2) bytes and gives "lo".
    nCount = std::min(nCount, length - nFirst);
    return CString(std::string_view(m_str).substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const
{
    // The clamp keeps the subtraction below from wrapping around; Right(99) returns the whole
    // string.
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(std::string_view(m_str).substr(m_str.size() - static_cast<size_t>(nCount)));
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const
{
    // strspn counts the leading bytes found in the set, so "123abc" with the set "0123456789"
    // gives "123".
    return Left(static_cast<int>(std::strspn(m_str.c_str(), pszCharSet ? pszCharSet : "")));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const
{
    return Left(static_cast<int>(std::strcspn(m_str.c_str(), pszCharSet ? pszCharSet : "")));
}

CString& CString::MakeUpper()
{
    m_str = quorix::utf8::ToUpper(m_str);
    return *this;
}

CString& CString::MakeLower()
{
    m_str = quorix::utf8::ToLower(m_str);
    return *this;
}

CString& CString::MakeReverse()
{
    m_str = quorix::utf8::Reverse(m_str);
    return *this;
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    int count = 0;
    for (char& c : m_str) {
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew)
{
    const size_t oldLength = pszOld ? std::strlen(pszOld) : 0;
    // An empty search text would match at every position without advancing, and the loop below
    // would not end.
    if (oldLength == 0)
        return 0;
    const std::string_view with = pszNew ? pszNew : "";
    size_t pos = m_str.find(pszOld, 0, oldLength);
    if (pos == std::string::npos)
        return 0;
    int count = 0;
    std::string out;
    out.reserve(m_str.size());
    size_t from = 0;
    // The search runs over the old text only, so replacements are not scanned again: "aba" with
    // "a" replaced by "aa" gives "aabaa" and 2. Since m_str is untouched until the end, both
    // arguments may point into it.
    for (; pos != std::string::npos; pos = m_str.find(pszOld, from, oldLength)) {
        out.append(m_str, from, pos - from);
        out += with;
        from = pos + oldLength;
        ++count;
    }
    out.append(m_str, from);
    m_str = std::move(out);
    return count;
}

int CString::Remove(TCHAR ch)
{
    const size_t before = m_str.size();
    std::erase(m_str, ch);
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, TCHAR ch)
{
    m_str.insert(static_cast<size_t>(ClampIndex(nIndex, m_str.size())), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz)
{
    if (psz)
        m_str.insert(static_cast<size_t>(ClampIndex(nIndex, m_str.size())), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    nIndex = std::max(nIndex, 0);
    // erase throws for a start past the end but cuts an overlong count itself, so only the index
    // needs checking.
    if (nCount > 0 && nIndex < GetLength())
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

// The right end goes first, which leaves fewer bytes for TrimLeft to shift down.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::Trim(TCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }

CString& CString::Trim(LPCTSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }

CString& CString::TrimLeft(TCHAR chTarget)
{
    // If the string holds nothing but the target, the search yields npos and min turns it into the
    // full length, leaving the string empty.
    m_str.erase(0, std::min(m_str.find_first_not_of(chTarget), m_str.size()));
    return *this;
}

CString& CString::TrimLeft(LPCTSTR pszTargets)
{
    if (pszTargets && *pszTargets)
        m_str.erase(0, std::min(m_str.find_first_not_of(pszTargets), m_str.size()));
    return *this;
}

CString& CString::TrimRight() { return TrimRight(kWhitespace); }

CString& CString::TrimRight(TCHAR chTarget)
{
    // If the string holds nothing but the target, npos + 1 wraps to 0 and everything is erased.
    m_str.erase(m_str.find_last_not_of(chTarget) + 1);
    return *this;
}

CString& CString::TrimRight(LPCTSTR pszTargets)
{
    if (pszTargets && *pszTargets)
        m_str.erase(m_str.find_last_not_of(pszTargets) + 1);
    return *this;
}

int CString::Find(TCHAR ch, int nStart) const
{
    const size_t pos = m_str.find(ch, static_cast<size_t>(std::max(nStart, 0)));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCTSTR pszSub, int nStart) const
{
    nStart = std::max(nStart, 0);
    // A start equal to the length is allowed, and an empty pszSub is found there.
    if (!pszSub || nStart > GetLength())
        return -1;
    const size_t pos = m_str.find(pszSub, static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(TCHAR ch) const
{
    const size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(LPCTSTR pszCharSet) const
{
    if (!pszCharSet)
        return -1;
    const size_t pos = m_str.find_first_of(pszCharSet);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const
{
    const int length = GetLength();
    if (iStart >= 0 && iStart < length) {
        if (!pszTokens || !*pszTokens) {
            // No delimiters: the rest is one token, and the next call ends the walk.
            CString rest = Mid(iStart);
            iStart = length;
            return rest;
        }
        // Leading delimiters are skipped, so empty tokens are not returned. With "a,,b" and ",",
        // the calls give "a" with iStart 2, then "b" with iStart 5, then an empty string with
        // iStart -1.
        const size_t from = m_str.find_first_not_of(pszTokens, static_cast<size_t>(iStart));
        if (from != std::string::npos) {
            size_t until = m_str.find_first_of(pszTokens, from);
            if (until == std::string::npos)
                until = m_str.size();
            // Steps over the delimiter. After the last token this is length + 1, which fails the
            // range check on the next call.
            iStart = static_cast<int>(until) + 1;
            return CString(std::string_view(m_str).substr(from, until - from));
        }
    }
    iStart = -1;
    return CString();
}

void CString::FormatV(LPCTSTR pszFormat, va_list args)
{
    CString out;
    // Built in a separate string, so the arguments may point into this one's text. A null format
    // leaves the string empty.
    out.AppendFormatV(pszFormat, args);
    m_str.swap(out.m_str);
}

void CString::AppendFormatRaw(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(LPCTSTR pszFormat, va_list args)
{
    if (!pszFormat)
        return;
    // Declared outside the block because pszFormat may point into it until the last vsnprintf.
    std::string translated;
    if (std::strpbrk(pszFormat, "Inl")) {
        // Only these letters can need a rewrite. Formats are mostly literals
        // used over and over, so the last short one is remembered.
        thread_local char lastFormat[kCachedFormat];
        thread_local char lastTranslated[kCachedFormat * 2];
        const size_t length = std::strlen(pszFormat);
        // Comparing length + 1 bytes includes the terminator, so "%ld" does not match a remembered
        // "%ld items". The zeroed initial cache cannot match either, as a format that gets here is
        // not empty.
        if (length < kCachedFormat && std::memcmp(lastFormat, pszFormat, length + 1) == 0) {
            // An empty lastTranslated means the remembered format needs no rewrite.
            if (lastTranslated[0])
                pszFormat = lastTranslated;
        } else {
            const char* rewritten = TranslateFormat(pszFormat, translated);
            if (length < kCachedFormat && (!rewritten || translated.size() < sizeof lastTranslated)) {
                std::memcpy(lastFormat, pszFormat, length + 1);
                std::memcpy(lastTranslated, rewritten ? rewritten : "", rewritten ? translated.size() + 1 : 1);
            }
            if (rewritten)
                pszFormat = rewritten;
        }
    }

    char buffer[512];
    va_list retry;
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
    va_copy(retry, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::vsnprintf(buffer, sizeof buffer, pszFormat, args);
    // vsnprintf returns the full length even when it cuts the text: 511 bytes still fit beside the
    // terminator, 512 go to the second pass. Zero or an error appends nothing.
    if (length > 0 && static_cast<size_t>(length) < sizeof buffer) {
        m_str.append(buffer, static_cast<size_t>(length));
    } else if (length > 0) {
        // Formatted apart: growing m_str first would move text that the
        // format or an argument may point into.
        std::string text(static_cast<size_t>(length), '\0');
        std::vsnprintf(text.data(), text.size() + 1, pszFormat, retry);
        m_str += text;
    }
#pragma GCC diagnostic pop
    va_end(retry);
}

// Growing changes the reported length as well: after GetBuffer(260) on "abc", GetLength() is 260
// until ReleaseBuffer is called. The pointer is valid only until the string is next changed.
LPTSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufLength));
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // strnlen stops at the current size, so a buffer filled without a terminator keeps its full
    // length.
    if (nNewLength < 0)
        m_str.resize(strnlen(m_str.data(), m_str.size()));
    else
        m_str.resize(static_cast<size_t>(nNewLength));
}

CString operator+(const CString& a, const CString& b)
{
    CString r;
    r.m_str.reserve(a.m_str.size() + b.m_str.size());
    r.m_str.append(a.m_str).append(b.m_str);
    return r;
}

// Appends to the expiring left operand, so a chain of additions can reuse one buffer instead of
// copying at each step.
CString operator+(CString&& a, const CString& b) { return std::move(a += b); }

CString operator+(const CString& a, LPCTSTR b) { return CString(a) += b; }

CString operator+(CString&& a, LPCTSTR b) { return std::move(a += b); }

CString operator+(LPCTSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, TCHAR b) { return CString(a) += b; }

CString operator+(CString&& a, TCHAR b) { return std::move(a += b); }

CString operator+(TCHAR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
