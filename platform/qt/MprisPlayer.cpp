/*
 * Serves a D-Bus object that turns method calls into media key presses and reports playback state
 * back to its callers. Open puts the object and then a name on the session bus; from then on Qt
 * passes incoming calls to handleMessage, which answers property reads from Properties and sends
 * commands through CommandKey to the media-key layer. State changes go the other way, through
 * PlaybackChanged, as a broadcast signal. Apart from the bus connection and the registered name it
 * keeps no state: playback and the offered keys are asked for afresh at each call.
 */
#include "platform/qt/MprisPlayer.h"

#include "platform/win32/window/WindowTypes.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>

#include <unistd.h>

namespace quorix::qt {
namespace {

// kRoot serves twice: as the root interface's name and as the prefix of the bus names that Open
// requests.
const QString kObject = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QString StatusText(win::MediaPlayback playback)
{
    switch (playback) {
    case win::MediaPlayback::Playing: return QStringLiteral("Playing");
    case win::MediaPlayback::Paused: return QStringLiteral("Paused");
    default: return QStringLiteral("Stopped");
    }
}

// The player interface's commands as the media keys that carry them; Play
// and Pause toggle only from the other state.
UINT CommandKey(const QString& member, win::MediaPlayback playback)
{
    if (member == QLatin1String("PlayPause"))
        return VK_MEDIA_PLAY_PAUSE;
    // With one toggle key for both commands, Play while already playing must send nothing, or it
    // would pause. For example, Paused gives the toggle key and Playing gives 0.
    if (member == QLatin1String("Play"))
        return playback == win::MediaPlayback::Playing ? 0 : VK_MEDIA_PLAY_PAUSE;
    // The mirror case: Pause sends the toggle only while playing, so a stopped or paused player is
    // not started by it.
    if (member == QLatin1String("Pause"))
        return playback == win::MediaPlayback::Playing ? VK_MEDIA_PLAY_PAUSE : 0;
    if (member == QLatin1String("Stop"))
        return VK_MEDIA_STOP;
    if (member == QLatin1String("Next"))
        return VK_MEDIA_NEXT_TRACK;
    if (member == QLatin1String("Previous"))
        return VK_MEDIA_PREV_TRACK;
    return 0;
}

// Separate from CommandKey because its 0 also means "nothing to do": Play while playing is still a
// known command and needs a reply. A command added to one must be added to the other.
bool IsCommand(const QString& member)
{
    for (const char* name : {"PlayPause", "Play", "Pause", "Stop", "Next", "Previous"})
        if (member == QLatin1String(name))
            return true;
    return false;
}

}  // namespace

MprisPlayer::MprisPlayer() { win::InstallMediaKeyChannel(this); }

// Takes the channel out again, so that the media-key layer is not left with a destroyed object.
MprisPlayer::~MprisPlayer() { win::InstallMediaKeyChannel(nullptr); }

bool MprisPlayer::Open()
{
    m_bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so a client that sees the name appear finds the
    // object already there.
    if (!m_bus.isConnected() || !m_bus.registerVirtualObject(kObject, this))
        return false;
    // A second player of ours takes a name of its own, as the interface asks.
    for (const QString& name : {kRoot + QStringLiteral(".quorix"),
                                kRoot + QStringLiteral(".quorix.instance") + QString::number(getpid())}) {
        if (m_bus.registerService(name)) {
            // Kept so that Close releases whichever of the two names was granted; an empty m_name
            // means not open.
            m_name = name;
            return true;
        }
    }
    // Neither name was granted: the object is withdrawn too, so a failed Open leaves nothing
    // registered and can be tried again.
    m_bus.unregisterObject(kObject);
    return false;
}

void MprisPlayer::Close()
{
    if (m_name.isEmpty())
        return;
    // The reverse of Open: the name goes first, so it never stands without its object.
    m_bus.unregisterService(m_name);
    m_bus.unregisterObject(kObject);
    m_name.clear();
}

void MprisPlayer::PlaybackChanged(win::MediaPlayback playback)
{
    QDBusMessage signal = QDBusMessage::createSignal(kObject, kProperties, QStringLiteral("PropertiesChanged"));
    // The signal's three arguments have a fixed order: the interface, its changed values, and the
    // names of properties whose values are invalidated, here none.
    signal << kPlayer << QVariantMap{{QStringLiteral("PlaybackStatus"), StatusText(playback)}} << QStringList();
    m_bus.send(signal);
}

// Backs both Get and GetAll. An unknown interface yields an empty map, which GetAll returns as it
// is and Get turns into an error.
QVariantMap MprisPlayer::Properties(const QString& interface) const
{
    if (interface == kRoot)
        return {{QStringLiteral("Identity"), QStringLiteral("Quorix")},
                {QStringLiteral("CanQuit"), false},
                {QStringLiteral("CanRaise"), false},
                {QStringLiteral("HasTrackList"), false},
                {QStringLiteral("SupportedUriSchemes"), QStringList()},
                {QStringLiteral("SupportedMimeTypes"), QStringList()}};
    if (interface != kPlayer)
        return {};
    // One key carries both Play and Pause, so CanPlay and CanPause are true or false together.
    const bool play = win::MediaKeyOffered(VK_MEDIA_PLAY_PAUSE);
    return {{QStringLiteral("PlaybackStatus"), StatusText(win::GetMediaPlayback())},
            {QStringLiteral("CanControl"), true},
            {QStringLiteral("CanPlay"), play},
            {QStringLiteral("CanPause"), play},
            {QStringLiteral("CanGoNext"), win::MediaKeyOffered(VK_MEDIA_NEXT_TRACK)},
            {QStringLiteral("CanGoPrevious"), win::MediaKeyOffered(VK_MEDIA_PREV_TRACK)},
            {QStringLiteral("CanSeek"), false},
            {QStringLiteral("Rate"), 1.0},
            {QStringLiteral("Metadata"), QVariantMap()}};
}

// Written by hand, so it must be kept in step with the names and types in Properties and the
// methods handleMessage accepts.
QString MprisPlayer::introspect(const QString&) const
{
    return QStringLiteral(
        "<interface name=\"org.mpris.MediaPlayer2\">"
        "<method name=\"Raise\"/><method name=\"Quit\"/>"
        "<property name=\"Identity\" type=\"s\" access=\"read\"/>"
        "<property name=\"CanQuit\" type=\"b\" access=\"read\"/>"
        "<property name=\"CanRaise\" type=\"b\" access=\"read\"/>"
        "<property name=\"HasTrackList\" type=\"b\" access=\"read\"/>"
        "<property name=\"SupportedUriSchemes\" type=\"as\" access=\"read\"/>"
        "<property name=\"SupportedMimeTypes\" type=\"as\" access=\"read\"/>"
        "</interface>"
        "<interface name=\"org.mpris.MediaPlayer2.Player\">"
        "<method name=\"PlayPause\"/><method name=\"Play\"/><method name=\"Pause\"/>"
        "<method name=\"Stop\"/><method name=\"Next\"/><method name=\"Previous\"/>"
        "<property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>"
        "<property name=\"CanControl\" type=\"b\" access=\"read\"/>"
        "<property name=\"CanPlay\" type=\"b\" access=\"read\"/>"
        "<property name=\"CanPause\" type=\"b\" access=\"read\"/>"
        "<property name=\"CanGoNext\" type=\"b\" access=\"read\"/>"
        "<property name=\"CanGoPrevious\" type=\"b\" access=\"read\"/>"
        "<property name=\"CanSeek\" type=\"b\" access=\"read\"/>"
        "<property name=\"Rate\" type=\"d\" access=\"read\"/>"
        "<property name=\"Metadata\" type=\"a{sv}\" access=\"read\"/>"
        "</interface>");
}

bool MprisPlayer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    if (message.interface() == kProperties) {
        const QList<QVariant> arguments = message.arguments();
        // value(0) gives an invalid variant when there are no arguments, so the interface reads as
        // empty and the map comes back empty instead of the access failing.
        const QVariantMap properties = Properties(arguments.value(0).toString());
        if (member == QLatin1String("GetAll") && arguments.size() == 1)
            return connection.send(message.createReply(properties));
        if (member == QLatin1String("Get") && arguments.size() == 2 && properties.contains(arguments[1].toString()))
            return connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(properties.value(arguments[1].toString())))));
        // Everything else on the properties interface ends here: an unknown name, a wrong number
        // of arguments, and Set, since every property is read-only.
        return connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such property")));
    }
    // Raising and quitting are not offered; the calls are answered all the same.
    if (message.interface() == kRoot && (member == QLatin1String("Raise") || member == QLatin1String("Quit")))
        return connection.send(message.createReply());
    // D-Bus lets a caller leave the interface out, so a bare Next is taken as the player's
    // command.
    if ((message.interface() == kPlayer || message.interface().isEmpty()) && IsCommand(member)) {
        // The reply goes out whether or not a key was delivered: Pause while stopped gives key 0,
        // delivers nothing and still succeeds for the caller.
        if (const UINT key = CommandKey(member, win::GetMediaPlayback()))
            win::DeliverMediaKey(key);
        return connection.send(message.createReply());
    }
    // False tells Qt that the message was not handled here.
    return false;
}

}  // namespace quorix::qt
