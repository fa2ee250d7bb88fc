// Reading the configuration language into a tree.
#include "config/ConfigScanners.h"
#include "config/ConfigTextEscape.h"
#include "config/ConfigTree.h"
#include "runtime/text/StringUtils.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// Turns a token id into its place in a 32-bit set. The id must lie from 0 to 31, as a wider or
// negative shift is undefined; Follows and Followers test the range before they pass an id that
// comes from the scanner.
constexpr uint32_t Bit(int32_t id)
{
    return uint32_t(1) << id;
}

// Token sets are kept as bit masks, so that one AND tells whether a token belongs to a set.
constexpr uint32_t kColors = Bit(tkColorHex3) | Bit(tkColorHex3Alpha) | Bit(tkColorHex6) | Bit(tkColorHex6Alpha) |
                             Bit(tkColorRGB) | Bit(tkColorRGBAlpha);
// Indexes are kept out of kVariants because an index is no value by itself: it has to be completed
// by the colour that comes after it.
constexpr uint32_t kColorIndexes = Bit(tkColorIndexInit) | Bit(tkColorIndexFollow);
constexpr uint32_t kVariants = Bit(tkBool) | Bit(tkFloat) | Bit(tkInt) | Bit(tkString) | Bit(tkIdentifier) | kColors;

// Which token may follow which. Any variant may follow any variant, a value
// may have none ("name: ;"), and the root may hold values and several blocks:
// the writer prints every tree in these forms, so each must read back. The
// stricter forms of hand-written settings read as they always did.
uint32_t Followers(int32_t previous)
{
    switch (previous) {
    case tkInitialMarker: return Bit(tkBlockHead) | Bit(tkValueName);
    case tkBlockHead:
    // The table knows nothing of depth. A "}" after a terminator at the root passes here and is
    // refused later by CloseBlocks, which looks at the open blocks.
    case tkTerminator: return Bit(tkBlockHead) | Bit(tkBlockEnd) | Bit(tkValueName);
    // Once a nested block has closed, its parent takes further blocks or its own "}", but no more
    // values. The writer keeps to this order by printing the values of a block before its child
    // blocks.
    case tkBlockEnd: return Bit(tkBlockHead) | Bit(tkBlockEnd);
    case tkValueName: return kVariants | kColorIndexes | Bit(tkValueSpec) | Bit(tkTerminator);
    // Unlike a bare name, a name with a spec needs at least one variant or colour index before its
    // terminator.
    case tkValueSpec: return kVariants | kColorIndexes;
    case tkColorIndexInit:
    case tkColorIndexFollow: return kColors;
    default: break;
    }
    // The range test comes first because the shift in Bit is undefined outside it. The colour
    // tokens are part of kVariants, so a finished colour may be followed by another variant or by
    // the terminator.
    if (previous >= 0 && previous < 32 && (kVariants & Bit(previous)))
        return kVariants | kColorIndexes | Bit(tkTerminator);
    // An empty set: after an id that is not listed, Follows refuses every token.
    return 0;
}

bool Follows(int32_t previous, int32_t token)
{
    // An id outside 0 to 31 is refused before it can reach the shift.
    return token >= 0 && token < 32 && (Followers(previous) & Bit(token));
}

// Blanks "//" comments up to the line break, keeping offsets and line breaks.
// Quoted strings are skipped, so that a "//" inside one (a URL, a path) stays.
void StripComments(std::string& text)
{
    bool inComment = false, inString = false, afterSlash = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inComment) {
            if (c == '\n' || c == '\r')
                inComment = false;
            else
                text[i] = ' ';
        } else if (inString) {
            // Steps over the character after a backslash, so that an escaped quote does not end
            // the string and the "//" behind it is not taken for a comment.
            if (c == '\\' && i + 1 < text.size())
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '/' && afterSlash) {
            // The first slash was passed one step earlier, before it was known to open a comment,
            // so both are blanked now. Blanking instead of erasing keeps every later offset equal
            // to that in the input, on which the reported positions rest.
            text[i - 1] = text[i] = ' ';
            inComment = true;
        }
        // Set last, from the state after this character. In "a/b//c" the slash at 1 is forgotten
        // at "b"; the one at 3 is remembered, and the one at 4 starts the comment.
        afterSlash = !inComment && !inString && c == '/';
    }
}

