#include "app/instance/IPCDoorbell.h"

#include "platform/win32/files/NamedLock.h"
#include "runtime/crash/CrashContext.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The bell's address, or false when the runtime folder is missing or its
// path too long for a socket's name.
bool BellAddress(sockaddr_un& address, std::string& path)
{
    const std::string folder = GetRuntimeFolder();
    if (folder.empty())
        return false;
    path = folder + "/QUORIX_IPC.bell";
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

IPCDoorbell::~IPCDoorbell()
{
    if (m_watcher.joinable()) {
        // Without its event the watcher cannot be told to end; it then keeps the socket.
        if (!m_wait.Wake()) {
            m_watcher.detach();
            return;
        }
        m_watcher.join();
    }
    if (m_socket >= 0) {
        close(m_socket);
        unlink(m_path.c_str());
    }
}

bool IPCDoorbell::Listen(std::function<void(bool front)> rung)
{
    if (m_socket >= 0)
        return true;
    sockaddr_un address{};
    if (!BellAddress(address, m_path))
        return false;
    const int bell = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (!m_wait.IsReady() || bell < 0) {
        if (bell >= 0)
            close(bell);
        return false;
    }
    // Only the first instance listens, so a bell already there is a dead one's.
    unlink(m_path.c_str());
    if (bind(bell, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(bell);
        return false;
    }
    m_socket = bell;
    m_rung = std::move(rung);
    m_watcher = std::thread([this] { Watch(); });
    return true;
}

void IPCDoorbell::Ring(Kind kind)
{
    sockaddr_un address{};
    std::string path;
    if (!BellAddress(address, path))
        return;
    const int bell = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (bell < 0)
        return;
    const char ring = static_cast<char>(kind);
    // A full bell has rung already; none at all means no instance listens.
    sendto(bell, &ring, sizeof ring, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(bell);
}

uint64_t IPCDoorbell::Present()
{
    sockaddr_un address{};
    std::string path;
    struct stat info {};
    if (!BellAddress(address, path) || lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return 0;
    return info.st_ino;
}

void IPCDoorbell::Watch()
{
    CrashContext_RegisterThread("IPC_Doorbell");
    short revents = 0;
    while (m_wait.Wait(m_socket, &revents) == WakeableWait::Result::Ready) {
        char ring = 0;
        bool rang = false;
        bool front = false;
        while (recv(m_socket, &ring, sizeof ring, 0) >= 0) {
            rang = true;
            front |= ring == static_cast<char>(Kind::Front);
        }
        if (rang)
            m_rung(front);
        else if (revents & (POLLERR | POLLHUP | POLLNVAL))
            break;
    }
    CrashContext_UnregisterThread();
}
