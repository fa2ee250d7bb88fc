#pragma once
// A session bus of the test's own (a private dbus-daemon, published in
// DBUS_SESSION_BUS_ADDRESS while it lives) and a stand-in for the desktop's
// file manager on it, which notes the items it is asked to show. The bus must
// come before the process first uses the session bus, which Qt keeps.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

namespace quorix::test {

class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder)
    {
        const std::filesystem::path config = folder / "bus.conf";
        std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << folder.string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        FILE* out = popen(("dbus-daemon --config-file='" + config.string() + "' --fork --print-address=1 --print-pid=1")
                              .c_str(),
                          "r");
        char line[512] = {};
        if (out && std::fgets(line, sizeof line, out)) {
            m_address = line;
            while (!m_address.empty() && m_address.back() == '\n')
                m_address.pop_back();
            if (std::fgets(line, sizeof line, out))
                m_pid = std::atoi(line);
        }
        if (out)
            pclose(out);
        if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            m_previous = previous;
        setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    }
    ~PrivateSessionBus()
    {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
        if (m_previous)
            setenv("DBUS_SESSION_BUS_ADDRESS", m_previous->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& Address() const { return m_address; }

private:
    std::string m_address;
    std::optional<std::string> m_previous;
    int m_pid = 0;
};

// Answers org.freedesktop.FileManager1.ShowItems from a thread of its own, so
// that a caller blocked on the main thread gets its answer.
class FakeFileManager {
public:
    explicit FakeFileManager(const PrivateSessionBus& bus)
    {
        m_thread.start();
        m_object.moveToThread(&m_thread);
        // No copy of the connection outlives its closing: Qt insists on that.
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), kName);
        connection.registerVirtualObject(kPath, &m_object);
        connection.registerService(kService);
    }
    ~FakeFileManager()
    {
        {
            QDBusConnection connection(kName);
            connection.unregisterService(kService);
            connection.unregisterObject(kPath);
        }
        QDBusConnection::disconnectFromBus(kName);
        m_thread.quit();
        m_thread.wait();
    }
    FakeFileManager(const FakeFileManager&) = delete;
    FakeFileManager& operator=(const FakeFileManager&) = delete;

    // The items of each ShowItems call and its start-up id, in order.
    QStringList Calls() const
    {
        std::lock_guard guard(m_object.lock);
        return m_object.calls;
    }

private:
    struct Object : QDBusVirtualObject {
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            if (message.interface() != "org.freedesktop.FileManager1" || message.member() != "ShowItems")
                return false;
            {
                std::lock_guard guard(lock);
                const QList<QVariant> arguments = message.arguments();
                QStringList call = arguments.value(0).toStringList();
                call << "startup:" + arguments.value(1).toString();
                calls << call.join(' ');
            }
            connection.send(message.createReply());
            return true;
        }
        mutable std::mutex lock;
        QStringList calls;
    };

    static constexpr const char* kName = "fake-file-manager";
    static constexpr const char* kService = "org.freedesktop.FileManager1";
    static constexpr const char* kPath = "/org/freedesktop/FileManager1";

    QThread m_thread;
    Object m_object;
};

}  // namespace quorix::test
