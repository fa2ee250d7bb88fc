/*
 * Turns a pattern into a flat list of token kinds and texts, framed by a start and an end token.
 * RegexParser_Parse reads one token at a time through Cursor, checks it against the kind stored
 * last, and adds it through Appender, which keeps the list within its size bounds. Plus and brace
 * repeats are not stored but rewritten as copies of their operand with star and optional, so the
 * automaton builder needs only those two. Errors of syntax or size end the parse with a
 * RegexError.
 */
#include "config/scanner/RegexParser.h"

#include <algorithm>
#include <cstring>

namespace {

// Which token kind may follow which, indexed [last kind][new kind]. Rows of
// repeat and plus are never used: those kinds are never stored.
constexpr bool kValid[13][13] = {
    //            -  start any   star  chars neg   rep   plus  opt   alt   open  close end
    /* -     */ {},
    /* start */ {0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1},
    /* any   */ {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* star  */ {0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1},
    /* chars */ {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* neg   */ {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* rep   */ {},
    /* plus  */ {},
    /* opt   */ {0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1},
    /* alt   */ {0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0},
    /* open  */ {0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0},
    /* close */ {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* end   */ {},
};

std::string Pos(uint32_t position)
{
    return std::to_string(position);
}

// Reads the pattern and counts the bytes taken in the parser's m_nPosition, which the messages
// quote. Take does not test for the NUL, so its callers Peek first.
struct Cursor {
    RegexParser& parser;
    const unsigned char* at;

    unsigned char Peek(size_t ahead = 0) const
    {
        // Never look past the terminating NUL.
        for (size_t i = 0; i < ahead; ++i)
            if (!at[i])
                return 0;
        return at[ahead];
    }
    unsigned char Take()
    {
        ++parser.m_nPosition;
        return *at++;
    }
    [[noreturn]] void Fail(const std::string& message) const { throw RegexError(message); }
};

void RegexParser_ExpectChar(Cursor& c, const char* set)
{
    const unsigned char byte = c.Peek();
    // strchr also finds the set's terminating NUL, so a zero byte has to be ruled out first.
    if (byte && std::strchr(set, byte))
        return;
    if (!byte)
        c.Fail("ERROR: Unexpected end of string at position " + Pos(c.parser.m_nPosition) + ".");
    c.Fail(std::string("ERROR: Invalid char '") + char(byte) + "' at position " + Pos(c.parser.m_nPosition) + ".");
}

unsigned char RegexParser_ParseOctal(Cursor& c)
{
    unsigned value = 0;
    for (int i = 0; i < 3; ++i) {
        const unsigned char byte = c.Peek();
        if (!byte)
            c.Fail("ERROR: Unexpected end of string at position " + Pos(c.parser.m_nPosition) + ".");
        if (byte < '0' || byte > '7')
            c.Fail(std::string("ERROR: Invalid octal character ('") + char(byte) + "') at position " +
                   Pos(c.parser.m_nPosition) + ".");
        // Exactly three digits are read and the low eight bits kept: \101 gives 65, while \401
        // runs through 4 and 32 to 257, which becomes 1.
        value = (value * 8 + (byte - '0')) & 0xFF;
        c.Take();
    }
    return static_cast<unsigned char>(value);
}

// Letter case makes no difference: \cJ and \cj both give 10, as 0x4A - 0x40 and 0x6A - 0x60.
unsigned char RegexParser_ParseControl(Cursor& c)
{
    c.Take();  // the "c"
    const unsigned char byte = c.Peek();
    if (!byte)
        c.Fail("ERROR: No chars following \"\\c\" at position " + Pos(c.parser.m_nPosition) + ".");
    unsigned char value;
    if (byte >= 'a' && byte <= 'z')
        value = byte - 0x60;
    else if (byte >= 'A' && byte <= 'Z')
        value = byte - 0x40;
    else
        c.Fail(std::string("ERROR: Invalid control character ('") + char(byte) + "') at position " +
               Pos(c.parser.m_nPosition) + ".");
    c.Take();
    return value;
}

// Takes exactly two digits, so the value fits a byte unmasked: \x4F gives 4 * 16 + 15 = 79.
unsigned char RegexParser_ParseHex(Cursor& c)
{
    c.Take();  // the "x"
    unsigned value = 0;
    for (int i = 0; i < 2; ++i) {
        const unsigned char byte = c.Peek();
        unsigned digit;
        if (byte >= '0' && byte <= '9')
            digit = byte - '0';
        else if (byte >= 'a' && byte <= 'f')
            digit = byte - 'a' + 10;
        else if (byte >= 'A' && byte <= 'F')
            digit = byte - 'A' + 10;
        else if (!byte)
            c.Fail("ERROR: Unexpected end of string at position " + Pos(c.parser.m_nPosition) + ".");
        else
            c.Fail(std::string("ERROR: Invalid hex character ('") + char(byte) + "') at position " +
                   Pos(c.parser.m_nPosition) + ".");
        value = value * 16 + digit;
        c.Take();
    }
    return static_cast<unsigned char>(value);
}

// Cursor on the backslash; leaves it after the escape's last byte.
unsigned char RegexParser_ParseEscape(Cursor& c)
{
    c.Take();
    const unsigned char byte = c.Peek();
    switch (byte) {
    case 0: c.Fail("ERROR: No chars following escape char ('\\')");
    case 'c': return RegexParser_ParseControl(c);
    case 'x': return RegexParser_ParseHex(c);
    case 'u':
        c.Fail("ERROR: \\u not supported in ANSI build at position " + Pos(c.parser.m_nPosition) + ".");
    default: break;
    }
    // 8 and 9 go along too, so \8 is rejected as octal rather than read as a literal 8.
    if (byte >= '0' && byte <= '9')
        return RegexParser_ParseOctal(c);
    c.Take();
    switch (byte) {
    case 'a': return 7;
    case 'b': return 8;
    case 'e': return 0x5C;  // deliberately the backslash, not ESC
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return byte;
    }
}

// Collects the members of a bracket set in text, with ranges written out and duplicates kept. A
// set closed at once, as in [], stays empty and matches no byte.
void RegexParser_ParseCharset(Cursor& c, std::string& text)
{
    c.Take();  // "[" or, for a negated set, "^"
    while (c.Peek() != ']' && c.Peek()) {
        unsigned char member;
        if (c.Peek() == '\\') {
            member = RegexParser_ParseEscape(c);
            // Before a hyphen the member starts a range, and the loop below adds it with the rest.
            if (c.Peek() != '-')
                text += char(member);
        } else {
            member = c.Peek();
            // The cursor is still on the member here, so the hyphen is looked for one further on.
            // A leading hyphen, as in [-a], is a plain member.
            if (c.Peek(1) != '-')
                text += char(member);
            c.Take();
        }
        if (c.Peek() != '-')
            continue;
        if (c.Peek(1) == ']')
            c.Fail("ERROR: end of charset (']') invalid at position " + Pos(c.parser.m_nPosition + 1) + ".");
        c.Take();
        // Leaves the missing bracket to the check after the loop, which reports the end of the
        // string.
        if (!c.Peek())
            break;
        const unsigned char last = c.Take();
        // The bounds may come in either order: [c-a] equals [a-c].
        const unsigned lo = std::min(member, last), hi = std::max(member, last);
        if (text.size() + (hi - lo + 1) > RegexParser::kMaxTextBytes)
            c.Fail("ERROR: Pattern too large at position " + Pos(c.parser.m_nPosition) + ".");
        // The counter is wider than a byte, since with hi at 255 a byte would wrap to 0 and the
        // loop would not end.
        for (unsigned b = lo; b <= hi; ++b)
            text += char(b);
    }
    RegexParser_ExpectChar(c, "]");
    c.Take();
    // Compares as unsigned because char may be signed, which would sort bytes from 128 up before
    // the rest.
    std::sort(text.begin(), text.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
}

// The flags tell apart forms with equal numbers: {3} sets neither, {3,} sets comma, {3,5} sets
// both. {,} and {0,0} both hold zeros, but only the second has maxDigits.
struct Repeat {
    uint64_t min = 0;
    uint64_t max = 0;
    bool comma = false;
    bool maxDigits = false;
};

// Reads digits into text; returns their value, saturated far above any bound.
uint64_t ReadDigits(Cursor& c, std::string& text)
{
    uint64_t value = 0;
    while (c.Peek() >= '0' && c.Peek() <= '9') {
        // Saturating keeps a long run of digits from wrapping round to a small count.
        value = std::min<uint64_t>(value * 10 + (c.Peek() - '0'), uint64_t(1) << 40);
        text += char(c.Take());
    }
    return value;
}

// Gathers digits and comma in text, without the braces. As a repeat is not stored, text only
// serves the message for a misplaced one: a*{2,3} reports '*' against '2,3'.
Repeat RegexParser_ParseRepeat(Cursor& c, std::string& text)
{
    Repeat repeat;
    c.Take();  // "{"
    // The minimum may be left out: for {,5} ReadDigits finds no digit and returns 0.
    if (c.Peek() != ',')
        RegexParser_ExpectChar(c, "0123456789");
    repeat.min = ReadDigits(c, text);
    if (c.Peek() == ',') {
        c.Take();
        text += ',';
        repeat.comma = true;
        if (c.Peek() != '}') {
            RegexParser_ExpectChar(c, "0123456789");
            repeat.max = ReadDigits(c, text);
            repeat.maxDigits = true;
            // RegexParser_ExpandRepeat subtracts min from max as unsigned numbers, so this order
            // must hold.
            if (repeat.min > repeat.max)
                c.Fail("ERROR: Min is greater than Max at position " + Pos(c.parser.m_nPosition));
        }
    }
    RegexParser_ExpectChar(c, "}");
    c.Take();
    return repeat;
}

// Reads one token and leaves the cursor after it, except at the NUL, which is not taken. Only a
// brace sets repeat. A ] or } that closes nothing is a plain character.
int32_t RegexParser_NextToken(Cursor& c, std::string& text, Repeat& repeat)
{
    text.clear();
    const unsigned char byte = c.Peek();
    switch (byte) {
    case '\\':
        text += char(RegexParser_ParseEscape(c));
        return RegexToken_Chars;
    case '[': {
        int32_t kind = RegexToken_Chars;
        if (c.Peek(1) == '^') {
            kind = RegexToken_NegatedSet;
            // Moves to the ^, which RegexParser_ParseCharset then takes as its opening byte.
            c.Take();
        }
        RegexParser_ParseCharset(c, text);
        return kind;
    }
    case '{':
        repeat = RegexParser_ParseRepeat(c, text);
        return RegexToken_Repeat;
    case 0: return RegexToken_End;
    default: break;
    }
    c.Take();
    text += char(byte);
    switch (byte) {
    case '(': return RegexToken_OpenGroup;
    case ')': return RegexToken_CloseGroup;
    case '*': return RegexToken_Star;
    case '+': return RegexToken_Plus;
    case '.': return RegexToken_Any;
    case '?': return RegexToken_Optional;
    case '|': return RegexToken_Alternation;
    default: return RegexToken_Chars;
    }
}

// Finds where the operand at the end of the list begins. From a closing bracket it walks back
// until the depth returns to 0, so for (a(b)) it stops at the outer opening bracket; a single
// character or set is its own start. The list must not be empty, which the start token ensures.
size_t RegexParser_FindOperandStart(const RegexParser& parser)
{
    size_t i = parser.m_Kinds.size() - 1;
    int depth = 0;
    for (;; --i) {
        if (parser.m_Kinds[i] == RegexToken_CloseGroup)
            ++depth;
        else if (parser.m_Kinds[i] == RegexToken_OpenGroup)
            --depth;
        if (depth == 0 || i == 0)
            return i;
    }
}

// Appends tokens to the lists while keeping their total within the bounds.
class Appender {
public:
    explicit Appender(Cursor& c) : m_c(c), m_parser(c.parser) {}

    // Checks the growth before it happens, so that "a{99999}" fails fast.
    void Reserve(uint64_t tokens, uint64_t bytes)
    {
        if (m_parser.m_Kinds.size() + tokens > RegexParser::kMaxTokens || m_bytes + bytes > RegexParser::kMaxTextBytes)
            m_c.Fail("ERROR: Pattern too large at position " + Pos(m_parser.m_nPosition) + ".");
    }
    void Append(int32_t kind, const std::string& text)
    {
        Reserve(1, text.size());
        m_parser.m_Kinds.push_back(kind);
        m_parser.m_Texts.push_back(text);
        m_bytes += text.size();
    }
    void Truncate(size_t from)
    {
        for (size_t i = from; i < m_parser.m_Texts.size(); ++i)
            m_bytes -= m_parser.m_Texts[i].size();
        m_parser.m_Kinds.resize(from);
        m_parser.m_Texts.resize(from);
    }
    void AppendCopies(size_t from, size_t to, uint64_t copies, bool optional)
    {
        uint64_t bytes = 0;
        for (size_t i = from; i < to; ++i)
            bytes += m_parser.m_Texts[i].size();
        // Covers all copies in one go before the first is made. The flag counts as 1, for the
        // extra token and for its single byte.
        Reserve(copies * (to - from + optional), copies * (bytes + optional));
        for (uint64_t n = 0; n < copies; ++n) {
            // Passes a copy of the text, since Append pushes to the vector holding it and reads
            // its size afterwards, when a reallocation could have moved it.
            for (size_t i = from; i < to; ++i)
                Append(m_parser.m_Kinds[i], std::string(m_parser.m_Texts[i]));
            if (optional)
                Append(RegexToken_Optional, "?");
        }
    }

private:
    Cursor& m_c;
    RegexParser& m_parser;
    // Sum of the sizes of the parser's texts; it stays right only while the lists change through
    // this class.
    uint64_t m_bytes = 0;
};

// X+ becomes X X*: for (ab)+ the group is copied once and the star follows the copy.
void RegexParser_ExpandPlus(Cursor& c, Appender& out)
{
    const size_t from = RegexParser_FindOperandStart(c.parser), to = c.parser.m_Kinds.size();
    out.AppendCopies(from, to, 1, false);
    out.Append(RegexToken_Star, "*");
}

// X is already in the list once, and that one counts. {3} gives X X X, {2,4} gives X X X? X?,
// {0,2} gives X? X?, and {2,} gives X X X*. The bounds from and to keep marking the first X, as
// additions go behind it.
void RegexParser_ExpandRepeat(Cursor& c, Appender& out, const Repeat& repeat)
{
    RegexParser& parser = c.parser;
    const size_t from = RegexParser_FindOperandStart(parser), to = parser.m_Kinds.size();
    // Once m is above 0, a zero M means that no maximum was given, since {1,0} has already been
    // refused.
    const uint64_t m = repeat.min, M = repeat.maxDigits ? repeat.max : 0;
    if (m == 0 && M == 0) {
        if (repeat.comma && !repeat.maxDigits) {
            out.Append(RegexToken_Star, "*");
        } else {
            out.Truncate(from);  // X{0} matches the empty string
        }
        return;
    }
    if (m >= 2)
        out.AppendCopies(from, to, m - 1, false);
    if (m == 0)
        out.Append(RegexToken_Optional, "?");
    // With m at 0, the X made optional above counts towards M, hence one copy less.
    if (M > 0)
        out.AppendCopies(from, to, M - m - (m == 0 ? 1 : 0), true);
    if (repeat.comma && M == 0) {
        out.AppendCopies(from, to, 1, false);
        out.Append(RegexToken_Star, "*");
    }
}

}  // namespace

RegexParser RegexParser_Parse(const char* pattern)
{
    RegexParser parser;
    Cursor c{parser, reinterpret_cast<const unsigned char*>(pattern ? pattern : "")};
    Appender out(c);
    // Gives the first real token a predecessor to be checked against; kValid allows no repeat
    // operator directly after it.
    out.Append(RegexToken_Start, "");
    std::string text;
    for (;;) {
        Repeat repeat;
        const int32_t kind = RegexParser_NextToken(c, text, repeat);
        const int32_t last = parser.m_Kinds.back();
        // Has to come before the expansion, which relies on a complete operand at the end of the
        // list. The kind compared is the one stored last, so after a+ it is Star and a+* is
        // refused.
        if (!kValid[last][kind])
            c.Fail("ERROR: '" + parser.m_Texts.back() + "' against '" + text + "' invalid at position " +
                   Pos(parser.m_nPosition) + ".");
        switch (kind) {
        case RegexToken_Repeat: RegexParser_ExpandRepeat(c, out, repeat); break;
        case RegexToken_Plus: RegexParser_ExpandPlus(c, out); break;
        case RegexToken_OpenGroup: ++parser.m_nDepth; break;
        case RegexToken_CloseGroup:
            // Tested at each closing bracket, so a)(b fails although its brackets balance in
            // number.
            if (--parser.m_nDepth < 0)
                c.Fail("ERROR: Parenthesis count < 0 at position " + Pos(parser.m_nPosition) + ".");
            break;
        default: break;
        }
        if (kind != RegexToken_Repeat && kind != RegexToken_Plus)
            out.Append(kind, text);
        if (kind == RegexToken_End) {
            // Catches a group still open at the end, as in (a.
            if (parser.m_nDepth != 0)
                c.Fail("ERROR: Parenthesis count != 0.");
            return parser;
        }
    }
}
