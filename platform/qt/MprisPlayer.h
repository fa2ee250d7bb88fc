#pragma once
// The player on the session bus as the desktops' media-player interface
// (MPRIS) wants it, as far as a desktop needs it to hand its media keys to
// us: the bus name "org.mpris.MediaPlayer2.quorix" with the object
// "/org/mpris/MediaPlayer2", whose root interface names the player and whose
// player interface takes PlayPause, Play, Pause, Stop, Next and Previous and
// tells the playback status. A command reaches the window that offered its
// key (MediaKeys.h); a key nobody offered is neither promised nor done.

#include "platform/win32/window/MediaKeys.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

namespace quorix::qt {

class MprisPlayer : public QDBusVirtualObject, public win::MediaKeyChannel {
public:
    // Installs itself as the media-key channel; make it on the main thread.
    MprisPlayer();
    ~MprisPlayer() override;
    MprisPlayer(const MprisPlayer&) = delete;
    MprisPlayer& operator=(const MprisPlayer&) = delete;

    bool Open() override;
    void Close() override;
    void PlaybackChanged(win::MediaPlayback playback) override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QVariantMap Properties(const QString& interface) const;

    QDBusConnection m_bus{QString()};
    QString m_name;
};

}  // namespace quorix::qt
