/*
 * Turns tag text between UTF-8 and the encodings that ID3 tags store: ISO-8859-1, UTF-16 and, from
 * ID3v2.4 on, UTF-8. A strict decoder of one code point at a time lies under the conversions, so
 * they agree on what counts as valid. Text of uncertain encoding goes through TagTextToUtf8 first;
 * the result can then become an id3lib frame, the raw data of an ID3v2 frame or the bytes of an
 * ID3v1 field. Both ID3v2 paths try ISO-8859-1 first and choose one encoding for all texts of a
 * frame.
 */
#include "audio/tags/Id3Text.h"

#include "platform/mfc/values/Utf8.h"

#include <id3/field.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Decodes one UTF-8 sequence at text[i]; false when it is not valid.
bool NextCodePoint(std::string_view text, size_t& i, char32_t& cp)
{
    // The lead byte fixes the sequence length n and gives the top bits of cp. C0, C1 and F5
    // upwards are refused here, as no valid sequence starts with them.
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n;
    if (b < 0x80) {
        cp = b;
        n = 1;
    } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
        cp = b & 0x1F;
        n = 2;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        n = 3;
    } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
        cp = b & 0x07;
        n = 4;
    } else {
        return false;
    }
    if (i + n > text.size())
        return false;
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point for each length, indexed by n. It refuses overlong forms: E0 80 80
    // decodes to 0, below 0x800.
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // i moves only on success, so a caller can decide how to step over a bad byte.
    i += n;
    return true;
}

// The next code point, or `bad` for a byte that starts none, stepped over.
char32_t NextCodePointOr(std::string_view text, size_t& i, char32_t bad)
{
    char32_t cp;
    if (NextCodePoint(text, i, cp))
        return cp;
    ++i;
    return bad;
}

bool IsValidUtf8(std::string_view text)
{
    char32_t cp;
    for (size_t i = 0; i < text.size();)
        if (!NextCodePoint(text, i, cp))
            return false;
    return true;
}

// The text as ISO-8859-1, or unset when a character lies beyond U+00FF.
std::optional<std::string> ToLatin1(std::string_view utf8)
{
    std::string out;
    char32_t cp;
    for (size_t i = 0; i < utf8.size();) {
        if (!NextCodePoint(utf8, i, cp) || cp > 0xFF)
            return std::nullopt;
        out.push_back(static_cast<char>(cp));
    }
    return out;
}

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePointOr(utf8, i, 0xFFFD);
        if (cp >= 0x10000) {
            // Surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

}  // namespace

// One invalid sequence makes the whole text count as ISO-8859-1, so each byte becomes the code
// point of the same value.
std::string TagTextToUtf8(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    for (const char c : bytes)
        quorix::utf8::Append(out, static_cast<unsigned char>(c));
    return out;
}

namespace {

// Sets the frame's text fields (and its encoding) to the text: ISO-8859-1 when it fits, else UTF-16.
void SetFrameTexts(ID3_Frame& frame, std::initializer_list<std::pair<ID3_FieldID, std::string_view>> texts)
{
    bool latin1 = true;
    for (const auto& [id, utf8] : texts)
        latin1 = latin1 && ToLatin1(utf8).has_value();
    if (ID3_Field* encoding = frame.GetField(ID3FN_TEXTENC))
        encoding->Set(latin1 ? ID3TE_ISO8859_1 : ID3TE_UTF16);
    for (const auto& [id, utf8] : texts) {
        ID3_Field* field = frame.GetField(id);
        if (!field)
            continue;
        if (latin1) {
            field->SetEncoding(ID3TE_ISO8859_1);
            field->Set(ToLatin1(utf8)->c_str());
            continue;
        }
        // id3lib takes the units in its own big-endian byte order.
        const std::u16string wide = ToUtf16(utf8);
        // The extra zero unit ends the text, since Set gets no length.
        std::vector<unicode_t> buffer(wide.size() + 1, 0);
        for (size_t i = 0; i < wide.size(); ++i) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(wide[i] >> 8),
                                            static_cast<unsigned char>(wide[i] & 0xFF)};
            std::memcpy(&buffer[i], bytes, sizeof bytes);
        }
        field->SetEncoding(ID3TE_UTF16);
        field->Set(buffer.data());
    }
}

}  // namespace

void SetId3FrameText(ID3_Tag& tag, ID3_FrameID id, std::string_view utf8)
{
    // RemoveFrame hands the frame back to the caller, who must delete it.
    while (ID3_Frame* old = tag.Find(id))
        delete tag.RemoveFrame(old);
    auto frame = std::make_unique<ID3_Frame>(id);
    if (!frame->GetField(ID3FN_TEXT) || !frame->GetField(ID3FN_TEXTENC))
        return;
    SetFrameTexts(*frame, {{ID3FN_TEXT, utf8}});
    // The tag owns the frame from here on, hence release.
    tag.AttachFrame(frame.release());
}

// The data is the encoding byte, the language, then the texts with a terminator between them but
// none at the end: {"", "Hi"} with "eng" takes 1 + 3 + 1 + 2 = 7 bytes.
std::string Id3FrameData(std::initializer_list<std::string_view> texts, int version, std::string_view language)
{
    bool latin1 = true;
    for (const std::string_view text : texts)
        latin1 = latin1 && ToLatin1(text).has_value();
    // ISO-8859-1 when every text fits; else UTF-8 from ID3v2.4 on, UTF-16 with a byte order mark before.
    const char encoding = latin1 ? 0 : version >= 4 ? 3 : 1;
    std::string data(1, encoding);
    data += language;
    bool first = true;
    for (const std::string_view text : texts) {
        if (!first)
            data.append(encoding == 1 ? 2 : 1, '\0');
        first = false;
        if (encoding == 0) {
            data += *ToLatin1(text);
        } else if (encoding == 3) {
            data += text;
        } else {
            // Every UTF-16 text, even an empty one, gets its own mark; FF FE announces the low
            // byte first, as the loop writes it.
            data += "\xFF\xFE";
            for (const char16_t unit : ToUtf16(text)) {
                data.push_back(static_cast<char>(unit & 0xFF));
                data.push_back(static_cast<char>(unit >> 8));
            }
        }
    }
    return data;
}

// One byte per character, so cutting the result to a field's width splits none.
std::string Id3v1Text(std::string_view utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePointOr(utf8, i, '?');
        out.push_back(cp > 0xFF ? '?' : static_cast<char>(cp));
    }
    return out;
}
