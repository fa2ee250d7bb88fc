/*
 * Cuts the input into tokens, one for each NextToken call, by looking up bytes in a 256-entry
 * class table. NextToken skips whitespace and comments, then leaves a word to ReadWord and a
 * quoted string to ReadQuoted, which fill m_text. They share m_peek, the one character read but
 * not yet used, or kNone when a fresh one must be read.
 */
#include "app/commands/StringTokenizer.h"

#include <cctype>
#include <cstdio>

CStringTokenizer::CStringTokenizer(std::string_view input) : m_input(input)
{
    ResetSyntax();
    WordChars('a', 'z');
    WordChars('A', 'Z');
    WordChars(33, 253);
    WhitespaceChars(0, 32);
    WhitespaceChars(254, 255);
    // The quotes must come after the word range, which covers them too: QuoteChar overwrites the
    // class, while SetClass only adds bits. A quote that kept its word bit would be read as part
    // of a word, since NextToken tests for words first.
    QuoteChar('"');
    QuoteChar('\'');
}

void CStringTokenizer::ResetSyntax()
{
    m_charClass.fill(0);
}

void CStringTokenizer::SetClass(int low, int high, uint8_t kind)
{
    if (low < 0)
        low = 0;
    if (high > 255)
        high = 255;
    for (int c = low; c <= high; ++c)
        m_charClass[static_cast<size_t>(c)] |= kind;
}

void CStringTokenizer::WordChars(int low, int high)
{
    SetClass(low, high, CT_WORD);
}

void CStringTokenizer::WhitespaceChars(int low, int high)
{
    SetClass(low, high, CT_WHITESPACE);
}

void CStringTokenizer::QuoteChar(int c)
{
    if (c >= 0 && c <= 255)
        m_charClass[static_cast<size_t>(c)] = CT_QUOTE;
}

void CStringTokenizer::PushBack()
{
    // m_tokenType and m_text still hold the last token, so a flag is enough to give it again. Two
    // calls in a row repeat it only once.
    if (m_tokenType != kNothing)
        m_pushedBack = true;
}

int CStringTokenizer::Read()
{
    if (m_position >= m_input.size())
        return kEnd;
    // Through unsigned char, so that byte 0xFF comes out as 255 and not as -1, which is kEnd.
    return static_cast<unsigned char>(m_input[m_position++]);
}

CString CStringTokenizer::ToString() const
{
    if (m_tokenType == TT_WORD || (m_tokenType >= 0 && m_tokenType != TT_EOL && Is(m_tokenType, CT_QUOTE)))
        return CString(m_text);
    char text[8];
    switch (m_tokenType) {
    case TT_EOF: return CString("EOF");
    case TT_EOL: return CString("EOL");
    default: std::snprintf(text, sizeof text, "'%c'", static_cast<char>(m_tokenType)); return CString(text);
    }
}

int32_t CStringTokenizer::NextToken()
{
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_tokenType;
    }
    m_text.clear();
    int c = m_peek == kNone ? Read() : m_peek;
    m_peek = kNone;
    for (;;) {
        while (Is(c, CT_WHITESPACE)) {
            if (c == '\r') {
                ++m_lineNumber;
                c = Read();
                // CR LF counts as one line end.
                if (c == '\n')
                    c = Read();
                if (eolSignificant) {
                    m_peek = c;
                    return m_tokenType = TT_EOL;
                }
            } else if (c == '\n') {
                ++m_lineNumber;
                if (eolSignificant)
                    return m_tokenType = TT_EOL;
                c = Read();
            } else {
                c = Read();
            }
        }
        if (c == kEnd) {
            m_peek = kEnd;
            return m_tokenType = TT_EOF;
        }
        if (Is(c, CT_WORD))
            return ReadWord(c);
        if (Is(c, CT_QUOTE))
            return ReadQuoted(c);
        if (c == '{' && braceComments) {
            while ((c = Read()) != '}' && c != kEnd)
                m_lineNumber += c == '\n';
            if (c == kEnd) {
                m_peek = kEnd;
                return m_tokenType = TT_EOF;
            }
            c = Read();
            continue;
        }
        if (c == '/' && (slashSlashComments || slashStarComments)) {
            c = Read();
            if (c == '/' && slashSlashComments) {
                SkipLine();
                // SkipLine leaves the line end in m_peek. Taken back as the current character, it
                // passes through the whitespace loop, which counts the line and may report TT_EOL.
                c = m_peek;
                m_peek = kNone;
                continue;
            }
            if (c == '*' && slashStarComments) {
                int previous = 0;
                while ((c = Read()) != kEnd && !(previous == '*' && c == '/')) {
                    m_lineNumber += c == '\n';
                    previous = c;
                }
                if (c == kEnd) {
                    m_peek = kEnd;
                    return m_tokenType = TT_EOF;
                }
                c = Read();
                continue;
            }
            m_peek = c;
            return m_tokenType = '/';
        }
        return m_tokenType = c;
    }
}

void CStringTokenizer::SkipLine()
{
    int c;
    while ((c = Read()) != '\r' && c != '\n' && c != kEnd) {
    }
    m_peek = c;
}

int32_t CStringTokenizer::ReadWord(int c)
{
    do {
        m_text += static_cast<char>(c);
        c = Read();
    } while (Is(c, CT_WORD));
    // The character that ended the word is kept for the next token: -a="b c" gives the word -a=
    // and then the string b c.
    m_peek = c;
    if (lowerCaseWords)
        for (char& ch : m_text)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return m_tokenType = TT_WORD;
}

int CStringTokenizer::ReadEscape(int& next)
{
    int c = Read();
    if (c >= '0' && c <= '7') {
        int value = c - '0';
        next = Read();
        for (int digits = 1; digits < 3 && next >= '0' && next <= '7'; ++digits) {
            // Octal, up to three digits: \101 goes 1, 8, 65, which is 'A', and \777 gives 511,
            // which the mask cuts to 255.
            value = value * 8 + (next - '0');
            next = Read();
        }
        return value & 0xFF;
    }
    next = c == kEnd ? kEnd : Read();
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return c;
    }
}

int32_t CStringTokenizer::ReadQuoted(int quote)
{
    m_tokenType = quote;
    int c = Read();
    // The end of the input ends the string, and an escape too.
    while (c != quote && c != '\n' && c != '\r' && c != kEnd) {
        int next = kEnd;
        // The loop tests only raw characters, so an escaped quote arrives here as a value and does
        // not end the string.
        const int value = c == '\\' ? ReadEscape(next) : (next = Read(), c);
        // The input ended right after a backslash; without this check the -1 would be appended as
        // a byte.
        if (value == kEnd) {
            c = kEnd;
            break;
        }
        m_text += static_cast<char>(value);
        c = next;
    }
    m_peek = c == kEnd ? kEnd : kNone;
    return m_tokenType;
}
