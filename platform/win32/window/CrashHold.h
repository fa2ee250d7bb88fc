#pragma once
// After a crash the program's own windows get nothing more: the crash
// dialogs run a message loop on the crashed thread, and a paint or a timer of
// the window whose code crashed (a visual-effect plug-in's frame) would fault
// again there before the user saw a thing. While a hold lasts, the windows
// and timers made before it get no message at all, and their paints and
// timers are not even looked for; those made after it (the crash dialogs and
// their boxes) work as ever. Holds nest.

#include <cstdint>

namespace quorix::win {

class CrashHold {
public:
    CrashHold();
    ~CrashHold();

    CrashHold(const CrashHold&) = delete;
    CrashHold& operator=(const CrashHold&) = delete;

private:
    uint64_t m_outer;
};

}  // namespace quorix::win
