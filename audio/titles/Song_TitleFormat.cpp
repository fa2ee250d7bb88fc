// CSong::TitleFormat_Format: the interpreter of the title-formatting language.
// A format without "$" is plain field substitution; one with "$" is split into
// layers by nesting depth and evaluated from the innermost layer outwards.

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "audio/Song.h"
#include "audio/titles/Format2Layer.h"
#include "audio/titles/TitleFormat.h"
#include "platform/mfc/values/Utf8.h"
#include "runtime/text/InputKind.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

namespace {

constexpr std::string_view UNAVAILABLE = "<?>";
constexpr int PLAIN_FIELD_COUNT = TITLEFORMAT_FIELD_COUNT - 1;  // all but $filepath

// Replaces every occurrence of name, left to right, without looking into what was put in.
void ReplaceAll(std::string& text, std::string_view name, std::string_view value)
{
    for (size_t pos = text.find(name); pos != std::string::npos; pos = text.find(name, pos + value.size()))
        text.replace(pos, name.size(), value);
}

// The song's field values for one formatting run; the derived ones are made
// when a text first names them.
class FieldValues {
public:
    explicit FieldValues(const CSong& song) : m_song(song) {}

    const CSong& Song() const { return m_song; }

    // Each field is replaced everywhere before the next one, so a value that
    // names a later field is substituted again.
    CString Substitute(const CString& text)
    {
        std::string result = text.str();
        if (result.find('%') == std::string::npos)
            return CString(std::move(result));
        for (int field = 0; field < PLAIN_FIELD_COUNT; ++field) {
            const std::string_view name = TITLEFORMAT_FIELDS[field];
            if (result.find(name) != std::string::npos)
                ReplaceAll(result, name, Value(field).str());
        }
        return CString(std::move(result));
    }

    // At least one field of the text has a value other than "<?>".
    bool IsAvailable(const CString& text) { return Substitute(text) != Placeholder(text); }

    static CString Placeholder(const CString& text)
    {
        std::string result = text.str();
        if (result.find('%') == std::string::npos && result.find('$') == std::string::npos)
            return CString(std::move(result));
        for (const std::string_view name : TITLEFORMAT_FIELDS)
            ReplaceAll(result, name, UNAVAILABLE);
        return CString(std::move(result));
    }

    // The same for a format cut at its fields, when no value brings a "%" of its own.
    bool SubstituteInOnePass(const TitleFormatSyntax& syntax, CString& out)
    {
        std::string text = syntax.literals.front();
        for (size_t i = 0; i < syntax.fields.size(); ++i) {
            const std::string& value = Value(syntax.fields[i]).str();
            if (value.find('%') != std::string::npos)
                return false;
            text += value;
            text += syntax.literals[i + 1];
        }
        out = CString(std::move(text));
        return true;
    }

    const CString& FileTitle() { return Value(10); }

private:
    const CString& Value(int field)
    {
        switch (field) {
        case 0: return m_song.m_strTitle;
        case 1: return m_song.m_strArtist;
        case 2: return m_song.m_strAlbum;
        case 3: return m_song.m_strYear;
        case 4: return m_song.m_strTrack;
        case 6: return m_song.m_strGenre;
        default: break;
        }
        CString& value = m_derived[static_cast<size_t>(field)];
        if (m_made[static_cast<size_t>(field)])
            return value;
        m_made[static_cast<size_t>(field)] = true;
        switch (field) {
        case 5: {
            const int slash = m_song.m_strTrack.Find('/');
            value = slash < 0 ? m_song.m_strTrack : m_song.m_strTrack.Left(slash);
            break;
        }
        case 7: value = m_song.GetSourceName(); break;
        case 8: value = (m_song.m_nFlags & SONGFLAG_FAVORITE) ? "true" : "false"; break;
        case 9: value = m_song.GetFormatName(); break;
        default: value = GetFileTitleFromPath(m_song.m_strPath); break;
        }
        return value;
    }

