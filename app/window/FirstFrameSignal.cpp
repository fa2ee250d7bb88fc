#include "app/window/FirstFrameSignal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kVariable = "QUORIX_FIRST_FRAME_FD";

int s_descriptor = -1;

}  // namespace

void TakeFirstFrameDescriptor()
{
    const char* text = std::getenv(kVariable);
    if (!text)
        return;
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    unsetenv(kVariable);
    // Only a plain number above the standard streams: never our own output.
    if (end == text || *end || fd <= STDERR_FILENO || fd > 1023)
        return;
    struct stat status {};
    if (fstat(static_cast<int>(fd), &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)))
        return;
    // The programs the player starts are not the launcher's to hear from.
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    s_descriptor = static_cast<int>(fd);
}

void SignalFirstFrame()
{
    if (s_descriptor < 0)
        return;
    const int fd = s_descriptor;
    s_descriptor = -1;
    static const char kLine[] = "first-frame\n";
    ssize_t written;
    do
        written = write(fd, kLine, std::strlen(kLine));
    while (written < 0 && errno == EINTR);
    close(fd);
}