int32_t ClampedInt(const char* text)
{
    // strtoll stops at its own limits on overflow, so even a very long number gets a definite
    // result: "4294967296" becomes 2147483647. Text without leading digits gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

}  // namespace

// The parse state of one CConfigTree::Parse.
class ConfigParser {
public:
    ConfigParser(CConfigTree& tree, int32_t mode, bool loaded) : m_Tree(tree), m_nMode(mode), m_bLoaded(loaded) {}

    // Reads token by token and stops at the first error. Nothing is rolled back: after a failure
    // the tree keeps the blocks and values read up to that point.
    bool Run(const char* input)
    {
        m_strText = input ? input : "";
        StripComments(m_strText);
        BuildLines();
        m_Tree.m_Errors.clear();
        // A parse forgets the file the tree belonged to, so Save does nothing until a name is set
        // again. This is why LoadFile calls SetFileName once more after Parse.
        m_Tree.m_strSavePath.Empty();
        m_Tree.m_strSourceName.Empty();
        // ConfigParse_Variants loads into values that already exist, so clearing the tree here
        // would leave it nothing to fill.
        if (m_nMode != ConfigParse_Variants)
            m_Tree.Clear();
        m_pBlock = &m_Tree.m_Root;

        const ConfigScanners& scanners = ConfigScanners_Get();
        // The cursor points into m_strText, which must therefore stay unchanged until the loop
        // ends.
        const char* cursor = m_strText.c_str();
        std::string token;
        while (m_Tree.m_Errors.empty()) {
            int32_t id = ConfigScanner_NextToken(scanners.m_Main, &cursor, token);
            if (id == -1)
                break;
            // The offset just behind the token, not its start; ContextLine relies on this when it
            // searches backwards.
            m_nPosition = static_cast<int32_t>(cursor - m_strText.c_str());
            // A failed Renumber has recorded an error, so this continue ends the loop through its
            // condition.
            if (id == tkFloat && !Renumber(scanners, id, token))
                continue;
            // The order is checked before any handler runs, so a misplaced token changes nothing
            // in the tree.
            if (!Follows(m_nPrevious, id)) {
                m_Tree.AddError(ConfigError_InvalidInputSequence, "%s: %s [%s] is not allowed to follow %s [%s]: \"%s\"",
                                Position().GetString(), CConfigTree::GetTokenKindName(id), token.c_str(),
                                CConfigTree::GetTokenKindName(m_nPrevious), m_strPrevious.c_str(), ContextLine().c_str());
                break;
            }
            // The modes that build the structure create a value from its spec, so a name without
            // one is an error there, even the "name: ;" that Followers permits. When loading
            // variants the value exists already and a bare name is enough.
            if (m_nMode != ConfigParse_Variants && m_nPrevious == tkValueName && id != tkValueSpec) {
                m_Tree.AddError(ConfigError_MissingValueSpec, "%s", "");
                break;
            }
            // Must come before Handle: after a "}" the current block is still the closed one, and
            // a new block would otherwise be added inside it.
            if (!CloseBlocks(id))
                break;
            Handle(scanners, id, token);
            // Updated after Handle, because the handlers look at m_nPrevious to see what stood
            // before the token they are given.
            m_nPrevious = id;
            m_strPrevious = token;
        }
        // Runs after an error too and may add a second one: a name refused for its missing spec is
        // also reported as an unstarted value.
        Finish();
        return m_Tree.m_Errors.empty();
    }

private:
    void BuildLines()
    {
        m_Tree.m_Lines.clear();
        const int32_t length = static_cast<int32_t>(m_strText.size());
        int32_t start = 0, number = 1;
        // Goes one past the last character, where a line feed is assumed, so that a last line
        // without a break is recorded too. An empty text gives the single line {0, 0, 1}.
        for (int32_t offset = 0; offset <= length; ++offset) {
            const char c = offset == length ? '\n' : m_strText[offset];
            // A line feed behind a carriage return belongs to a break already counted. "a\r\nb"
            // gives {0, 1, 1} and {3, 4, 2}: the end offset excludes the break.
            if (c == '\n' && (offset == 0 || m_strText[offset - 1] != '\r')) {
                m_Tree.m_Lines.push_back({start, offset, number++});
                start = offset + 1;
            } else if (c == '\r') {
                m_Tree.m_Lines.push_back({start, offset, number++});
                start = offset + 1 < length && m_strText[offset + 1] == '\n' ? offset + 2 : offset + 1;
            }
        }
    }

