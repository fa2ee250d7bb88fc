/*
 * Checks how a list of disassembled instructions is measured and painted. Twelve bytes of code are
 * disassembled, the listing lines are gathered back into one entry per instruction, and a list
 * built from these entries is asked for item heights and told to draw two items into an off-screen
 * bitmap. Counting pixels of exact colours then shows the fill, the text and that no text is drawn
 * below the item.
 */
#include "runtime/crash/dialogs/DisassemblyList.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "runtime/crash/disassembly/X86Disassembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// push rbp; movabs rax, imm64 (two lines, the fault); ret
const std::vector<uint8_t> kCode = {0x55, 0x48, 0xb8, 1, 2, 3, 4, 5, 6, 7, 8, 0xc3};

struct Surface {
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 40;

    Surface()
    {
        dc = CreateCompatibleDC(nullptr);
        // A memory DC's own bitmap is monochrome: draw into a colour one.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, kWidth, kHeight};
        // The ground has to be painted white first, because the checks tell ground, fill and black
        // text apart by exact colour.
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        DeleteObject(white);
    }

    ~Surface()
    {
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    int CountPixels(const RECT& area, COLORREF color) const
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += GetPixel(dc, x, y) == color;
        return count;
    }

    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

TEST(DisassemblyList, ItemsAreAsTallAsTheirLinesAndTheFaultIsMarked)
{
    X86Disassembler disassembler(kCode.data(), kCode.size(), 0x401000, 0x401001);
    ASSERT_TRUE(disassembler.LoadRuleFile(QUORIX_RULE_FILE));
    disassembler.Disassemble();
    // As the report lists them, read back.
    std::vector<ListedInstruction> instructions(disassembler.GetInstructionCount());
    char line[512];
    // GetListingLine moves the cookie on, so at keeps the value from before the call. Its upper 16
    // bits are the index of the instruction the line belongs to, which puts both lines of the
    // movabs into entry 1.
    for (uint32_t cookie = 0, at = cookie; disassembler.GetListingLine(cookie, line, sizeof line); at = cookie) {
        ListedInstruction& instruction = instructions[at >> 16];
        instruction.lines.push_back(line);
        instruction.fault = instruction.fault || disassembler.IsFaultInstruction(at >> 16);
    }
    DisassemblyList list(instructions);
    ASSERT_EQ(list.GetItemCount(), 3u);
    EXPECT_EQ(list.GetItemHeight(0), 11);
    EXPECT_EQ(list.GetItemHeight(1), 22);
    EXPECT_NE(list.GetFont(), nullptr);

    Surface surface;
    const RECT plain{0, 0, Surface::kWidth, 11};
    const RECT fault{0, 12, Surface::kWidth, 12 + 22};
    list.DrawItem(surface.dc, plain, 0);
    list.DrawItem(surface.dc, fault, 1);

    // The plain item keeps its ground; the faulting one is filled whole.
    EXPECT_EQ(surface.CountPixels(plain, DisassemblyList::kFaultColor), 0);
    EXPECT_GT(surface.CountPixels(plain, RGB(255, 255, 255)), 0);
    const int area = (fault.right - fault.left) * (fault.bottom - fault.top);
    // The area is 480 * 22 = 10560 pixels; text covers some of it, so more than half in the fault
    // colour is enough.
    EXPECT_GT(surface.CountPixels(fault, DisassemblyList::kFaultColor), area / 2);
    EXPECT_EQ(surface.CountPixels(fault, RGB(255, 255, 255)), 0);
    // Text is drawn in black on both, on the second line of the fault too.
    EXPECT_GT(surface.CountPixels(plain, RGB(0, 0, 0)), 0);
    EXPECT_GT(surface.CountPixels({0, 12, Surface::kWidth, 23}, RGB(0, 0, 0)), 0);
    EXPECT_GT(surface.CountPixels({0, 23, Surface::kWidth, 34}, RGB(0, 0, 0)), 0);
    // Nothing spills below the item.
    EXPECT_EQ(surface.CountPixels({0, 34, Surface::kWidth, Surface::kHeight}, RGB(0, 0, 0)), 0);
}

}  // namespace
