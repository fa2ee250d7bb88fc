#pragma once
// The notification area as the desktop offers it: one QSystemTrayIcon per
// icon (a StatusNotifierItem where a watcher runs on the session bus, else an
// XEmbed tray icon). An icon belongs to the tray that served it when it was
// added; once another tray serves the desktop (the tray restarted) the icon
// counts as lost and changes to it fail, so that its owner adds it again.

#include "platform/win32/shell/TrayIcon.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QSystemTrayIcon;

namespace quorix::qt {

class QtTray : public QObject, public QAbstractNativeEventFilter, public win::TrayHost {
public:
    // Installs itself; make it after the widget application, on its thread.
    QtTray();
    ~QtTray() override;
    QtTray(const QtTray&) = delete;
    QtTray& operator=(const QtTray&) = delete;

    bool Add(const NOTIFYICONDATAA& data) override;
    bool Modify(const NOTIFYICONDATAA& data) override;
    bool Delete(HWND window, UINT id) override;

    // Who serves the notification area now: the status-notifier watcher's bus
    // name, or the XEmbed tray's window with the count of trays that
    // announced themselves (a restarted tray may get its window id back);
    // empty without a tray.
    QString HostIdentity() const;
    // Counts the XEmbed trays' announcements.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Tests: the icons in the order they were added.
    std::vector<QSystemTrayIcon*> Icons() const;

private:
    struct Entry {
        std::unique_ptr<QSystemTrayIcon> icon;
        UINT callback = 0;
        QString host;
        unsigned order = 0;
    };
    using Key = std::pair<HWND, UINT>;

    void Apply(Entry& entry, const NOTIFYICONDATAA& data);

    std::map<Key, Entry> m_icons;
    unsigned m_nextOrder = 0;
    unsigned m_announcements = 0;
};

}  // namespace quorix::qt