    CString Position() const { return m_Tree.GetPositionText(m_nPosition); }

    // The line on which the current token ends, trimmed of tabs and blanks.
    std::string ContextLine() const
    {
        const size_t end = static_cast<size_t>(m_nPosition);
        // Starts at the token's last character. The line begins behind the nearest line feed, or
        // behind a carriage return where no line feed comes before, or at 0 where there is
        // neither.
        size_t from = m_strText.rfind('\n', end ? end - 1 : 0);
        if (from == std::string::npos || from >= end)
            from = m_strText.rfind('\r', end ? end - 1 : 0);
        from = (from == std::string::npos || from >= end) ? 0 : from + 1;
        size_t to = m_strText.find('\r', end);
        if (to == std::string::npos)
            to = m_strText.find('\n', end);
        if (to == std::string::npos)
            to = m_strText.size();
        // The comments in this text are blanks by now, so the trimming below drops a trailing one
        // from the message as well.
        std::string line = m_strText.substr(from, to - from);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            return std::string();
        return line.substr(first, line.find_last_not_of(" \t") - first + 1);
    }

    // Decides between int and float; false after an error.
    bool Renumber(const ConfigScanners& scanners, int32_t& id, std::string& token)
    {
        // Scans the token a second time with the number scanner, then replaces both id and token,
        // so that the order check and the handlers see the final kind.
        const char* cursor = token.c_str();
        std::string number;
        const int32_t result = ConfigScanner_NextToken(scanners.m_Number, &cursor, number);
        if (result != tkFloat && result != tkInt) {
            m_Tree.AddError(ConfigError_Unknown, "%s: unexpected token in number: \"%s\"", Position().GetString(),
                            token.c_str());
            return false;
        }
        id = result;
        token = number;
        return true;
    }

    // Closes the block of the previous "}" and refuses a "}" that has no
    // open block left to close.
    bool CloseBlocks(int32_t id)
    {
        // The closing is one token late. In "a { b { } }" the first "}" leaves b open; the second
        // pops b, makes a the current block and passes, as a is still open. A third would pop a,
        // find the list empty and be refused.
        if (m_nPrevious == tkBlockEnd && !m_OpenBlocks.empty()) {
            m_OpenBlocks.pop_back();
            m_pBlock = m_OpenBlocks.empty() ? &m_Tree.m_Root : m_OpenBlocks.back().block;
        }
        if (id == tkBlockEnd && m_OpenBlocks.empty()) {
            m_Tree.AddError(ConfigError_UnbalancebCurlyBrackets, "%s", Position().GetString());
            return false;
        }
        return true;
    }

    void Handle(const ConfigScanners& scanners, int32_t id, const std::string& token)
    {
        switch (id) {
        case tkBlockHead: OnBlockHead(scanners, token); break;
        case tkBlockEnd: break;  // the pop happens at the next token
        case tkValueName:
            // Drops the last character of the token, which is the separator and not part of the
            // name.
            m_strPendingName = token.substr(0, token.size() - 1);
            StringToLower(m_strPendingName);
            // Stays set until a spec, a variant or a terminator takes up the name; Finish reports
            // a name that is still waiting.
            m_bPendingName = true;
            break;
        case tkValueSpec: OnValueSpec(scanners, token); break;
        case tkTerminator: OnTerminator(); break;
        case tkBool:
        case tkFloat:
        case tkInt:
        case tkString:
        case tkIdentifier:
        case tkColorIndexInit:
        case tkColorIndexFollow:
        case tkColorHex3:
        case tkColorHex3Alpha:
        case tkColorHex6:
        case tkColorHex6Alpha:
        case tkColorRGB:
        case tkColorRGBAlpha: OnVariant(id, token); break;
        default:
            m_Tree.AddError(ConfigError_Unknown, "%s: unexpected token: \"%s\"", Position().GetString(), token.c_str());
            break;
        }
    }

