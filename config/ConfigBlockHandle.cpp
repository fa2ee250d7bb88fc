#include "config/ConfigBlockHandle.h"

#include "config/ConfigTree.h"

CConfigBlockHandle::CConfigBlockHandle(CConfigTree& tree, const char* path, bool create) : m_Tree(tree)
{
    CConfigBlock* block = tree.FindBlock(path, create);
    tree.m_BaseBlocks.push_back(block);
}

CConfigBlockHandle::~CConfigBlockHandle()
{
    // A Clear or a replacing parse may have emptied the stack meanwhile.
    if (!m_Tree.m_BaseBlocks.empty())
        m_Tree.m_BaseBlocks.pop_back();
}
