// Speed goals of the edit control in a line of 1 MiB, the longest comment a tag holds:
// a click, a caret move and a selection answer at once, the repaint included.
#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr size_t kLineBytes = 1 << 20;
constexpr int kWidth = 300;

// A single-line field holding one line of words of 1 MiB, its caret at byte `at` and in sight.
class LongLine {
public:
    explicit LongLine(size_t at)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static const std::string text = [] {
            std::string words;
            const char* const kWords[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet, ", "consectetur ", "adipiscing "};
            for (size_t i = 0; words.size() < kLineBytes; ++i)
                words += kWords[i % std::size(kWords)];
            words.resize(kLineBytes);
            return words;
        }();
        m_edit = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, kWidth, 20, nullptr,
                                 nullptr, nullptr, nullptr);
        SendMessageA(m_edit, EM_LIMITTEXT, 0, 0);
        SetWindowTextA(m_edit, text.c_str());
        SendMessageA(m_edit, EM_SETSEL, at, at);
        SendMessageA(m_edit, EM_SCROLLCARET, 0, 0);
        Update();
    }
    ~LongLine() { DestroyWindow(m_edit); }
    LongLine(const LongLine&) = delete;
    LongLine& operator=(const LongLine&) = delete;

    void Send(UINT message, WPARAM wParam, LPARAM lParam) { SendMessageA(m_edit, message, wParam, lParam); }

    // Paints what the message changed, as the next turn of the loop does.
    void Update()
    {
        UpdateWindow(m_edit);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
    }

private:
    HWND m_edit = nullptr;
};

// Arg: where the caret stands before the click, in 1/8 of the line; the click lands a
// little right of it.
void ClickInA1MiBLine(benchmark::State& state)
{
    LongLine line(kLineBytes * static_cast<size_t>(state.range(0)) / 8);
    for (auto _ : state) {
        line.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kWidth / 2, 10));
        line.Send(WM_LBUTTONUP, 0, MAKELPARAM(kWidth / 2, 10));
        line.Update();
    }
}
BENCHMARK(ClickInA1MiBLine)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// A drag of the mouse with the button held, selecting in the middle of the line.
void SelectInA1MiBLine(benchmark::State& state)
{
    LongLine line(kLineBytes / 2);
    line.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    int x = 20;
    for (auto _ : state) {
        x = x >= kWidth - 20 ? 20 : x + 7;
        line.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
        line.Update();
    }
    line.Send(WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
}
BENCHMARK(SelectInA1MiBLine)->Unit(benchmark::kMillisecond);

// Arrow keys at the end of the line: one character left, then right again.
void CaretMoveInA1MiBLine(benchmark::State& state)
{
    LongLine line(kLineBytes);
    for (auto _ : state) {
        line.Send(WM_KEYDOWN, VK_LEFT, 0);
        line.Update();
        line.Send(WM_KEYDOWN, VK_RIGHT, 0);
        line.Update();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(CaretMoveInA1MiBLine)->Unit(benchmark::kMillisecond);

}  // namespace