    void OnBlockHead(const ConfigScanners& scanners, const std::string& token)
    {
        // Blocks that the tree lacks count as well. With 256 blocks open, the next head is
        // refused.
        if (m_OpenBlocks.size() >= CConfigTree::kMaxBlockDepth) {
            m_Tree.AddError(ConfigError_Unknown, "%s: blocks nested too deeply: \"%s\"", Position().GetString(),
                            token.c_str());
            return;
        }
        const char* cursor = token.c_str();
        std::string name;
        const int32_t id = ConfigScanner_NextToken(scanners.m_BlockHead, &cursor, name);
        // Inside a block that the tree does not have, nested blocks are only recorded, so that
        // each "}" still finds its partner and the rest is skipped without error.
        if (!m_pBlock) {
            m_OpenBlocks.push_back({nullptr, name});
            return;
        }
        if (id == bhOpen) {
            m_Tree.AddError(ConfigError_MissingBlockName, "%s", "");
            return;
        }
        if (id != bhName) {
            m_Tree.AddError(ConfigError_Unknown, "%s: unexpected token in blockhead: \"%s\"", Position().GetString(),
                            token.c_str());
            return;
        }
        // A name that is already present continues the existing block, so two blocks of the same
        // name under one parent are merged.
        CConfigBlock* child = m_pBlock->FindBlock(name.c_str());
        if (!child && m_nMode != ConfigParse_Variants)
            child = m_pBlock->AddBlock(new CConfigBlock(name.c_str(), m_pBlock));
        // Null when variants are loaded and the tree has no such block; its content is then read
        // over up to the closing bracket.
        m_pBlock = child;
        m_OpenBlocks.push_back({child, name});
    }

    void OnValueSpec(const ConfigScanners& scanners, const std::string& token)
    {
        if (m_nMode == ConfigParse_Variants)
            return;
        // The position of a word is stored as the kind, so this order must match the numbers of
        // ConfigKind, and the loop bound below must match the number of words.
        static const char* const kinds[] = {"bool", "int", "float", "rgb", "rgba", "ident", "string"};
        // Tells which bound the next number fills. For int, a colon, 1, a comma and 4, the kind
        // becomes 1, the colon selects the minimum, which gets 1, and the comma the maximum, which
        // gets 4.
        enum { None, Minimum, Maximum } target = None;
        int32_t kind = ConfigKind_None, minimum = 0, maximum = 0, colons = 0;
        const char* cursor = token.c_str();
        std::string part;
        for (int32_t id; (id = ConfigScanner_NextToken(scanners.m_ValueSpec, &cursor, part)) != -1;) {
            switch (id) {
            case vsOpen:
            case vsClose: break;
            case vsWord: {
                kind = ConfigKind_None;
                for (int32_t k = 0; k < 7; ++k)
                    if (strcasecmp(part.c_str(), kinds[k]) == 0)
                        kind = k;
                if (kind == ConfigKind_None) {
                    m_Tree.AddError(ConfigError_InvalidSpecType, "%s: \"%s\"", Position().GetString(), part.c_str());
                    return;
                }
                break;
            }
            case vsColon:
                if (colons++ > 0) {
                    m_Tree.AddError(ConfigError_InvalidSpecFlow, "%s", "");
                    return;
                }
                target = Minimum;
                break;
            case vsComma:
                // Holds only between the colon and the first comma, so a comma before the colon
                // and a second comma are both refused.
                if (target != Minimum) {
                    m_Tree.AddError(ConfigError_InvalidSpecFlow, "%s", "");
                    return;
                }
                target = Maximum;
                break;
            case vsNumber: {
                const int32_t count = ClampedInt(part.c_str());
                // Zero is refused here, so a bound of 0 in the new value means that the spec gave
                // none.
                if (count < 1) {
                    m_Tree.AddError(ConfigError_InvalidSpecCount, "%s", "");
                    return;
                }
                if (target == Minimum)
                    minimum = count;
                else if (target == Maximum)
                    maximum = count;
                break;
            }
            default:
                m_Tree.AddError(ConfigError_UnexpectedInValueSpec, "%s: \"%s\"", Position().GetString(), part.c_str());
                return;
            }
        }
        m_pValue = m_pBlock ? m_pBlock->AddValue(new CConfigValue(m_strPendingName.c_str(), kind, minimum, maximum))
                            : nullptr;
        m_bPendingName = false;
    }

