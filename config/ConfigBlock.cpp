/*
 * Implements one node of the configuration tree. A block owns its values and child blocks, while
 * the link to its parent is a plain pointer used to climb upwards. Each lookup covers this level
 * only; whole paths are walked by the tree.
 */
#include "config/ConfigBlock.h"

#include <vector>

CConfigBlock::CConfigBlock(const char* name, CConfigBlock* parent) : m_strName(name), m_pParent(parent) {}

CConfigValue* CConfigBlock::AddValue(CConfigValue* value)
{
    value->SetOwner(this);
    return m_Values.Add(value->GetName().str(), std::unique_ptr<CConfigValue>(value));
}

CConfigBlock* CConfigBlock::AddBlock(CConfigBlock* block)
{
    return m_Blocks.Add(block->GetName().str(), std::unique_ptr<CConfigBlock>(block));
}

bool CConfigBlock::RemoveBlock(const char* name)
{
    return m_Blocks.Remove(name);
}

CConfigValue* CConfigBlock::FindValue(std::string_view name) const
{
    return m_Values.Find(name);
}

CConfigBlock* CConfigBlock::FindBlock(std::string_view name) const
{
    return m_Blocks.Find(name);
}

CString CConfigBlock::GetFullPath() const
{
    if (!m_pParent)
        return m_strName;
    std::vector<const CConfigBlock*> chain;
    // The climb collects blocks from the innermost outwards and stops before the root, so the
    // names are joined in reverse.
    for (const CConfigBlock* block = this; block->m_pParent; block = block->m_pParent)
        chain.push_back(block);
    CString path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.IsEmpty())
            path += '/';
        path += (*it)->m_strName;
    }
    return path;
}

void CConfigBlock::Clear()
{
    m_Values.Clear();
    m_Blocks.Clear();
}

void CConfigBlock::CopyFrom(const CConfigBlock& other)
{
    // The old content goes first, so other must be neither this block nor one inside it.
    Clear();
    for (size_t i = 0; i < other.GetValueCount(); ++i)
        AddValue(new CConfigValue(other.GetValueAt(i)));
    for (size_t i = 0; i < other.GetBlockCount(); ++i) {
        const CConfigBlock& child = other.GetBlockAt(i);
        // The child is attached empty, with this block as parent, and then filled by recursion.
        AddBlock(new CConfigBlock(child.m_strName, this))->CopyFrom(child);
    }
}
