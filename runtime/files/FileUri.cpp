/*
 * Turns a "file:" address into a local path: the scheme is checked, query and fragment are cut
 * off, the host is examined and the rest is decoded. A refusal leaves path untouched.
 */
#include "runtime/files/FileUri.h"

#include "runtime/text/Conversions.h"

#include <strings.h>

#include <cctype>
#include <string>
#include <string_view>

namespace {

int HexValue(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) ? HexDigitValue(c) : -1;
}

// False for a "%" without two hex digits after it, and for an escaped NUL,
// which no path can hold.
bool PercentDecoded(std::string_view text, std::string& decoded)
{
    decoded.clear();
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must lie inside the text, so "%4" at the end is refused while "%41" gives
        // "A".
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

}  // namespace

bool IsFileUri(const CString& text)
{
    return strncasecmp(text.GetString(), "file:", 5) == 0;
}

bool LocalPathOfFileUri(const CString& uri, CString& path, CString* why)
{
    const auto refuse = [why](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!IsFileUri(uri))
        return refuse("it is no file address");
    std::string_view rest = std::string_view(uri.str()).substr(5);
    // The query and fragment name no part of a file.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        // The view has no terminator at its end, so its size is tested before nine bytes are
        // compared.
        if (!host.empty() && (host.size() != 9 || strncasecmp(host.data(), "localhost", 9) != 0))
            return refuse("it names a file on another computer");
        // A host without a slash after it leaves nothing, which the test for a leading slash
        // refuses.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    std::string decoded;
    if (!rest.starts_with('/') || !PercentDecoded(rest, decoded))
        return refuse("it is no valid file address");
    path = CString(decoded);
    return true;
}