    const CSong& m_song;
    std::array<CString, PLAIN_FIELD_COUNT> m_derived;
    std::array<bool, PLAIN_FIELD_COUNT> m_made{};
};

// The first count characters (not bytes) of UTF-8 text.
CString FirstCharacters(const CString& text, int count)
{
    if (count <= 0)
        return CString();
    const std::string& bytes = text.str();
    int seen = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
        if (!continuation && i > 0 && ++seen == count)
            return CString(bytes.substr(0, i));
    }
    return text;
}

CString EvalAvail(const CString& args, FieldValues& fields)
{
    CStringArray alternatives;
    if (!SplitString(alternatives, args, ";", false))
        return CString();
    for (INT_PTR i = 0; i < alternatives.GetSize(); ++i) {
        const CString alternative = alternatives.GetAt(i);
        if (!TitleFormat_CheckSyntax(alternative))
            return alternative;
        if (fields.IsAvailable(alternative))
            return fields.Substitute(alternative);
    }
    return CString();
}

CString EvalIf(const CString& args, FieldValues& fields)
{
    static const char* const SYNTAX_ERROR = "[$if: Syntax Error]";
    CStringArray parts;
    if (!SplitString(parts, args, ";", false) || parts.GetSize() < 3)
        return SYNTAX_ERROR;
    const CString condition = parts.GetAt(0);
    const char* op = condition.Find("==") >= 0 ? "==" : condition.Find("!=") >= 0 ? "!=" : nullptr;
    if (!op)
        return SYNTAX_ERROR;
    CStringArray sides;
    SplitString(sides, condition, op, false);
    if (sides.GetSize() != 2)
        return CString();
    const bool equal = fields.Substitute(sides.GetAt(0)) == fields.Substitute(sides.GetAt(1));
    const bool chooseThen = op[0] == '=' ? equal : !equal;
    return fields.Substitute(parts.GetAt(chooseThen ? 1 : 2));
}

// One character of code n AND 255; text is UTF-8 here, so codes from 128 on
// give their Latin-1 character rather than a lone byte that is no text at all.
CString EvalChar(const CString& args)
{
    const unsigned code = static_cast<unsigned>(std::atoi(args)) & 0xFF;
    std::string text;
    if (code != 0)
        quorix::utf8::Append(text, static_cast<char32_t>(code));
    return CString(std::move(text));
}

CString EvalAbbr(const CString& args, FieldValues& fields)
{
    CStringArray parts;
    if (!SplitString(parts, args, ";", true) || parts.GetSize() < 2)
        return "[$abbr: Syntax Error]";
    const CString text = parts.GetAt(0);
    const int count = std::atoi(parts.GetAt(1));
    if (!TitleFormat_CheckSyntax(text))
        return FirstCharacters(text, count);
    if (!fields.IsAvailable(text))
        return CString();
    return FirstCharacters(fields.Substitute(text), count);
}

CString PathComponent(const CStringArray& components, int index)
{
    return index >= 0 && index < components.GetSize() ? components.GetAt(index) : CString();
}

CString EvalFilepath(const CString& args, FieldValues& fields)
{
    static const char* const SYNTAX_ERROR = "[$filepath: Syntax Error]";
    const CString& path = fields.Song().m_strPath;
    if (IsRadioStreamUrl(path))
        return "[Internet]";
    if (args.GetLength() < 2)
        return SYNTAX_ERROR;
    const char letter = args[0];
    const int n = std::atoi(args.Mid(1));
    const bool fromRight = letter == 'R' || letter == 'r';
    if (!fromRight && letter != 'L' && letter != 'l')
        return SYNTAX_ERROR;
    if (fromRight && n == -1)
        return GetFileExtension(path);
    if (fromRight && n == 0)
        return fields.FileTitle();
    // Below -1 no component is addressed.
    if (n < -1)
        return CString();

    CStringArray components;
    if (!SplitString(components, path, "/", true) || components.GetSize() == 0)
        return CString();
    const int count = static_cast<int>(components.GetSize());
    if (!fromRight)
        return PathComponent(components, n);
    return components.GetAt(count >= n + 1 ? count - 1 - n : 0);
}

CString EvalCall(const CString& name, const CString& args, FieldValues& fields)
{
    if (name == "avail")
        return EvalAvail(args, fields);
    if (name == "if")
        return EvalIf(args, fields);
    if (name == "char")
        return EvalChar(args);
    if (name == "abbr")
        return EvalAbbr(args, fields);
    if (name == "upper")
        return fields.Substitute(args).MakeUpper();
    if (name == "lower")
        return fields.Substitute(args).MakeLower();
    if (name == "filepath")
        return EvalFilepath(args, fields);
    return CString();
}

