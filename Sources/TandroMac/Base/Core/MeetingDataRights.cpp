/*
 * Judges meeting data messages by two values: the kind that kindOf draws from the packet and the
 * role that roleOf draws from the sender's identity and metadata. allows() looks the kind up in a
 * table of role bits and denies whatever it does not find. MeetingDataRefusals keeps the tally of
 * what was turned down and limits how much of it reaches the log.
 */
#include "MeetingDataRights.h"

#include "TdxLog.h"

#include <QJsonDocument>

namespace MeetingDataRights {

namespace {

// One bit for each role, placed by its position in the enum, so a row is the OR of the roles
// allowed. kService | kHost is 1 | 2 = 3, and kPeople is 2 + 4 + 8 + 16 = 30. Role::Unknown has no
// bit here.
enum : unsigned {
    kService = 1u << unsigned(Role::Service),
    kHost = 1u << unsigned(Role::Host),
    kCoHost = 1u << unsigned(Role::CoHost),
    kMember = 1u << unsigned(Role::Member),
    kGuest = 1u << unsigned(Role::Guest),
    // Everyone in the room. A co-host has a participant's rights here: the app gives it a
    // participant's menus.
    kPeople = kHost | kCoHost | kMember | kGuest,
};

const QString kRemote = QStringLiteral("rc_*");

const QHash<QString, unsigned> &table()
{
    static const QHash<QString, unsigned> t = {
        // The service's word on the room.
        {QStringLiteral("security"), kService},
        {QStringLiteral("recording"), kService},
        {QStringLiteral("e2ee_mode"), kService},
        {QStringLiteral("e2ee_refused"), kService},
        {QStringLiteral("moved_to_waiting"), kService},
        {QStringLiteral("ask_unmute"), kService},
        {QStringLiteral("suspended"), kService},
        {QStringLiteral("seat-moved"), kService},
        {QStringLiteral("cc_srv"), kService},
        // The host's decisions for everyone.
        {QStringLiteral("meeting_ended"), kService | kHost},
        {QStringLiteral("lower_hand"), kService | kHost},
        {QStringLiteral("anno_allow"), kService | kHost},
        // Only the host shares a board: its opening, permission, heartbeat and end.
        {QStringLiteral("wb:open"), kHost},
        {QStringLiteral("wb:perm"), kHost},
        {QStringLiteral("wb:hb"), kHost},
        {QStringLiteral("wb:close"), kHost},
        // Each person's own doings; the service relays chat lines and its own captions.
        {QStringLiteral("chat"), kService | kPeople},
        {QStringLiteral("cc"), kService | kPeople},
        {QStringLiteral("cc_i"), kService | kPeople},
        {QStringLiteral("cc_want"), kPeople},
        {QStringLiteral("cc_lang"), kPeople},
        {QStringLiteral("reaction"), kPeople},
        {QStringLiteral("hand"), kPeople},
        {QStringLiteral("layout"), kPeople},
        {QStringLiteral("share_paused"), kPeople},
        {QStringLiteral("local_rec"), kPeople},
        {QStringLiteral("anno"), kPeople},
        {QStringLiteral("mic_soft"), kPeople},
        {QStringLiteral("e2ee"), kPeople},
        {QStringLiteral("e2ee_env"), kPeople},
        {QStringLiteral("wb:op"), kPeople},
        {QStringLiteral("wb:sync?"), kPeople},
        {QStringLiteral("wb:part"), kPeople},
        // Remote control is between a sharer and a viewer, whoever they are.
        {kRemote, kPeople},
    };
    return t;
}

QString str(const QJsonObject &o, const char *key)
{
    // A member that is missing or not a string reads as empty, so a number under "type" counts as
    // no type.
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace

QString kindOf(const QJsonObject &packet, const QString &topic)
{
    // "type" outranks the rest: a packet with both "type":"chat" and "t":"wb" is judged as "chat".
    if (const QString type = str(packet, "type"); !type.isEmpty())
        return type;
    const QString t = str(packet, "t");
    // Without a "k" this gives the bare "wb:", which has no row, so nobody may send it.
    if (t == QLatin1String("wb"))
        return QStringLiteral("wb:") + str(packet, "k");
    if (t == QLatin1String("seat-moved"))
        return t;
    // Any other "t" is passed over, and the topic decides.
    return topic;
}

Role roleOf(const QString &identity, const QString &metadata)
{
    // An absent identity gives Unknown, not Service: no path here returns Service, so a caller has
    // to pick that role itself.
    if (identity.isEmpty())
        return Role::Unknown;
    // Tested before the metadata, so a host stays a host whatever role the metadata names.
    if (identity.startsWith(QLatin1String("host-")))
        return Role::Host;
    // Metadata that is not a JSON object becomes an empty one; both lookups below then find
    // nothing and the sender counts as a guest.
    const QJsonObject meta = QJsonDocument::fromJson(metadata.toUtf8()).object();
    if (str(meta, "role") == QLatin1String("cohost"))
        return Role::CoHost;
    if (!str(meta, "accountId").isEmpty())
        return Role::Member;
    return Role::Guest;
}

bool allows(const QString &kind, Role role)
{
    if (role == Role::Unknown || kind.isEmpty())
        return false;
    const QHash<QString, unsigned> &t = table();
    auto it = t.constFind(kind);
    // An exact row wins. Only an "rc_" kind without a row of its own falls back on the family's
    // row.
    if (it == t.cend() && kind.startsWith(QLatin1String("rc_")))
        it = t.constFind(kRemote);
    // A member sending "recording" gives 1 & 8 = 0 and is denied; sending "chat" gives 31 & 8 = 8
    // and is allowed.
    return it != t.cend() && (*it & (1u << unsigned(role)));
}

QStringList kinds()
{
    // QHash hands out its keys in no fixed order, so they are sorted to give the same list each
    // time.
    QStringList out = table().keys();
    out.sort();
    return out;
}

QString roleName(Role role)
{
    switch (role) {
    case Role::Service:
        return QStringLiteral("the service");
    case Role::Host:
        return QStringLiteral("a host");
    case Role::CoHost:
        return QStringLiteral("a co-host");
    case Role::Member:
        return QStringLiteral("a participant");
    case Role::Guest:
        return QStringLiteral("a guest");
    case Role::Unknown:
        break;
    }
    return QStringLiteral("someone not in the room");
}

} // namespace MeetingDataRights

namespace {

// What a sender wrote, fit for one log line.
QString plain(const QString &text, qsizetype max)
{
    // The cut comes first, so the loop handles at most max characters. A line break turns into "?"
    // and cannot split the log line.
    QString out = text.left(max);
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            c = u'?';
    }
    return out;
}

} // namespace

bool MeetingDataRefusals::refuse(const QString &sender, const QString &kind, MeetingDataRights::Role role)
{
    // Counted before the early returns, so count() also covers refusals that are not logged.
    ++m_count;
    // Kinds are bounded by what a sender makes up: past a few thousand pairs only the count grows.
    if (m_logged.size() >= 4096)
        return false;
    // Kinds alike in their first 64 characters share one entry, which also keeps a very long kind
    // from being stored whole.
    const QString key = sender + u'\n' + kind.left(64);
    if (m_logged.contains(key))
        return false;
    m_logged.insert(key);
    TdxLog::line(QStringLiteral("data: dropped a \"") + plain(kind, 64) + QStringLiteral("\" message from ") +
                 MeetingDataRights::roleName(role) + (sender.isEmpty() ? QString() : QStringLiteral(" (") + plain(sender, 80) + u')') +
                 QStringLiteral(" - that sender may not send it; further ones are only counted"));
    return true;
}