    // After a value name without its kind and range: the value to load, if it exists.
    void TakePendingValue()
    {
        // Needs a current block, which both callers check. A name unknown to the tree leaves
        // m_pValue null, and OnVariant then skips its variants.
        m_pValue = m_pBlock->FindValue(m_strPendingName.c_str());
        if (m_pValue)
            m_pValue->ClearVariants();
        m_bPendingName = false;
    }

    void OnTerminator()
    {
        if (m_nPrevious == tkValueName) {  // a value without variants
            // "name: ;" empties an existing value: TakePendingValue clears its variants and none
            // follow.
            if (m_pBlock && m_nMode == ConfigParse_Variants)
                TakePendingValue();
            m_bPendingName = false;
        }
        if (!m_pBlock)
            return;
        if (m_pPendingIndex) {
            m_pPendingIndex.reset();
            m_Tree.AddError(ConfigError_UnusedColorIndex, "%s", "");
        }
        // Ends the value. Were it kept, Finish would report it as unfinished.
        m_pValue = nullptr;
    }

    void Append(CConfigVariant* variant)
    {
        // m_pValue must be set; OnVariant returns before this point when it is null.
        m_pValue->AddVariant(variant->GetKind(), variant);
    }

    void OnVariant(int32_t id, const std::string& token)
    {
        // The variants are dropped here, though their order was still checked. The name counts as
        // used, so that Finish does not report it.
        if (!m_pBlock || m_nMode == ConfigParse_Structure) {
            m_bPendingName = false;
            return;
        }
        // True for the first variant after a bare name only. In "size: 1 2;" the 1 looks up the
        // value and clears it; the 2 follows an int and is added to the same value.
        if (m_nPrevious == tkValueName)
            TakePendingValue();
        if (!m_pValue)
            return;
        switch (id) {
        case tkBool:
            if (strcasecmp(token.c_str(), "true") == 0 || strcasecmp(token.c_str(), "false") == 0)
                Append(new CConfigVariant(strcasecmp(token.c_str(), "true") == 0, m_bLoaded));
            else
                m_Tree.AddError(ConfigError_InvalidValue, "expecting boolean value (true or false) for value: %s",
                                m_pValue->GetFullName().GetString());
            break;
        case tkFloat: Append(new CConfigVariant(std::strtof(token.c_str(), nullptr), m_bLoaded)); break;
        case tkInt: Append(new CConfigVariant(ClampedInt(token.c_str()), m_bLoaded)); break;
        case tkString:
            Append(new CConfigVariant(ConfigKind_String, ConfigTextUnescape(token.c_str()).GetString(), m_bLoaded));
            break;
        case tkIdentifier: Append(new CConfigVariant(ConfigKind_Ident, token.c_str(), m_bLoaded)); break;
        case tkColorIndexInit:
        case tkColorIndexFollow:
            // The index waits in a variant of its own until the colour arrives. It starts as Rgb,
            // since whether the colour has alpha is not known yet.
            m_pPendingIndex = std::make_unique<CConfigVariant>(ConfigKind_Rgb, 0, m_bLoaded);
            if (!m_pPendingIndex->SetColorIndex(ClampedInt(token.c_str())))
                m_Tree.AddError(ConfigError_InvalidValue, "expecting int-value in range of 1 to 128 for value: %s",
                                m_pValue->GetFullName().GetString());
            break;
        default: OnColor(id, token); break;
        }
    }

