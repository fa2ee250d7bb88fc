#include "platform/qt/FrameWake.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quorix::qt {

FrameWake::FrameWake() : m_event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

FrameWake::~FrameWake()
{
    if (m_event >= 0)
        close(m_event);
}

void FrameWake::Wake()
{
    const uint64_t one = 1;
    // The counter cannot overflow from the posts of one frame.
    [[maybe_unused]] const ssize_t written = write(m_event, &one, sizeof one);
}

void FrameWake::Sleep(int milliseconds)
{
    pollfd watched{m_event, POLLIN, 0};
    // A signal cutting the sleep short only brings the loop round once more.
    if (poll(&watched, 1, milliseconds) > 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = read(m_event, &count, sizeof count);
    }
}

}  // namespace quorix::qt
