#include "app/commands/LineBoxes.h"

#include "app/MainThread.h"
#include "playlist/MainThreadCalls.h"

#include <utility>
#include <vector>

namespace {

int g_lines = 0;
std::vector<std::function<void()>> g_kept;

}  // namespace

LineBoxes::LineBoxes()
{
    ++g_lines;
}

LineBoxes::~LineBoxes()
{
    if (--g_lines > 0)
        return;
    // Each a call of its own: a line that starts while one shows keeps the rest again.
    for (std::function<void()>& box : std::exchange(g_kept, {}))
        MainThreadCalls::Post([box = std::move(box)] {
            if (!Keep(box))
                box();
        });
}

void LineBoxes::Drop()
{
    g_kept.clear();
}

bool LineBoxes::Keep(std::function<void()> box)
{
    if (g_lines == 0 || !IsOnMainThread())
        return false;
    g_kept.push_back(std::move(box));
    return true;
}
