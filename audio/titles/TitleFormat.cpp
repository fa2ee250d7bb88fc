/*
 * Decides whether a title format is usable and prepares it for formatting. A lookup tries the
 * cache under a read lock and, on a miss, builds the entry outside the lock: the verdict first,
 * then, for an accepted format without "$", the cut into literals and field numbers. The depth
 * count and the marker text rest on one rule, that "$" and not "(" opens a level.
 */
#include "audio/titles/TitleFormat.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/locks/ReadLockGuard.h"
#include "runtime/locks/ReadWriteLock.h"
#include "runtime/locks/WriteLockGuard.h"

// Positions serve as field numbers: CutAtFields stores them and the interpreter switches on them.
// "$filepath" must stay last, because the loops over plain fields stop one short of the end.
const char* const TITLEFORMAT_FIELDS[TITLEFORMAT_FIELD_COUNT] = {
    "%title", "%artist", "%album", "%year", "%track", "%simpletrack",
    "%genre", "%source", "%favorite", "%audioformat", "%filename", "$filepath",
};

namespace {

// Together with std::equal_to<> this lets Find search by string_view without building a
// std::string key.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};

using SyntaxPtr = std::shared_ptr<const TitleFormatSyntax>;

// Entries by exact format text. The main, loading and task threads all check
// formats, so the map is guarded and hands out immutable shared entries; it
// only grows during a run.
class TitleFormatSyntaxCache {
public:
    SyntaxPtr Find(const CString& format)
    {
        CReadLockGuard guard(m_lock);
        const auto it = m_entries.find(std::string_view(format.str()));
        return it == m_entries.end() ? nullptr : it->second;
    }

    SyntaxPtr Add(const CString& format, SyntaxPtr entry)
    {
        CWriteLockGuard guard(m_lock);
        // If another thread added the same format since the failed Find, emplace keeps that entry
        // and the new one is dropped, so both callers share one.
        return m_entries.emplace(format.str(), std::move(entry)).first->second;
    }

private:
    CReadWriteLock m_lock;
    std::unordered_map<std::string, SyntaxPtr, StringHash, std::equal_to<>> m_entries;
};

TitleFormatSyntaxCache& SyntaxCache()
{
    static TitleFormatSyntaxCache TitleFormat_SyntaxCache;
    return TitleFormat_SyntaxCache;
}

bool HasAnyField(const CString& format)
{
    // "$filepath" is in the list too, so a format whose only field is that call passes.
    for (const char* field : TITLEFORMAT_FIELDS) {
        if (format.Find(field) >= 0)
            return true;
    }
    return false;
}

// Equal counts of "$", "(" and ")", and no ")" that closes more calls than
// were opened before it (the layer split would address a level below 0).
bool IsBalanced(const CString& format)
{
    int dollars = 0;
    int opens = 0;
    int closes = 0;
    for (const char c : format.str()) {
        if (c == '$') {
            ++dollars;
        } else if (c == '(') {
            ++opens;
        } else if (c == ')') {
            ++closes;
            // Compared with "$" because that sign raises the depth. In ")$upper(" the totals agree
            // at 1 each, but the first character already makes 1 > 0.
            if (closes > dollars)
                return false;
        }
    }
    return dollars == opens && opens == closes;
}

// Cuts a format without "$" at its fields (no field name is the start of another).
void CutAtFields(const std::string& format, TitleFormatSyntax& syntax)
{
    constexpr int plainFieldCount = TITLEFORMAT_FIELD_COUNT - 1;
    syntax.onePass = true;
    std::string literal;
    for (size_t pos = 0; pos < format.size();) {
        int field = -1;
        if (format[pos] == '%') {
            for (int candidate = 0; candidate < plainFieldCount && field < 0; ++candidate) {
                if (format.compare(pos, std::strlen(TITLEFORMAT_FIELDS[candidate]), TITLEFORMAT_FIELDS[candidate]) == 0)
                    field = candidate;
            }
            // A "%" that starts no field rules out the single pass, as it may join an inserted
            // value: "%%title" with the title "artist" becomes "%artist", which field-by-field
            // substitution then replaces again.
            syntax.onePass = syntax.onePass && field >= 0;
        }
        if (field < 0) {
            literal += format[pos++];
            continue;
        }
        syntax.literals.push_back(std::move(literal));
        // A moved-from string has unspecified content, so it is emptied before the next literal.
        literal.clear();
        syntax.fields.push_back(field);
        pos += std::strlen(TITLEFORMAT_FIELDS[field]);
    }
    // Pushed even when empty, so there is one literal more than fields, which SubstituteInOnePass
    // relies on. "%artist - %title" gives the literals "", " - ", "" and the fields 1, 0.
    syntax.literals.push_back(std::move(literal));

    for (size_t i = 0; i < syntax.fields.size(); ++i)
        syntax.placeholder += syntax.literals[i] + "<?>";
    syntax.placeholder += syntax.literals.back();
}

SyntaxPtr MakeSyntax(const CString& format)
{
    auto syntax = std::make_shared<TitleFormatSyntax>();
    syntax->verdict = TitleFormat_Verdict(format);
    if (syntax->verdict == TitleFormatVerdict::Okay && format.Find('$') < 0)
        CutAtFields(format.str(), *syntax);
    return syntax;
}

}  // namespace

