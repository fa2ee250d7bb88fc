#include "app/window/FirstFrameSignal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

void SignalFirstFrame()
{
    static bool signalled = false;
    if (signalled)
        return;
    signalled = true;
    const char* text = std::getenv("QUORIX_FIRST_FRAME_FD");
    if (!text || !*text)
        return;
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    // Only a plain number above the standard streams: never our own output.
    if (*end || fd <= STDERR_FILENO || fd > 1023)
        return;
    static const char kLine[] = "first-frame\n";
    ssize_t written;
    do
        written = write(static_cast<int>(fd), kLine, std::strlen(kLine));
    while (written < 0 && errno == EINTR);
    close(static_cast<int>(fd));
}
