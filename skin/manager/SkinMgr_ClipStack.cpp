/*
 * Keeps a stack of clip regions for each device context, with the top one selected, and hands
 * removed handles back to the caller instead of deleting them.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"

void CSkinMgr::PushClipRgn(HDC dc, HRGN region)
{
    m_ClipStacks[dc].push_back(region);
    SelectClipRgn(dc, region);
}

HRGN CSkinMgr::PopClipRgn(HDC dc)
{
    const auto found = m_ClipStacks.find(dc);
    if (found == m_ClipStacks.end())
        return nullptr;
    // The stack has at least one region here, because both pushing methods fill a new entry at
    // once and the last pop erases it.
    std::vector<HRGN>& stack = found->second;
    const HRGN popped = stack.back();
    stack.pop_back();
    if (stack.empty()) {
        SelectClipRgn(dc, nullptr);
        m_ClipStacks.erase(found);
    } else {
        SelectClipRgn(dc, stack.back());
    }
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
    SelectClipRgn(dc, region);
    return replaced;
}
