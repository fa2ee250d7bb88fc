/*
 * Keeps a stack of clip regions for each device context and selects their intersection after every
 * change. The stack stores handles without copying or deleting them, so a region must outlive its
 * entry, and each push needs a matching pop.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"

namespace {

// A region pushed inside another never paints beyond it: the context is
// clipped to what all regions of its stack share.
void SelectStack(HDC dc, const std::vector<HRGN>& stack)
{
    if (stack.empty()) {
        // A null region lifts the clip altogether, so popping the last entry leaves the context
        // unclipped.
        SelectClipRgn(dc, nullptr);
        return;
    }
    const HRGN shared = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(shared, stack.front(), nullptr, RGN_COPY);
    for (size_t i = 1; i < stack.size(); ++i)
        CombineRgn(shared, shared, stack[i], RGN_AND);
    SelectClipRgn(dc, shared);
    DeleteObject(shared);
}

}  // namespace

void CSkinMgr::PushClipRgn(HDC dc, HRGN region)
{
    std::vector<HRGN>& stack = m_ClipStacks[dc];
    stack.push_back(region);
    SelectStack(dc, stack);
}

HRGN CSkinMgr::PopClipRgn(HDC dc)
{
    const auto found = m_ClipStacks.find(dc);
    if (found == m_ClipStacks.end())
        return nullptr;
    std::vector<HRGN>& stack = found->second;
    const HRGN popped = stack.back();
    stack.pop_back();
    SelectStack(dc, stack);
    // Dropping the emptied stack lets the next pop rely on a found stack having a last element.
    if (stack.empty())
        m_ClipStacks.erase(found);
    return popped;
}

HRGN CSkinMgr::ReplaceClipRgn(HDC dc, HRGN region)
{
    std::vector<HRGN>& stack = m_ClipStacks[dc];
    HRGN replaced = nullptr;
    if (!stack.empty()) {
        replaced = stack.back();
        stack.pop_back();
    }
    stack.push_back(region);
    SelectStack(dc, stack);
    return replaced;
}