TitleFormatVerdict TitleFormat_Verdict(const CString& format)
{
    if (!HasAnyField(format))
        return TitleFormatVerdict::NoFields;
    // Without "$" brackets are plain text, so "%title (live" is accepted.
    if (format.Find('$') >= 0 && !IsBalanced(format))
        return TitleFormatVerdict::Unbalanced;
    return TitleFormatVerdict::Okay;
}

const char* TitleFormat_ErrorText(TitleFormatVerdict verdict)
{
    return verdict == TitleFormatVerdict::Unbalanced ? TITLEFORMAT_ERROR_UNBALANCED : TITLEFORMAT_ERROR_NOFIELDS;
}

std::shared_ptr<const TitleFormatSyntax> TitleFormat_GetSyntax(const CString& format)
{
    // Texts without any "%" or "$" are common in $avail alternatives; they are not kept.
    static const SyntaxPtr noFields = std::make_shared<const TitleFormatSyntax>();
    // The default entry's verdict is NoFields, which fits here because every field name begins
    // with one of these signs.
    if (format.Find('%') < 0 && format.Find('$') < 0)
        return noFields;

    TitleFormatSyntaxCache& cache = SyntaxCache();
    if (SyntaxPtr entry = cache.Find(format))
        return entry;
    return cache.Add(format, MakeSyntax(format));
}

bool TitleFormat_CheckSyntax(const CString& format, CString* error)
{
    const TitleFormatVerdict verdict = TitleFormat_GetSyntax(format)->verdict;
    if (verdict == TitleFormatVerdict::Okay)
        return true;
    if (error)
        *error = TitleFormat_ErrorText(verdict);
    return false;
}

CString TitleFormat_StripMarkers(const CString& format)
{
    CString stripped = format;
    stripped.Remove(TITLEFORMAT_MARK_INSERT);
    stripped.Remove(TITLEFORMAT_MARK_END);
    return stripped;
}

void TitleFormat_Depths(const CString& format, std::vector<int>& depths)
{
    depths.clear();
    depths.reserve(format.str().size());
    int depth = 0;
    for (const char c : format.str()) {
        // Raised before the push and lowered after it: "a$b(c)d" gives 0 1 1 1 1 1 0. An unmatched
        // ")" takes the characters after it below 0.
        if (c == '$')
            ++depth;
        depths.push_back(depth);
        if (c == ')')
            --depth;
    }
}

CString TitleFormat_Tokenize(const CString& format)
{
    const CString stripped = TitleFormat_StripMarkers(format);
    std::vector<int> depths;
    TitleFormat_Depths(stripped, depths);

    std::string tokens;
    tokens.reserve(stripped.str().size() * 2);
    int previous = 0;
    for (size_t i = 0; i < depths.size(); ++i) {
        // For "$upper(%title) x" marker 1 goes before "$" and marker 2 before the space. A call
        // directly after another gets no marker, since ")" and the next "$" have equal depth, and
        // a call that ends the text gets no marker 2.
        if (depths[i] > previous)
            tokens += TITLEFORMAT_MARK_INSERT;
        else if (depths[i] < previous)
            tokens += TITLEFORMAT_MARK_END;
        tokens += stripped.str()[i];
        previous = depths[i];
    }
    return CString(std::move(tokens));
}
