#include "CaptionsController.h"

#include "CcLocalCaptions.h"
#include "CcWords.h"
#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RoomClient.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kSelf = QStringLiteral("__self__");

double uptime()
{
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(since.nsecsElapsed()) / 1e9;
}

QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace

CaptionsController::CaptionsController(MeetingBridge *bridge, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_now(uptime)
{
    if (bridge) {
        QPointer<CaptionsController> self(this);
        bridge->onData([self](const QString &topic, const QByteArray &payload, const std::optional<QString> &sender) {
            if (self)
                self->onData(topic, payload, sender);
        });
    }
}

void CaptionsController::setInRoom(bool inRoom)
{
    if (m_inRoom == inRoom)
        return;
    m_inRoom = inRoom;
    if (!inRoom) {
        m_lines.clear();
        m_seen.clear();
        m_srvAt = 0;
        m_srvEver = false;
        emit linesChanged();
    }
}

std::optional<QString> CaptionsController::displayName(const QString &identity) const
{
    MeetingBridge *bridge = m_bridge.get();
    tandro::room::RoomClient *room = bridge ? bridge->room() : nullptr;
    if (!room)
        return std::nullopt;
    for (const auto &p : room->remoteParticipants())
        if (p && p->identity() == identity)
            return p->name().isEmpty() ? p->identity() : p->name();
    return std::nullopt;
}

QString CaptionsController::selfIdentity() const
{
    MeetingBridge *bridge = m_bridge.get();
    tandro::room::RoomClient *room = bridge ? bridge->room() : nullptr;
    return room ? room->localParticipant().identity() : QString();
}

QString CaptionsController::selfName() const
{
    MeetingBridge *bridge = m_bridge.get();
    if (!bridge)
        return QStringLiteral("Me");
    if (const QString given = bridge->join().displayName; !given.isEmpty())
        return given;
    if (tandro::room::RoomClient *room = bridge->room()) {
        if (const QString name = room->localParticipant().name(); !name.isEmpty())
            return name;
        if (const QString id = room->localParticipant().identity(); !id.isEmpty())
            return id;
    }
    return QStringLiteral("Me");
}

void CaptionsController::onData(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender)
{
    if (!m_inRoom)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    QString type = textOf(o, "type");
    if (type.isEmpty())
        type = topic;
    if (type != u"cc" && type != u"cc_i" && type != u"cc_srv" && type != u"cc_want")
        return;
    QString name;
    const QString from = sender.value_or(QString());
    if (!from.isEmpty())
        name = displayName(from).value_or(from);
    onPacket(from, name, type, o);
}

void CaptionsController::onPacket(const QString &fromId, const QString &name, const QString &type, const QJsonObject &o)
{
    if (!m_inRoom)
        return;
    const double now = m_now();
    if (type == u"cc_want")
        return; // the wishes of others matter to the on-device recogniser, not built yet
    if (type == u"cc_srv") {
        if (!fromId.isEmpty())
            return;
        const QJsonValue on = o.value(QLatin1String("on"));
        if (on.isBool() && !on.toBool()) {
            m_srvAt = 0;
            m_seen.removeIf([](const CcSeen &s) { return s.server; });
            return;
        }
        m_srvAt = now;
        m_srvEver = true;
        return;
    }
    if (type != u"cc" && type != u"cc_i")
        return;
    const bool service = fromId.isEmpty() && textOf(o, "src") == u"server";
    const QString self = selfIdentity();
    QString key;
    QString speaker = name;
    if (service) {
        const QString by = textOf(o, "by");
        if (by.isEmpty() || by == kSelf)
            return;
        if (!self.isEmpty() && by == self) {
            key = kSelf;
            speaker = selfName();
        } else {
            const auto found = displayName(by);
            if (!found)
                return;
            key = by;
            speaker = *found;
        }
        m_srvAt = now;
        m_srvEver = true;
    } else {
        if (!self.isEmpty() && fromId == self)
            return; // an echo of this user's own line
        key = fromId;
    }
    if (type == u"cc_i")
        return;
    const QString text = textOf(o, "text");
    const QString words = CcWords::words(text);
    if (words.isEmpty())
        return;
    if (!service) {
        MeetingBridge *bridge = m_bridge.get();
        if (!bridge || !bridge->isE2EE())
            return;
    }
    m_seen.removeIf([now](const CcSeen &s) { return now - s.at > 20.0; });

    if (service) {
        bool removed = false;
        bool duplicate = false;
        for (CcSeen &s : m_seen) {
            if (s.server || s.who != key)
                continue;
            const double age = now - s.at;
            if (s.device && s.line != 0 && (age < 5.0 || (age < 10.0 && CcWords::same(s.words, words)))) {
                const quint64 line = s.line;
                m_lines.removeIf([line](const CcLine &l) { return l.id == line; });
                s.line = 0;
                removed = true;
            } else if (!s.device && age < 10.0 && CcWords::same(s.words, words)) {
                duplicate = true;
                break;
            }
        }
        m_seen.append({key, words, true, now, false, 0});
        if (removed)
            emit linesChanged();
        if (!duplicate)
            onMessage(speaker, text);
        return;
    }
    if (key.isEmpty())
        return;
    for (const CcSeen &s : m_seen)
        if (s.server && s.who == key && now - s.at < 12.0)
            return; // the service captions this speaker
    m_seen.append({key, words, false, now, textOf(o, "src") == u"device", m_lineId + 1});
    onMessage(speaker, text);
}

void CaptionsController::onMessage(const QString &name, const QString &text)
{
    if (!m_inRoom)
        return;
    const QString cleaned = CcWords::clean(text);
    if (cleaned.isEmpty())
        return;
    m_lines.append({name, cleaned, ++m_lineId, QString()});
    while (m_lines.size() > kMaxLines)
        m_lines.removeFirst();
    m_available = true;
    emit linesChanged();
}

void CaptionsController::addOwnLine(const QString &text, const QString &language)
{
    MeetingBridge *bridge = m_bridge.get();
    if (!m_inRoom || !bridge)
        return;
    const QString cleaned = CcWords::clean(text);
    if (CcWords::words(cleaned).isEmpty())
        return;
    m_seen.append({kSelf, CcWords::words(cleaned), false, m_now(), false, 0});
    onMessage(selfName(), cleaned);
    // In a sealed meeting the line leaves only sealed; when it cannot be sealed it is not sent.
    if (bridge->isE2EE()) {
        const QJsonObject sealed{{QStringLiteral("type"), QStringLiteral("cc")}, {QStringLiteral("text"), cleaned},
                                 {QStringLiteral("lang"), language}};
        bridge->sendSealed(QJsonDocument(sealed).toJson(QJsonDocument::Compact));
        return;
    }
    const QString id = QStringLiteral("d%1-%2").arg(qint64(m_now() * 1000)).arg(++m_sentSeq);
    const QJsonObject o{{QStringLiteral("type"), QStringLiteral("cc")}, {QStringLiteral("text"), cleaned},
                        {QStringLiteral("lang"), language}, {QStringLiteral("id"), id},
                        {QStringLiteral("src"), QStringLiteral("device")}};
    bridge->send(QStringLiteral("cc"), QJsonDocument(o).toJson(QJsonDocument::Compact), true);
}

void CaptionsController::hearLocally(CcLocalCaptions *local)
{
    if (local)
        connect(local, &CcLocalCaptions::phrase, this, &CaptionsController::addOwnLine, Qt::UniqueConnection);
}
