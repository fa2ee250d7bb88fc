#include "runtime/crash/dialogs/CrashDialogAdvanced.h"

#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "runtime/crash/dialogs/CrashDialogTemplates.h"
#include "runtime/crash/report/SavedCrashReport.h"
#include "runtime/crash/report/ListBoxTextSink.h"
#include "runtime/crash/report/WindowTextSink.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The list holds one item per listing line, all of one height, so that an
// instruction of several lines takes as much room as the lines it shows.
// An item's value is its line's listing cookie.
constexpr uint32_t kLineBits = 16;

// One row a line, in the list box sink's way.
void FillList(HWND list, const std::vector<std::string>& lines)
{
    ListBoxTextSink rows(list);
    for (const std::string& line : lines) {
        rows.Write(line.c_str());
        rows.Write("\n");
    }
    rows.Finish();
}

}  // namespace

BEGIN_MESSAGE_MAP(CCrashDialogAdvanced, CCrashDialogBase)
    ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CCrashDialogAdvanced::CCrashDialogAdvanced(const SavedCrashReport& report, CrashHelpProc help)
    : CCrashDialogBase(CrashDialogTemplates::kAdvancedDialog, report, help), m_disassembly(report.GetDisassembly())
{
}

BOOL CCrashDialogAdvanced::OnInitDialog()
{
    CCrashDialogBase::OnInitDialog();
    FillDisassembly();

    // The text lists in the listing's font, one listing line a row.
    const HWND callStack = ::GetDlgItem(m_hWnd, CrashDialogTemplates::kCallStack);
    const HWND registers = ::GetDlgItem(m_hWnd, CrashDialogTemplates::kRegisters);
    for (const HWND list : {callStack, registers}) {
        ::SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_disassembly.GetFont()), FALSE);
        ::SendMessageA(list, LB_SETITEMHEIGHT, 0, DisassemblyList::kLineHeight);
    }
    FillList(callStack, m_report.GetCallStack());
    FillList(registers, m_report.GetRegisters());

    WindowTextSink reason(::GetDlgItem(m_hWnd, CrashDialogTemplates::kReason));
    reason.Printf("Crash reason: %s\n", m_report.GetReason().c_str());
    reason.Finish();
    return TRUE;
}

void CCrashDialogAdvanced::FillDisassembly()
{
    const HWND list = ::GetDlgItem(m_hWnd, CrashDialogTemplates::kDisassembly);
    ::SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_disassembly.GetFont()), FALSE);
    const std::vector<ListedInstruction>& instructions = m_report.GetDisassembly();
    int faultLine = -1;
    for (size_t item = 0; item < instructions.size(); ++item) {
        for (size_t line = 0; line < instructions[item].lines.size(); ++line) {
            const LRESULT at = ::SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(item << kLineBits | line));
            if (line == 0 && instructions[item].fault)
                faultLine = static_cast<int>(at);
        }
    }
    // The fault in view, about a third down the list.
    if (faultLine >= 0) {
        RECT client{};
        ::GetClientRect(list, &client);
        const int rows = static_cast<int>(client.bottom - client.top) / DisassemblyList::kLineHeight;
        ::SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, faultLine - rows / 3)), 0);
    }
}

LRESULT CCrashDialogAdvanced::OnMeasureItem(WPARAM, LPARAM lParam)
{
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlID != CrashDialogTemplates::kDisassembly)
        return Default();
    measure->itemHeight = DisassemblyList::kLineHeight;
    return TRUE;
}

LRESULT CCrashDialogAdvanced::OnDrawItem(WPARAM, LPARAM lParam)
{
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (draw->CtlID != CrashDialogTemplates::kDisassembly)
        return Default();
    const size_t item = draw->itemData >> kLineBits;
    const int line = static_cast<int>(draw->itemData & ((1u << kLineBits) - 1));
    // The whole instruction drawn where it would stand, clipped to this line.
    RECT instruction = draw->rcItem;
    instruction.top -= line * DisassemblyList::kLineHeight;
    instruction.bottom = instruction.top + m_disassembly.GetItemHeight(item);
    const int saved = SaveDC(draw->hDC);
    IntersectClipRect(draw->hDC, draw->rcItem.left, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom);
    m_disassembly.DrawItem(draw->hDC, instruction, item);
    RestoreDC(draw->hDC, saved);
    return TRUE;
}
