/*
 * Makes rooms that share one in-process hub and one set of devices, and loads a signing pair into
 * a hub. The hub is held by reference, so it must outlive this factory.
 */
#include "MtLoopbackRooms.h"

#include "loopback/LoopbackRoom.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

MtLoopbackRooms::MtLoopbackRooms(tandro::room::LoopbackHub &hub, tandro::room::RoomDevices devices)
    : m_hub(hub)
    , m_devices(std::move(devices))
{
}

MtLoopbackRooms::MtLoopbackRooms(tandro::room::LoopbackHub &hub, tandro::room::MediaDevices &devices,
                                 tandro::room::AudioDeviceManager &audio)
    : MtLoopbackRooms(hub, tandro::room::RoomDevices::of(devices, audio))
{
}

std::unique_ptr<tandro::room::RoomClient> MtLoopbackRooms::makeRoom(const QString &)
{
    return std::make_unique<tandro::room::LoopbackRoom>(m_hub, m_devices.media(), m_devices.audio());
}

bool MtLoopbackRooms::loadKeys(tandro::room::LoopbackHub &hub, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Malformed JSON, an absent field and a value that is no string all end as an empty text, so
    // the one test below turns them all down. At most 65536 bytes are read.
    const QJsonObject pair = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    const QString key = pair.value(QStringLiteral("key")).toString();
    const QString secret = pair.value(QStringLiteral("secret")).toString();
    if (key.isEmpty() || secret.isEmpty())
        return false;
    hub.addKey(key, secret.toUtf8());
    return true;
}
