// Turning command-line texts and script files into command records.
#include "app/commands/CommandLine.h"

#include "app/commands/StringTokenizer.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/InputKind.h"
#include "platform/win32/files/WholeFileRead.h"
#include "runtime/files/FileUri.h"
#include "runtime/files/PathUtils.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <strings.h>

namespace {

// The calls to Mid(9) below rely on this prefix being nine characters long; change them together.
constexpr char kExecute[] = "-execute=";

bool StartsNoCase(const CString& text, const char* prefix)
{
    return strncasecmp(text.GetString(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

bool EqualsNoCase(const CString& text, const char* word)
{
    return text.CompareNoCase(word) == 0;
}

bool IsScript(const CString& path)
{
    return HasFileExtension(path, "xrc");
}

// The standard text-to-integer reading (leading blanks, a sign, digits up to
// the first other character; no digits give 0), as an absolute value held
// within the 32-bit range.
long long AbsoluteNumber(const CString& text)
{
    const char* p = text.GetString();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // The sign is skipped and not applied, so "-5" and "5" both give 5.
    if (*p == '+' || *p == '-')
        ++p;
    long long value = 0;
    // Capped after every digit, so the product never outgrows 64 bits however long the text is:
    // ten nines give 2147483647, and further digits leave it there.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX);
    return value;
}

CString Decimal(long long value)
{
    char text[32];
    // Callers may multiply by 1000 first, so the cap is applied again: 3000000 seconds become
    // 3000000000 milliseconds and are written as 2147483647.
    std::snprintf(text, sizeof text, "%lld", std::min<long long>(value, INT_MAX));
    return CString(text);
}

// The lower-case form of the value when it is one of the words, else none.
std::optional<CString> Keyword(const CString& value, std::initializer_list<const char*> words)
{
    // The list's own spelling is returned, so "LAST" comes back as "last" and readers of the
    // record need not ignore case.
    for (const char* word : words)
        if (EqualsNoCase(value, word))
            return CString(word);
    return std::nullopt;
}

}  // namespace

std::vector<CString> CCommandLine::Tokenize(const std::string& text)
{
    // The tokenizer reads a backslash inside quotes as an escape; doubled, it
    // stands for itself, so paths keep every backslash and every other byte.
    std::string input;
    input.reserve(text.size() + text.size() / 8);
    // Holds the quote character that is open, or 0 outside quotes. Only the same character or a
    // line break closes it, so an apostrophe within double quotes is plain text.
    char quote = 0;
    for (const char c : text) {
        if (quote) {
            if (c == quote || c == '\r' || c == '\n')
                quote = 0;
            else if (c == '\\')
                input += '\\';
        } else if (c == '"' || c == '\'') {
            quote = c;
        }
        input += c;
    }
    std::vector<CString> tokens;
    // Given "C:\music\" in quotes, the tokenizer sees each backslash doubled; otherwise the last
    // one would escape the closing quote and the token would run on.
    CStringTokenizer tokenizer(input);
    while (tokenizer.NextToken() != CStringTokenizer::TT_EOF)
        tokens.push_back(tokenizer.ToString());
    return tokens;
}

// Rewrites the tokens in place in two passes: the first joins options to a value given as a
// separate token and drops -execute= for anything but a script, the second turns bare media paths
// into loading options. The second must come last because its choice of prefix depends on how many
// tokens remain.
void CCommandLine::NormalizeArguments(std::vector<CString>& tokens)
{
    // The index advances only past a token that is kept; after an erase it already points at the
    // next one.
    for (size_t i = 0; i < tokens.size();) {
        const CString token = tokens[i];
        const bool hasNext = i + 1 < tokens.size();
        if (hasNext && (EqualsNoCase(token, "-append=") || EqualsNoCase(token, "-replace=") ||
                        EqualsNoCase(token, "-autolink="))) {
            // "-append=" followed by "a.mp3" becomes the single token "-append=a.mp3".
            tokens[i] += tokens[i + 1];
            tokens.erase(tokens.begin() + static_cast<ptrdiff_t>(i) + 1);
            ++i;
        } else if (hasNext && EqualsNoCase(token, kExecute)) {
            if (IsScript(tokens[i + 1])) {
                tokens[i] += tokens[i + 1];
                tokens.erase(tokens.begin() + static_cast<ptrdiff_t>(i) + 1);
                ++i;
            } else {
                // The option goes together with its value; left behind, the value could be taken
                // for a file to load in the second pass.
                tokens.erase(tokens.begin() + static_cast<ptrdiff_t>(i), tokens.begin() + static_cast<ptrdiff_t>(i) + 2);
            }
        } else if (StartsNoCase(token, kExecute) && !IsScript(token.Mid(9))) {
            tokens.erase(tokens.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Replacing once per file would throw away every file before the last,
    // and the default playlist with them.
    const char* prefix = tokens.size() == 1 ? "-replace=" : "-append=";
    // The prefix was chosen from the count of all remaining tokens, options included: "a.mp3"
    // alone becomes "-replace=a.mp3", but next to "-play" it becomes "-append=a.mp3". The
    // emptiness test must stay ahead of token[0].
    for (CString& token : tokens)
        if (!token.IsEmpty() && token[0] != '-' && (IsSupportedInput(token) || IsFileUri(token)))
            token = CString(prefix) + token;
}

std::vector<CString> CCommandLine::SplitScriptLines(const std::string& bytes)
{
    std::vector<CString> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a line break runs to the end of the text; start then lands past the
        // end and the loop stops.
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const size_t comment = line.find('#');
        // A line that begins with # gives no entry at all, while an empty line gives an empty one,
        // which adds no tokens later.
        if (comment == 0)
            continue;
        lines.emplace_back(comment == std::string::npos ? line : line.substr(0, comment) + "\n");
    }
    return lines;
}

bool CCommandLine::ReadScriptFile(const CString& path, std::vector<CString>& lines)
{
    std::string bytes;
    // On failure the caller's lines stay as they were. The size limit is passed to the read, so it
    // applies before any splitting.
    if (!ReadWholeFile(path.str(), bytes, kScriptFileLimit))
        return false;
    lines = SplitScriptLines(bytes);
    return true;
}

bool CCommandLine::Parse(const CString& text)
{
    ParseTokens(Tokenize(text.str()));
    return true;
}

// These arguments are already split, so they bypass Tokenize and a path with spaces stays one
// argument.
bool CCommandLine::ParseArguments(const std::vector<CString>& arguments)
{
    ParseTokens(arguments);
    return true;
}

// Works on its own copy of the tokens, so the caller's list is not changed. Records are added
// behind those already held, in the order of the arguments.
void CCommandLine::ParseTokens(std::vector<CString> tokens)
{
    NormalizeArguments(tokens);
    for (const Argument& argument : ExpandScripts(tokens))
        AddRecord(argument);
}

// Replaces each readable script by its words at the same position, so commands before and after it
// keep their order. Words from a script are marked, which AddRecord needs for -autolink=. They are
// not expanded again, so a script that names itself cannot loop.
std::vector<CCommandLine::Argument> CCommandLine::ExpandScripts(const std::vector<CString>& tokens) const
{
    std::vector<Argument> arguments;
    for (const CString& token : tokens) {
        std::vector<CString> lines;
        // A script that cannot be read leaves its token in the list; AddRecord has no command for
        // it and adds nothing.
        if (!StartsNoCase(token, kExecute) || !IsScript(token.Mid(9)) || !ReadScriptFile(token.Mid(9), lines)) {
            arguments.push_back({token, false});
            continue;
        }
        std::vector<CString> scriptTokens;
        for (const CString& line : lines)
            for (CString& word : Tokenize(line.str()))
                scriptTokens.push_back(std::move(word));
        // Done once for the whole script, not per line, so two files on separate lines are both
        // appended and the second does not replace the first.
        NormalizeArguments(scriptTokens);
        for (CString& word : scriptTokens)
            arguments.push_back({std::move(word), true});
    }
    return arguments;
}

// Turns one argument into at most one record. The first matching branch decides, and an unknown
// option or an unaccepted word leaves no record. Times given in seconds are stored in
// milliseconds, and positions for -play= count from 0: "-play=3" stores "2".
void CCommandLine::AddRecord(const Argument& argument)
{
    const CString& token = argument.text;
    auto add = [this](int32_t code, int32_t kind, std::optional<CString> text1 = std::nullopt,
                      std::optional<CString> text2 = std::nullopt) {
        m_records.push_back({code, kind, std::move(text1), std::move(text2)});
    };
    // The value of an option that ends in "=", when it has one.
    auto value = [&token](const char* option) -> std::optional<CString> {
        const int length = static_cast<int>(std::char_traits<char>::length(option));
        // An option with nothing after the "=" counts as having no value, so "-volume_set=" adds
        // no record instead of setting 0.
        if (token.GetLength() <= length || !StartsNoCase(token, option))
            return std::nullopt;
        return token.Mid(length);
    };
    std::optional<CString> v;

    if (EqualsNoCase(token, "-exit"))
        add(CMD_EXIT, CMDKIND_IMMEDIATE);
    else if (EqualsNoCase(token, "-center"))
        add(CMD_CENTER, CMDKIND_IMMEDIATE);
    else if ((v = value("-wait=")))
        add(CMD_WAIT, CMDKIND_TIMED, Decimal(AbsoluteNumber(*v) * 1000));
    else if (EqualsNoCase(token, "-play"))
        add(CMD_PLAY, CMDKIND_IMMEDIATE);
    else if ((v = value("-play=")))
        add(CMD_PLAY, CMDKIND_IMMEDIATE, Keyword(*v, {"first", "last"}).value_or(Decimal(AbsoluteNumber(*v) - 1)));
    else if (EqualsNoCase(token, "-pause"))
        add(CMD_PAUSE, CMDKIND_IMMEDIATE);
    else if (EqualsNoCase(token, "-stop"))
        add(CMD_STOP, CMDKIND_IMMEDIATE);
    else if (EqualsNoCase(token, "-prev"))
        add(CMD_PREV, CMDKIND_IMMEDIATE);
    else if ((v = value("-prev="))) {
        // An unknown word is dropped and does not fall back to the plain command: "-prev=abc" does
        // nothing.
        if (auto word = Keyword(*v, {"shuffle", "favonly"}))
            add(CMD_PREV, CMDKIND_IMMEDIATE, word);
    } else if (EqualsNoCase(token, "-next"))
        add(CMD_NEXT, CMDKIND_IMMEDIATE);
    else if ((v = value("-next="))) {
        if (auto word = Keyword(*v, {"shuffle", "favonly"}))
            add(CMD_NEXT, CMDKIND_IMMEDIATE, word);
    } else if (EqualsNoCase(token, "-volume_up"))
        add(CMD_VOLUME_UP, CMDKIND_IMMEDIATE);
    else if (EqualsNoCase(token, "-volume_down"))
        add(CMD_VOLUME_DOWN, CMDKIND_IMMEDIATE);
    else if ((v = value("-volume_set=")))
        add(CMD_VOLUME_SET, CMDKIND_IMMEDIATE, Decimal(AbsoluteNumber(*v)));
    else if ((v = value("-volume_slide="))) {
        // The level stands before the comma and the seconds after it: "-volume_slide=50,3" stores
        // "50" and "3000". Without a comma no record is added.
        const int comma = v->Find(',');
        if (comma >= 0)
            add(CMD_VOLUME_SLIDE, CMDKIND_TIMED, Decimal(AbsoluteNumber(v->Left(comma))),
                Decimal(AbsoluteNumber(v->Mid(comma + 1)) * 1000));
    } else if (EqualsNoCase(token, "-seek_up"))
        add(CMD_SEEK_UP, CMDKIND_IMMEDIATE);
    else if ((v = value("-seek_up=")))
        add(CMD_SEEK_UP, CMDKIND_IMMEDIATE, Decimal(AbsoluteNumber(*v)));
    else if (EqualsNoCase(token, "-seek_down"))
        add(CMD_SEEK_DOWN, CMDKIND_IMMEDIATE);
    else if ((v = value("-seek_down=")))
        add(CMD_SEEK_DOWN, CMDKIND_IMMEDIATE, Decimal(AbsoluteNumber(*v)));
    else if ((v = value("-seek_set=")))
        add(CMD_SEEK_SET, CMDKIND_IMMEDIATE, Decimal(AbsoluteNumber(*v)));
    else if ((v = value("-shuffle="))) {
        if (auto word = Keyword(*v, {"on", "off", "switch"}))
            add(CMD_SHUFFLE, CMDKIND_IMMEDIATE, word);
    } else if ((v = value("-favonly="))) {
        if (auto word = Keyword(*v, {"on", "off", "switch"}))
            add(CMD_FAVONLY, CMDKIND_IMMEDIATE, word);
    } else if ((v = value("-append=")))
        add(CMD_APPEND, CMDKIND_LOADING, v);
    else if ((v = value("-replace=")))
        add(CMD_REPLACE, CMDKIND_LOADING, v);
    else if ((v = value("-autolink="))) {
        // A desktop entry is written only when the user asked for it in the
        // program's own arguments, never from a script or another program.
        if (m_source == CommandSource::Own && !argument.fromScript)
            add(CMD_AUTOLINK, CMDKIND_IMMEDIATE, v);
        else
            DumpContext::Log(GDumpContext, "CommandLine: -autolink ignored: not given to the program itself");
    }
}
