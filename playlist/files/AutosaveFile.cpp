#include "playlist/files/AutosaveFile.h"

#include "playlist/files/XPLPlaylist.h"

#include <atomic>
#include <mutex>

namespace AutosaveFile {
namespace {

std::atomic<uint64_t> g_lastTurn{0};
// Held for a whole write, so that the turn compared is the one in the file.
std::mutex g_writing;
uint64_t g_writtenTurn = 0;

}  // namespace

uint64_t TakeTurn()
{
    return ++g_lastTurn;
}

Outcome Write(uint64_t turn, const std::string& image, int* error)
{
    std::lock_guard guard(g_writing);
    if (turn < g_writtenTurn)
        return Outcome::Outdated;
    if (!XPL_SaveImage(XPL_AutosavePath(), image, true, error))
        return Outcome::Failed;
    g_writtenTurn = turn;
    return Outcome::Written;
}

}  // namespace AutosaveFile
