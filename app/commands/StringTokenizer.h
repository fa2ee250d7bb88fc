#pragma once
// Splits a text into tokens by a table of character classes: words, quoted
// strings, line ends and the end of the input, with optional comment styles.
// The command-line parser is its only user and keeps the default syntax of
// the constructor, under which every token is a word or a quoted string.

#include "platform/mfc/Afx.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CStringTokenizer : public CObject {
public:
    // Token types besides a quote character (a quoted string) or any other
    // single character, which stands for itself.
    static constexpr int32_t TT_EOF = -1;
    static constexpr int32_t TT_EOL = 10;
    static constexpr int32_t TT_WORD = -4;

    // Character classes.
    static constexpr uint8_t CT_WHITESPACE = 1;
    static constexpr uint8_t CT_WORD = 4;
    static constexpr uint8_t CT_QUOTE = 8;

    // The input ends with the text: nothing is read past its last byte.
    explicit CStringTokenizer(std::string_view input);

    void ResetSyntax();
    void WordChars(int low, int high);
    void WhitespaceChars(int low, int high);
    void QuoteChar(int c);

    virtual CString ToString() const;
    virtual void PushBack();
    virtual int32_t NextToken();

    bool slashSlashComments = true;
    bool slashStarComments = true;
    bool braceComments = true;
    bool eolSignificant = false;
    bool lowerCaseWords = false;

    int32_t GetTokenType() const { return m_tokenType; }
    const std::string& GetText() const { return m_text; }
    int32_t GetLineNumber() const { return m_lineNumber; }

private:
    // Read-ahead states besides a byte 0..255.
    static constexpr int kEnd = -1;
    static constexpr int kNone = -2;
    // Before the first token: a push back has nothing to give again.
    static constexpr int32_t kNothing = -5;

    int Read();
    bool Is(int c, uint8_t kind) const { return c >= 0 && (m_charClass[static_cast<size_t>(c)] & kind); }
    void SetClass(int low, int high, uint8_t kind);
    int32_t ReadWord(int c);
    int32_t ReadQuoted(int quote);
    // Skips to the next CR or LF (or the end), which is read ahead.
    void SkipLine();
    // The value of an escape whose backslash was read; leaves the character
    // after it in next.
    int ReadEscape(int& next);

    std::string m_input;
    bool m_pushedBack = false;
    int m_peek = kNone;
    std::array<uint8_t, 256> m_charClass{};
    int32_t m_lineNumber = 1;
    int32_t m_tokenType = kNothing;
    std::string m_text;
    size_t m_position = 0;
};
