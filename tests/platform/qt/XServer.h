#pragma once
// For the tests that need a real X server (as under xvfb-run).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorix::test {

// True when DISPLAY names a local server whose socket answers.
inline bool XServerReachable()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] != ':')
        return false;
    const std::string number(display + 1);
    const std::string path = "/tmp/.X11-unix/X" + number.substr(0, number.find('.'));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

}  // namespace quorix::test
