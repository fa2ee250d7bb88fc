/*
 * Resolves paths such as "a/b:name" to blocks and values, and keeps the tree's error list and
 * position texts. A path is lowered, then walked segment by segment from the innermost base block,
 * or from the root when none is set. The lookups differ on a miss: FindValue gives null, GetValue
 * a shared empty value, and GetOrAddValue creates what is missing. Clearing, copying and the
 * search for incomplete values start at the root, whatever the base block.
 */
#include "config/ConfigTree.h"
#include "config/ConfigScanners.h"

#include "runtime/text/StringUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// Null becomes the empty path. Blocks and values created through a path get their names in lower
// case from here.
std::string LowerPath(const char* path)
{
    std::string lower = path ? path : "";
    StringToLower(lower);
    return lower;
}

// Splits "blocks:name" at the first ':'; false when there is no value name.
bool SplitValuePath(std::string_view path, std::string_view& blocks, std::string_view& name)
{
    const size_t colon = path.find(':');
    if (colon == std::string_view::npos || colon + 1 == path.size())
        return false;
    // Both parts are views into path, so its string must outlive them. ":mode" gives empty blocks,
    // which stands for the base block itself.
    blocks = path.substr(0, colon);
    name = path.substr(colon + 1);
    return true;
}

void CollectIncomplete(const CConfigBlock& block, CStringList& missing, CStringList& shortOnes)
{
    for (size_t i = 0; i < block.GetValueCount(); ++i) {
        const CConfigValue& value = block.GetValueAt(i);
        // The two tests are independent, so one value can land in both lists.
        if (!value.AllVariantsLoaded())
            missing.AddTail(value.GetFullName());
        if (value.CheckCount() < 0)
            shortOnes.AddTail(value.GetFullName());
    }
    for (size_t i = 0; i < block.GetBlockCount(); ++i)
        CollectIncomplete(block.GetBlockAt(i), missing, shortOnes);
}

}  // namespace

CConfigTree::CConfigTree() : m_Root("[Initial]", nullptr), m_EmptyValue("[Dummy]", ConfigKind_None, 0, 0)
{
    // A new tree starts with one entry of kind none, whereas Clear leaves the list empty;
    // GetErrorReport handles both.
    m_Errors.emplace_back(ConfigError_None, CString());
    m_strSourceName = "<unknown>";
}

CConfigTree::~CConfigTree() = default;

CConfigBlock* CConfigTree::BaseBlock() const
{
    return m_BaseBlocks.empty() ? const_cast<CConfigBlock*>(&m_Root) : m_BaseBlocks.back();
}

CConfigBlock* CConfigTree::FindBlock(const char* path, bool create)
{
    return FindLoweredBlock(LowerPath(path), create);
}