bool HasCall(const CString& text)
{
    static const char* const CALLS[] = {"$avail(", "$if(", "$char(", "$abbr(", "$upper(", "$lower(", "$filepath("};
    for (const char* call : CALLS) {
        if (text.Find(call) >= 0)
            return true;
    }
    return false;
}

// Values of inner calls keep their brackets and commas hidden until the end,
// so that they do not disturb the argument lists of the calls around them.
void HideBrackets(CString& value)
{
    value.Replace('(', TITLEFORMAT_MARK_OPEN);
    value.Replace(')', TITLEFORMAT_MARK_CLOSE);
    value.Replace(',', TITLEFORMAT_MARK_COMMA);
}

void RestoreBrackets(CString& text)
{
    text.Remove(TITLEFORMAT_MARK_INSERT);
    text.Remove(TITLEFORMAT_MARK_END);
    text.Replace(TITLEFORMAT_MARK_OPEN, '(');
    text.Replace(TITLEFORMAT_MARK_CLOSE, ')');
    text.Replace(TITLEFORMAT_MARK_COMMA, ',');
}

// Evaluates the calls of one layer and puts their values into the layer above.
void EvaluateLayer(CString current, CString& target, FieldValues& fields)
{
    int searchStart = 0;
    while (HasCall(current)) {
        const int dollar = current.Find('$');
        const int open = current.Find('(');
        const int close = current.Find(')');
        if (dollar < 0 || open < 0 || close < 0)
            break;
        const CString name = open > dollar ? current.Mid(dollar + 1, open - dollar - 1) : CString();
        const CString args = close > open ? current.Mid(open + 1, close - open - 1) : CString();
        CString value = EvalCall(name, args, fields);
        HideBrackets(value);

        // Calls that follow each other in one segment share the segment's
        // marker; it goes when the segment's last call is in place.
        const int mark = target.Find(TITLEFORMAT_MARK_INSERT, searchStart);
        if (mark >= 0) {
            searchStart = mark + value.GetLength();
            if (close + 1 < current.GetLength() && current[close + 1] == TITLEFORMAT_MARK_END)
                target.Delete(mark);
            target.Insert(mark, value);
        }
        current = current.Mid(close + 1);
    }
}

bool IsBlank(const CString& text)
{
    for (const char c : text.str()) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            return false;
    }
    return true;
}

}  // namespace

bool CSong::TitleFormat_Format(const CString& format, CString& out) const
{
    if (!(m_nFlags & SONGFLAG_LOADED)) {
        out = "[Internal Error: Song is not loaded]";
        return true;
    }
    const std::shared_ptr<const TitleFormatSyntax> syntax = TitleFormat_GetSyntax(format);
    if (syntax->verdict != TitleFormatVerdict::Okay) {
        out = TitleFormat_ErrorText(syntax->verdict);
        return true;
    }

    FieldValues fields(*this);
    if (format.Find('$') < 0) {
        if (!syntax->onePass || !fields.SubstituteInOnePass(*syntax, out))
            out = fields.Substitute(format);
        return out.str() != syntax->placeholder;
    }

    const std::shared_ptr<const Format2LayerEntry> entry = Format2Layer_Lookup(format);
    CString current = entry->layers[static_cast<size_t>(entry->maxDepth)];
    for (int32_t depth = entry->maxDepth; depth > 0; --depth) {
        CString target = entry->layers[static_cast<size_t>(depth) - 1];
        EvaluateLayer(current, target, fields);
        current = std::move(target);
    }
    out = fields.Substitute(current);
    RestoreBrackets(out);

    if (IsBlank(out))
        return false;
    // The result tells whether the song has any of the values the format names,
    // %filename aside (it always has one): the plain path of the format without
    // its calls' "$" answers that.
    CString reduced = format;
    reduced.Replace("%filename", "");
    reduced.Remove('$');
    CString scratch;
    return TitleFormat_Format(reduced, scratch);
}
