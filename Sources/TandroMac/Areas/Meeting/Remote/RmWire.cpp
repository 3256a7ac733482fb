#include "RmWire.h"

#include "MeetingSession.h"
#include "MtShared.h"
#include "MtDataPacket.h"
#include "MtE2eeLink.h"

#include "LocalParticipant.h"
#include "RoomClient.h"

#include <algorithm>

namespace {
bool isConnected(MeetingBridge *b)
{
    return b && b->room() && b->room()->connectionState() == tandro::room::ConnectionState::Connected;
}
} // namespace

bool RmWire::connected() const
{
    return isConnected(m_bridge.get());
}

bool RmWire::fitsPacket(const QString &type, const QVariantMap &fields, bool sealed)
{
    const qsizetype plain = MtDataPacket::encode(type, fields).size();
    // Base64 of the text and its 16-byte tag, with room for the envelope's own fields.
    const qsizetype size = sealed ? 4 * ((plain + 16 + 2) / 3) + 256 : plain;
    return size <= MtDataPacket::kMaxBytes;
}

bool RmWire::fits(const QString &type, const QVariantMap &fields) const
{
    auto *session = MtShared::sessionOf(m_bridge.get());
    MtE2eeLink *link = session ? session->features()->encryption->e2eeLink() : nullptr;
    return fitsPacket(type, fields, link && link->hasSession() && link->status().applied);
}

void RmWire::send(const QString &type, const QVariantMap &fields, const QString &to) const
{
    MeetingBridge *b = m_bridge.get();
    if (to.isEmpty() || !isConnected(b))
        return;
    // Only the live meeting sends; its packet layer keeps the order.
    if (auto *session = MtShared::sessionOf(b))
        session->features()->dataChannel->sendRoomData(type, fields, {to});
}

QString RmWire::nameOf(const QString &id) const
{
    // The meeting's name for the participant, the room's; one the room names nothing is not
    // passed off as the host.
    MeetingBridge *b = m_bridge.get();
    const QString name = b ? b->nameOf(id) : QString();
    return name.isEmpty() ? QStringLiteral("A participant") : name;
}

QList<QPair<QString, QString>> RmWire::peers() const
{
    QList<QPair<QString, QString>> out;
    MeetingBridge *b = m_bridge.get();
    if (!b || !b->room())
        return out;
    auto *session = MtShared::sessionOf(b);
    for (const auto &p : b->room()->remoteParticipants()) {
        if (!p || p->identity().startsWith(QLatin1String("EG_")))
            continue;
        QString name;
        if (session)
            for (const MtTileModel &t : session->features()->tiles->tileList())
                if (t.id == p->identity() && !t.name.isEmpty())
                    name = t.name;
        if (name.isEmpty())
            name = p->name();
        out.append({p->identity(), name});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.second.toLower(), b.second.toLower()) < 0;
    });
    return out;
}

bool RmWire::isPresent(const QString &id) const
{
    MeetingBridge *b = m_bridge.get();
    if (!b || !b->room())
        return false;
    const auto remotes = b->room()->remoteParticipants();
    return std::any_of(remotes.begin(), remotes.end(), [&](const auto &p) { return p && p->identity() == id; });
}

QString RmWire::localIdentity() const
{
    MeetingBridge *b = m_bridge.get();
    return b && b->room() ? b->room()->localParticipant().identity() : QString();
}