CConfigBlock* CConfigTree::FindLoweredBlock(std::string_view rest, bool create)
{
    CConfigBlock* block = BaseBlock();
    auto step = [&](std::string_view segment) {
        // Without create, a miss sets block to null, which ends the walk and becomes the result.
        CConfigBlock* child = block->FindBlock(segment);
        if (!child && create)
            child = block->AddBlock(new CConfigBlock(std::string(segment).c_str(), block));
        block = child;
    };
    for (size_t slash; block && (slash = rest.find('/')) != std::string_view::npos;) {
        // An empty segment, from a leading or doubled slash, fails the whole path. A trailing
        // slash does not: "a/" leaves an empty rest and yields a, and an empty path yields the
        // base block.
        if (slash == 0)
            return nullptr;
        step(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
    }
    if (block && !rest.empty())
        step(rest);
    return block;
}

CConfigValue* CConfigTree::FindValue(const char* path)
{
    const std::string lower = LowerPath(path);
    std::string_view blocks, name;
    if (!SplitValuePath(lower, blocks, name))
        return nullptr;
    CConfigBlock* block = FindLoweredBlock(blocks, false);
    return block ? block->FindValue(name) : nullptr;
}

const CConfigValue* CConfigTree::FindValue(const char* path) const
{
    // A look-up that creates nothing leaves the tree as it was.
    return const_cast<CConfigTree*>(this)->FindValue(path);
}

CConfigValue& CConfigTree::GetValue(const char* path)
{
    CConfigValue* value = FindValue(path);
    // All misses share m_EmptyValue, and the reference can be changed, so anything stored through
    // it would show up in later misses. Code that stores should go through FindValue and test for
    // null.
    return value ? *value : m_EmptyValue;
}

CConfigValue& CConfigTree::GetOrAddValue(const char* path, int32_t kind, int32_t count, int32_t)
{
    const std::string lower = LowerPath(path);
    std::string_view blocks, name;
    if (!SplitValuePath(lower, blocks, name))
        return m_EmptyValue;
    CConfigBlock* block = FindLoweredBlock(blocks, true);
    if (!block)
        return m_EmptyValue;
    // An existing value is returned as it is, even when its kind or count differs from what was
    // asked for.
    if (CConfigValue* existing = block->FindValue(name))
        return *existing;
    auto* value = new CConfigValue(std::string(name).c_str(), kind, count, count);
    // The new value starts with count variants of its kind, so positions 0 to count - 1 are there
    // to be set.
    for (int32_t i = 0; i < count; ++i)
        value->AddVariant(kind, new CConfigVariant(static_cast<ConfigKind>(kind)));
    return *block->AddValue(value);
}

bool CConfigTree::BlockExists(const char* path)
{
    std::string blocks = path ? path : "";
    // Without a colon find gives npos and the whole path is kept; "a/b:name" tests for the block
    // a/b only.
    blocks = blocks.substr(0, blocks.find(':'));
    return FindBlock(blocks.c_str(), false) != nullptr;
}

bool CConfigTree::ValueExists(const char* path)
{
    return FindValue(path) != nullptr;
}

void CConfigTree::RemoveBlock(const char* path)
{
    std::string lower = LowerPath(path);
    lower = lower.substr(0, lower.find(':'));
    const size_t slash = lower.rfind('/');
    // "a/b/c" splits into parent "a/b" and name "c"; a path without a slash has an empty parent
    // path, which is the base block.
    const std::string parentPath = slash == std::string::npos ? std::string() : lower.substr(0, slash);
    const std::string name = slash == std::string::npos ? lower : lower.substr(slash + 1);
    CConfigBlock* parent = FindBlock(parentPath.c_str(), false);
    CConfigBlock* child = parent ? parent->FindBlock(name.c_str()) : nullptr;
    if (!child)
        return;
    // This destroys the block with all it holds. The base stack keeps plain pointers, so no live
    // CConfigBlockHandle may refer to it or to a block inside it.
    parent->RemoveBlock(name.c_str());
}

void CConfigTree::Clear()
{
    m_Root.Clear();
    m_Root.SetName("");
    // The stacked pointers lead to blocks just destroyed; handles still alive find the stack empty
    // and pop nothing.
    m_BaseBlocks.clear();
    m_Errors.clear();
    m_strSavePath.Empty();
    m_strSourceName.Empty();
    m_bSavesHeld = false;
}

void CConfigTree::CopyFrom(const CConfigTree& other)
{
    // Clear would wipe the source when a tree is copied onto itself.
    if (&other == this)
        return;
    // Errors and base blocks are emptied here and not taken over from other.
    Clear();
    m_Root.SetName(other.m_Root.GetName());
    m_Root.CopyFrom(other.m_Root);
    m_strSavePath = other.m_strSavePath;
    m_strSourceName = other.m_strSourceName;
    m_bSavesHeld = other.m_bSavesHeld;
}

bool CConfigTree::FindIncompleteValues(CStringList& missing, CStringList& shortOnes) const
{
    CollectIncomplete(m_Root, missing, shortOnes);
    // The lists are added to, not emptied first, so the result speaks for this tree only if the
    // caller passes them in empty.
    return !missing.IsEmpty() || !shortOnes.IsEmpty();
}

void CConfigTree::AddError(int32_t kind, const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    m_Errors.emplace_back(kind, CString(message));
}

CString CConfigTree::GetPositionText(int32_t offset) const
{
    char text[64];
    // Lines are in ascending order: find the last one starting at or before offset.
    auto it = std::upper_bound(m_Lines.begin(), m_Lines.end(), offset,
                               [](int32_t value, const Line& line) { return value < line.start; });
    // For lines starting at 0, 10 and 25, offset 12 makes the search stop at 25; the entry before
    // it starts at 10, giving row 2, counted from 0. An offset at or past that line's end is
    // reported as a byte position.
    if (it != m_Lines.begin() && (it - 1)->end > offset)
        std::snprintf(text, sizeof text, "line: %d, row: %d", (it - 1)->number, offset - (it - 1)->start);
    else
        std::snprintf(text, sizeof text, "byte: %d", offset);
    return CString(text);
}

const char* CConfigTree::GetErrorKindName(int32_t kind)
{
    static const char* const names[] = {
        "None",          "Unknown",         "InvalidInputSequence", "MissingBlockName",
        "UnbalancebCurlyBrackets", "UnusedColorIndex", "InvalidSpecType", "InvalidSpecFlow",
        "InvalidSpecCount", "MissingValueSpec", "UnexpectedInValueSpec", "InvalidValue",
    };
    // The kind is the index, so the table has to follow the order of the error kinds, with
    // InvalidValue last.
    return kind >= 0 && kind <= ConfigError_InvalidValue ? names[kind] : "Unknown (default)";
}

const char* CConfigTree::GetTokenKindName(int32_t id)
{
    static const char* const names[] = {
        "tkInitialMarker",  "tkBlockHead",        "tkBlockEnd",  "tkBool",           "tkFloat",
        "tkInt",            "tkString",           "tkValueName", "tkValueSpec",      "tkIdentifier",
        "tkTerminator",     "tkColorIndexInit",   "tkColorIndexFollow", "tkColorHex3", "tkColorHex3Alpha",
        "tkColorHex6",      "tkColorHex6Alpha",   "tkColorRGB",  "tkColorRGBAlpha",  "tkUnexpected",
    };
    // The table begins at tkInitialMarker, which is 6: id 9 reads entry 3, "tkBool". tkWhiteSpace,
    // being 0, falls outside and gives the marks.
    return id >= tkInitialMarker && id <= tkUnexpected ? names[id - tkInitialMarker] : "#####";
}

CString CConfigTree::GetErrorReport() const
{
    if (m_Errors.empty())
        return CString("None");
    CString report;
    for (size_t i = 0; i < m_Errors.size(); ++i) {
        // The line feed goes before each entry but the first, so the report does not end with one.
        if (i)
            report += '\n';
        report += GetErrorKindName(m_Errors[i].first);
        if (!m_Errors[i].second.IsEmpty())
            report += " >> " + m_Errors[i].second;
    }
    return report;
}
