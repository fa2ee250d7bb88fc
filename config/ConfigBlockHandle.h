#pragma once

class CConfigTree;

// Makes every path of the tree relative to one block while it lives. Handles
// nest and are released in reverse order of creation.
class CConfigBlockHandle {
public:
    CConfigBlockHandle(CConfigTree& tree, const char* path, bool create = true);
    CConfigBlockHandle(const CConfigBlockHandle&) = delete;
    CConfigBlockHandle& operator=(const CConfigBlockHandle&) = delete;
    virtual ~CConfigBlockHandle();

private:
    CConfigTree& m_Tree;
};
