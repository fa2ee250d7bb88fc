#pragma once
// The advanced crash dialog's owner-drawn list of the disassembly: one item
// per instruction, as tall as its listing lines, the faulting instruction on
// an orange ground.

#include "platform/win32/gdi/GdiTypes.h"
#include "runtime/crash/report/SavedCrashReport.h"

#include <cstddef>
#include <vector>

class DisassemblyList {
public:
    static constexpr int kLineHeight = 11;
    static constexpr COLORREF kFaultColor = RGB(255, 160, 96);

    explicit DisassemblyList(const std::vector<ListedInstruction>& instructions);
    ~DisassemblyList();

    DisassemblyList(const DisassemblyList&) = delete;
    DisassemblyList& operator=(const DisassemblyList&) = delete;

    // "Lucida Console" of height 10, or the stock fixed-pitch font when it
    // cannot be made; the dialog's other lists take it too.
    HFONT GetFont();

    size_t GetItemCount() const { return m_instructions.size(); }
    int GetItemHeight(size_t item) const;
    void DrawItem(HDC dc, const RECT& rect, size_t item);

private:
    const std::vector<ListedInstruction>& m_instructions;
    HFONT m_font = nullptr;
    bool m_ownsFont = false;
};