    void OnColor(int32_t id, const std::string& token)
    {
        const bool alpha = id == tkColorHex3Alpha || id == tkColorHex6Alpha || id == tkColorRGBAlpha;
        const ConfigKind kind = alpha ? ConfigKind_Rgba : ConfigKind_Rgb;
        // Takes over the variant that holds the index, if there is one, so that index and colour
        // end up in a single variant and no index stays pending.
        std::unique_ptr<CConfigVariant> variant = std::move(m_pPendingIndex);
        if (!variant)
            variant = std::make_unique<CConfigVariant>(kind, 0, m_bLoaded);
        // Matters for a waiting index, which was made as Rgb and must become Rgba when the colour
        // has alpha.
        variant->ChangeKind(kind);
        // The decimal forms are read without their parentheses: "(1,2,3:4)" as "1,2,3:4".
        const bool decimal = id == tkColorRGB || id == tkColorRGBAlpha;
        // The temporary string made by substr lives until this call returns, so the pointer is
        // valid throughout the call but not after it.
        variant->SetString(decimal ? token.substr(1, token.size() - 2).c_str() : token.c_str());
        Append(variant.release());
    }

    void Finish()
    {
        NoteUnclosedBlock();
        // Met when the text stops right behind a name, as in "size:".
        if (m_bPendingName)
            m_Tree.AddError(ConfigError_Unknown, "unstarted value: %s", m_strPendingName.c_str());
        // Met when the terminator is missing, as in "size: 1". The variants already added stay in
        // the value.
        if (m_pValue)
            m_Tree.AddError(ConfigError_Unknown, "unfinished value: %s", m_pValue->GetFullName().GetString());
        // Follows lets only a colour come after an index, so one is left here when the parse
        // stopped before that colour was read.
        if (m_pPendingIndex) {
            m_pPendingIndex.reset();
            m_Tree.AddError(ConfigError_UnusedColorIndex, "%s", "");
        }
    }

    // The blocks the text leaves open, outermost first: the "}" read last
    // closes its block only at the next token, so it closes one here.
    void NoteUnclosedBlock()
    {
        size_t open = m_OpenBlocks.size();
        // The test of open is needed: a surplus "}" has emptied the list while m_nPrevious still
        // names the "}" before it, and the count would wrap below zero. For "a { b { }" the count
        // goes from 2 to 1 and the path is "a".
        if (m_nPrevious == tkBlockEnd && open)
            --open;
        std::string path;
        for (size_t i = 0; i < open; ++i)
            path += (i ? "/" : "") + m_OpenBlocks[i].name;
        m_Tree.m_strUnclosedBlock = CString(std::move(path));
    }

    struct OpenBlock {
        CConfigBlock* block;  // null where the tree has no such block
        std::string name;
    };

    CConfigTree& m_Tree;
    const int32_t m_nMode;
    const bool m_bLoaded;
    // The input with its comments blanked; offsets into it are valid for the caller's text too.
    std::string m_strText;
    int32_t m_nPosition = 0;
    // The block that takes the next names: the root at the start, null inside a block the tree
    // lacks.
    CConfigBlock* m_pBlock = nullptr;
    std::vector<OpenBlock> m_OpenBlocks;
    std::string m_strPendingName;
    bool m_bPendingName = false;
    // Set from the spec or the first variant up to the terminator; null also while the variants of
    // an unknown value are skipped.
    CConfigValue* m_pValue = nullptr;
    std::unique_ptr<CConfigVariant> m_pPendingIndex;
    int32_t m_nPrevious = tkInitialMarker;
    std::string m_strPrevious;
};

bool CConfigTree::Parse(const char* text, int32_t mode, bool loaded)
{
    // Each call gets a fresh parser, so no state passes from one parse to the next except what is
    // kept in the tree, such as its lines and its unclosed block.
    return ConfigParser(*this, mode, loaded).Run(text);
}
