/*
 * Wraps text by filling lines greedily, word by word, with widths taken from a private memory
 * context that lives for one WrapText call. Over-long words are cut up first, and the line width
 * is then raised to the widest remaining word. Each line is filled, perhaps topped up with the
 * front part of the next word, trimmed and, if wanted, justified before it is stored.
 */
#include "runtime/drawing/TextWrap.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Text.h"
#include "runtime/text/StringUtils.h"

#include <vector>

namespace {

// Text widths on a screen-compatible memory context in the given font.
class TextMeasure {
public:
    explicit TextMeasure(HFONT font) : m_hDC(CreateCompatibleDC(nullptr))
    {
        // Without a font the context keeps its default one, and there is nothing to put back
        // later.
        if (font)
            m_hOldFont = SelectObject(m_hDC, font);
    }
    ~TextMeasure()
    {
        // The caller's font must be out of the context before the context goes.
        if (m_hOldFont)
            SelectObject(m_hDC, m_hOldFont);
        DeleteDC(m_hDC);
    }
    // A copy would delete the same context twice.
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    int Width(const CString& text) const
    {
        SIZE size{};
        GetTextExtentPoint32A(m_hDC, text.GetString(), text.GetLength(), &size);
        return size.cx;
    }

private:
    HDC m_hDC;
    HGDIOBJ m_hOldFont = nullptr;
};

CString WithoutMarker(CString word, char marker)
{
    // A marker of 0 means the text has none.
    if (marker)
        word.Remove(marker);
    return word;
}

// Byte length of the last UTF-8 character of a non-empty text.
int LastCharacterLength(const CString& text)
{
    int start = text.GetLength() - 1;
    // Bytes of the form 10xxxxxx continue a character, so the search goes back to the byte that
    // starts it. Cutting elsewhere would split a character.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return text.GetLength() - start;
}

int CharacterCount(const CString& text)
{
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return count;
}

constexpr int kMinPieceCharacters = 5;

// Over-long words give their last characters, one at a time, to a new word
// after them until they fit or are five characters long.
void BreakLongWords(std::vector<CString>& words, const TextMeasure& measure, int width, bool hyphenate)
{
    // The size is read anew each time, so an inserted rest is checked next. If 8 equally wide
    // characters fit, a word of 20 becomes 8, 8 and 4 (before any hyphens).
    for (size_t i = 0; i < words.size(); ++i) {
        CString& word = words[i];
        if (measure.Width(word) <= width || CharacterCount(word) <= kMinPieceCharacters)
            continue;
        CString rest;
        while (measure.Width(word) > width && CharacterCount(word) > kMinPieceCharacters) {
            const int tail = LastCharacterLength(word);
            rest = word.Right(tail) + rest;
            word = word.Left(word.GetLength() - tail);
        }
        // Added after the width test, so the piece may end up wider than width; WrapText allows
        // for this in workingWidth.
        if (hyphenate && word.Right(1) != "-")
            word += '-';
        // Inserting can move the stored words, so the reference word must not be used after this.
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
    }
}

// Pads the gaps of a line in turn (first, second, ... last, first again)
// until one more space would reach the width.
CString Justify(const CString& line, const TextMeasure& measure, int width)
{
    CStringArray parts;
    SplitString(parts, line, " ", true);
    if (parts.GetSize() < 2)
        return line;
    // One entry per gap, each starting at a single space.
    std::vector<int> gaps(static_cast<size_t>(parts.GetSize() - 1), 1);
    const auto build = [&] {
        CString text = parts[0];
        for (size_t g = 0; g < gaps.size(); ++g)
            text += CString(' ', gaps[g]) + parts[static_cast<INT_PTR>(g + 1)];
        return text;
    };
    CString text = build();
    for (size_t next = 0;; next = (next + 1) % gaps.size()) {
        const int before = measure.Width(text);
        // With a space of 4, a line of 90 in a width of 100 grows to 94 and 98, then stops because
        // 102 would be too much.
        if (measure.Width(text + " ") >= width)
            break;
        ++gaps[next];
        CString padded = build();
        // A face whose space has no width could never fill the line.
        if (measure.Width(padded) <= before)
            break;
        text = padded;
    }
    return text;
}

}  // namespace

CString WrapText(const CString& text, int width, HFONT font, bool justify, bool hyphenate, char marker)
{
    const TextMeasure measure(font);
    CStringArray split;
    SplitString(split, text, " ", true);
    std::vector<CString> words;
    for (INT_PTR i = 0; i < split.GetSize(); ++i) {
        // A copy is trimmed, and words that hold nothing but white space are dropped.
        CString word = split[i];
        word.Trim();
        if (!word.IsEmpty())
            words.push_back(word);
    }
    if (words.empty())
        return text;

    BreakLongWords(words, measure, width, hyphenate);
    int workingWidth = width;
    // Measured without markers, as the words will be shown. No line limit is smaller than its
    // widest word.
    for (const CString& word : words)
        workingWidth = std::max(workingWidth, measure.Width(WithoutMarker(word, marker)));

    std::vector<CString> lines;
    size_t next = 0;
    while (next < words.size()) {
        CString line;
        while (next < words.size()) {
            const CString word = WithoutMarker(words[next], marker);
            // A word always goes on an empty line, whatever the measure says.
            if (!line.IsEmpty() && measure.Width(line + word) > workingWidth)
                break;
            // The space counts when the next word is measured against the line, and is trimmed
            // once the line is full.
            line += word + " ";
            ++next;
        }
        if (hyphenate && next < words.size()) {
            const CString& word = words[next];
            // Searching from position 1 keeps the front part from being empty. A marker is
            // preferred to a dash.
            const int markerAt = marker ? word.Find(marker, 1) : -1;
            const int dashAt = word.Find('-', 1);
            CString part;
            CString rest;
            if (markerAt > 0) {
                // The marker gives way to a dash: with marker '|', "auto|matic" yields "auto-" and
                // "matic".
                part = word.Left(markerAt) + "-";
                rest = word.Mid(markerAt + 1);
            } else if (dashAt > 0) {
                // An existing dash stays with the front: "fly-by" yields "fly-" and "by".
                part = WithoutMarker(word.Left(dashAt + 1), marker);
                rest = word.Mid(dashAt + 1);
            }
            if (!part.IsEmpty() && !rest.IsEmpty() && measure.Width(line + part) < workingWidth) {
                line += part;
                // next is not advanced, so the rest opens the following line, where its remaining
                // markers can serve again.
                words[next] = rest;
            }
        }
        // Done before justifying, so that the trailing space takes up none of the width to be
        // filled.
        line.TrimRight(' ');
        // The last line and lines of a single word stay as they are.
        if (justify && line.Find(' ') >= 0 && next < words.size())
            line = Justify(line, measure, workingWidth);
        line.TrimRight();
        lines.push_back(line);
    }

    CString result;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += "<br>";
        result += lines[i];
    }
    return result;
}
