#include "ServiceMeetingJoin.h"

#include "ServiceLinks.h"
#include "ServiceMeetingE2ee.h"

#include "ServiceFields.h"
#include "ServiceChatFiles.h"
#include "ServiceMeetingHost.h"
#include "ServiceMeetings.h"
#include "ServiceRoomKeys.h"
#include "ServiceRoomOutbox.h"
#include "ServiceSchedule.h"
#include "ServiceTeamChatMeeting.h"
#include "ServiceWebSettings.h"
#include "TandroService.h"

#include "RoomToken.h"
#include "TdxShownText.h"

#include <QHash>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSet>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <variant>
#include <QSqlQuery>
#include <QUrl>

namespace ServiceMeetingJoin {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_settings (meetingId TEXT PRIMARY KEY, "
                   "waitingRoom INTEGER NOT NULL DEFAULT 0, muteOnEntry INTEGER NOT NULL DEFAULT 0, "
                   "participantVideoOn INTEGER NOT NULL DEFAULT 1)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_live (meetingId TEXT PRIMARY KEY, "
                   "hostStarted INTEGER NOT NULL DEFAULT 0, endedAt INTEGER, lastEndedAt INTEGER)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_waiters (waitId TEXT PRIMARY KEY, meetingId TEXT NOT NULL, "
                   "name TEXT NOT NULL, userId TEXT NOT NULL DEFAULT '', identity TEXT NOT NULL, "
                   "status TEXT NOT NULL DEFAULT 'waiting', createdAt INTEGER NOT NULL, peer TEXT NOT NULL DEFAULT '', "
                   "device TEXT NOT NULL DEFAULT '')"),
};

constexpr qint64 kTokenTtl = 6 * 3600;
// A place in the waiting room lasts this long.
constexpr qint64 kWaitTtlMs = 10 * 60 * 1000;
// Guests' places waiting at once: in one meeting, from one address in one meeting (a whole
// class or staff room behind one school address), and from one address in all meetings. A
// signed-in member of the host's academy never counts; the host clears a flood in one go.
constexpr int kWaitersPerMeeting = 1000;
constexpr int kWaitersPerAddressInMeeting = 40;
constexpr int kWaitersPerAddress = 200;
// Guests the host turned away from one address in one meeting before apps from it that send no
// device id are turned away too: a bot that drops its device key cannot come back without one.
constexpr int kDeniedPerAddress = 10;
// Of the room's seats (the room server seats 300 unless told otherwise), what guests who are new
// to the meeting may fill: a flood of them leaves room for members, the guests the host let in
// before and the host.
constexpr int kNewGuestSeats = 250;
// Joins of one meeting with one credential: a class at once, then a person's pace. A guest's
// credential is the address it comes from, a member's the account.
constexpr ServiceRates::Rate kGuestJoins{2, 120};
constexpr ServiceRates::Rate kMemberJoins{1, 30};
constexpr qsizetype kNameMax = 80;
constexpr qsizetype kPasscodeMax = 64;

// Set on the main thread, read by workers too (the address grants carry).
QMutex g_linksLock;
QHash<const TandroService *, RoomLink> &links()
{
    static QHash<const TandroService *, RoomLink> all;
    return all;
}

struct Meeting
{
    QString id;
    QString hostId;
    QString topic;
    QString passcode;
};

std::optional<Meeting> meetingById(TandroService &s, const QString &id)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT id, hostId, topic, passcode FROM meetings WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    const QString id0 = q.value(0).toString();
    return Meeting{id0, q.value(1).toString(), ServiceSchedule::topicNow(s, id0, q.value(2).toString()),
                   q.value(3).toString()};
}

// The meeting's options: what the host set in the meeting, else what the host's (and the
// academy's) web settings store; options stored nowhere take the web settings' own defaults,
// the ones the app shows the host: a waiting room, and nobody in before the host.
Settings settingsOf(TandroService &s, const QString &meetingId)
{
    Settings out;
    out.waitingRoom = true;
    out.joinBeforeHost = false;
    QSqlQuery owner = s.db().query(QStringLiteral("SELECT hostId, COALESCE(orgId, (SELECT activeOrg FROM users WHERE "
                                                  "id = meetings.hostId)) FROM meetings WHERE id = ?"),
                                   {meetingId});
    if (owner.next()) {
        const QString host = owner.value(0).toString();
        const QString org = owner.value(1).toString();
        auto stored = [&](const char *key, bool fallback) {
            return ServiceWebSettings::resolvedBool(s, host, org, QLatin1String(key)).value_or(fallback);
        };
        out.waitingRoom = stored("meeting.waitingRoom", out.waitingRoom);
        out.joinBeforeHost = stored("meeting.joinBeforeHost", out.joinBeforeHost);
        out.muteOnEntry = stored("meeting.muteOnEntry", out.muteOnEntry);
        out.participantVideoOn = stored("meeting.participantVideo", out.participantVideoOn);
        out.virtualBackground = stored("meeting.virtualBackground", out.virtualBackground);
    }
    QSqlQuery q = s.db().query(QStringLiteral("SELECT waitingRoom, muteOnEntry, participantVideoOn FROM "
                                              "meeting_settings WHERE meetingId = ?"),
                               {meetingId});
    if (q.next()) {
        out.waitingRoom = q.value(0).toBool();
        out.muteOnEntry = q.value(1).toBool();
        out.participantVideoOn = q.value(2).toBool();
    }
    // Everyone waits for the host's admission while the waiting room is on.
    if (out.waitingRoom)
        out.joinBeforeHost = false;
    return out;
}

// What the app reads of the meeting for itself: the encryption's state, and whether a participant
// may show a virtual background (the host always may).
QJsonObject clientSettings(TandroService &s, const QString &meetingId, bool host, const Settings &settings)
{
    QJsonObject client = ServiceMeetingE2ee::clientSettings(s, meetingId, host);
    client.insert(QStringLiteral("virtualBackground"), host || settings.virtualBackground);
    return client;
}

// Meetings the host ended when the disk had no room to say so: they stay ended while the
// service runs, until the host starts them again.
QMutex g_endedLock;
QHash<const TandroService *, QSet<QString>> &unsavedEnds()
{
    static QHash<const TandroService *, QSet<QString>> all;
    return all;
}

bool endedUnsaved(TandroService &s, const QString &meetingId)
{
    QMutexLocker locked(&g_endedLock);
    return unsavedEnds().value(&s).contains(meetingId);
}

void setEndedUnsaved(TandroService &s, const QString &meetingId, bool ended)
{
    QMutexLocker locked(&g_endedLock);
    if (ended)
        unsavedEnds()[&s].insert(meetingId);
    else if (auto it = unsavedEnds().find(&s); it != unsavedEnds().end())
        it->remove(meetingId);
}

bool hostStarted(TandroService &s, const QString &meetingId)
{
    if (endedUnsaved(s, meetingId))
        return false;
    const auto v = s.db().scalar(QStringLiteral("SELECT hostStarted FROM meeting_live WHERE meetingId = ? "
                                                "AND endedAt IS NULL"),
                                 {meetingId});
    return v && v->toBool();
}

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

QString userName(TandroService &s, const QString &userId)
{
    const auto name = s.db().scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), {userId});
    return name ? name->toString() : QString();
}

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The chat's own token: it names the sender's identity for the chat calls and opens no room.
std::optional<QString> chatToken(TandroService &s, const QString &identity, const QString &meetingId)
{
    auto secret = s.db().scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'chatSecret'"));
    if (!secret || secret->toString().isEmpty()) {
        const QString made = randomHex(32);
        if (!s.db().exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('chatSecret', ?)"), {made}))
            return std::nullopt;
        secret = made;
    }
    const QByteArray head = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QJsonObject claims{{QStringLiteral("identity"), identity},
                             {QStringLiteral("meetingId"), meetingId},
                             {QStringLiteral("exp"), s.now().toSecsSinceEpoch() + kTokenTtl},
                             {QStringLiteral("issuedAtMs"), s.now().toMSecsSinceEpoch()}};
    const QByteArray body = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray signature =
        QMessageAuthenticationCode::hash(head + '.' + body, secret->toString().toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(head + '.' + body + '.' + base64Url(signature));
}

// Everything a client needs to enter the room; nullopt when no token could be made.
std::optional<QJsonObject> grant(TandroService &s, const Meeting &m, const QString &identity, const QString &name,
                                 bool host, const ServiceMeetingHost::Holder &holder = {}, int roomCap = 0)
{
    const QString &userId = holder.userId;
    const auto keys = ServiceRoomKeys::ensure(s.db());
    if (!keys)
        return std::nullopt;
    tandro::room::RoomGrants media;
    media.room = m.id;
    // No participant speaks for the room's server API; the service uses its own short admin token.
    media.roomAdmin = false;
    const auto chat = chatToken(s, identity, m.id);
    if (!chat)
        return std::nullopt;
    const Settings settings = settingsOf(s, m.id);
    if (!ServiceMeetingHost::noteSeat(s, m.id, identity, name, host, holder))
        return std::nullopt;
    // The room shows the token's metadata to everyone, and no seat may change its own: the one
    // place others learn which account a signed-in seat belongs to (to hand it a task).
    const QString metadata =
        userId.isEmpty() ? QString()
                         : QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("accountId"), userId}})
                                                 .toJson(QJsonDocument::Compact));
    const QString joinUrl = ServiceLinks::joinUrl(s, m.id, host ? m.passcode : QString());
    return QJsonObject{
        {QStringLiteral("url"), roomLink(s).url},
        {QStringLiteral("token"), keys->mint(identity, name, media, metadata, kTokenTtl, s.now(), roomCap)},
        {QStringLiteral("chatToken"), *chat},
        {QStringLiteral("joinUrl"), joinUrl},
        {QStringLiteral("passcode"), host ? m.passcode : QString()},
        {QStringLiteral("topic"), m.topic},
        {QStringLiteral("meetingSettings"),
         QJsonObject{{QStringLiteral("waitingRoom"), settings.waitingRoom},
                     {QStringLiteral("joinBeforeHost"), settings.joinBeforeHost},
                     {QStringLiteral("passcodeRequired"), !m.passcode.isEmpty()},
                     {QStringLiteral("muteOnEntry"), settings.muteOnEntry},
                     {QStringLiteral("participantVideoOn"), settings.participantVideoOn},
                     {QStringLiteral("client"), clientSettings(s, m.id, host, settings)}}},
    };
}

bool hasEnded(TandroService &s, const QString &meetingId)
{
    return endedUnsaved(s, meetingId) ||
           s.db()
        .scalar(QStringLiteral("SELECT 1 FROM meeting_live WHERE meetingId = ? AND endedAt IS NOT NULL"), {meetingId})
        .has_value();
}

// A signed-in user who belongs to an academy of the host's.
bool sameAcademy(TandroService &s, const QString &userId, const QString &hostId)
{
    return !userId.isEmpty() &&
           s.db()
               .scalar(QStringLiteral("SELECT 1 FROM memberships AS a JOIN memberships AS b ON a.orgId = b.orgId "
                                      "WHERE a.userId = ? AND b.userId = ?"),
                       {userId, hostId})
               .has_value();
}

// The refusal of an app that cannot encrypt, as a join's error or a poll's "denied".
ServiceReply unsupported(int status, const QString &pollStatus = {})
{
    QJsonObject body{{QStringLiteral("code"), QString::fromLatin1(ServiceMeetingE2ee::kUnsupportedCode)},
                     {QStringLiteral("message"), ServiceMeetingE2ee::unsupportedSentence()}};
    if (!pollStatus.isEmpty())
        body.insert(QStringLiteral("status"), pollStatus);
    return ServiceReply::json(body, status);
}

// The meeting's host and co-hosts hear that a joiner was kept out because their app will not
// encrypt end-to-end; only the name the joiner gave goes with it.
void tellHostsRefused(TandroService &s, const QString &meetingId, const QString &name)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT identity FROM meeting_room_seats WHERE meetingId = ? AND "
                                              "removed = 0 AND role IN ('host', 'cohost')"),
                               {meetingId});
    QStringList hosts;
    while (q.next())
        hosts << q.value(0).toString();
    sendToSeats(s, meetingId,
                QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("e2ee_refused")},
                                          {QStringLiteral("name"), name}})
                    .toJson(QJsonDocument::Compact),
                hosts);
}

// The meeting's title for the pre-join card of a join by ID alone. An ID can be guessed, so
// the title goes only to the host and to signed-in members of the host's academy, and never
// for a meeting kept behind a passcode; anyone else hears what an unknown ID hears.
ServiceReply topicFor(TandroService &s, const ServiceRequest &req)
{
    const auto m = meetingById(s, req.params.value(QStringLiteral("id")));
    // The meeting's own academy, not any other one its host also belongs to.
    const auto member = [&] {
        return s.db()
            .scalar(QStringLiteral("SELECT 1 FROM memberships WHERE userId = ? AND orgId = (SELECT COALESCE(m.orgId, "
                                   "u.activeOrg) FROM meetings m LEFT JOIN users u ON u.id = m.hostId WHERE m.id = ?)"),
                    {req.userId, m->id})
            .has_value();
    };
    const bool shown = m && (m->hostId == req.userId || (m->passcode.isEmpty() && member()));
    if (!shown)
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    return ServiceReply::json(QJsonObject{{QStringLiteral("meetingId"), m->id}, {QStringLiteral("topic"), m->topic}});
}

ServiceReply removedReply()
{
    return ServiceReply::error(403, QStringLiteral("You were removed from this meeting"));
}

// What a guest's app holds of its own: its device id, kept only as a digest.
QString deviceKey(const QString &deviceId)
{
    if (deviceId.trimmed().isEmpty())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(deviceId.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// An empty text binds as '' (a null QString binds as NULL, which equals nothing).
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// Whether the host turned this person away from the meeting: the same account, the same device,
// or an app without a device id from an address one such app was turned away from, or many
// guests were.
std::optional<bool> wasDenied(TandroService &s, const QString &meetingId, const QString &userId, const QString &peer,
                              const QString &device)
{
    const auto mine = s.db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM meeting_waiters WHERE meetingId = ? AND status = 'denied' AND "
                       "((userId != '' AND userId = ?) OR (device != '' AND device = ?) OR "
                       "(? = '' AND ? = '' AND device = '' AND userId = '' AND peer = ?))"),
        {meetingId, text(userId), text(device), text(device), text(userId), peer});
    if (!mine)
        return std::nullopt;
    if (mine->toInt() > 0)
        return true;
    // What others at an address did never keeps out an app that says which it is.
    if (!userId.isEmpty() || !device.isEmpty())
        return false;
    const auto fromHere = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM meeting_waiters WHERE meetingId = ? AND "
                                                       "status = 'denied' AND peer = ? AND userId = ''"),
                                        {meetingId, peer});
    if (!fromHere)
        return std::nullopt;
    return fromHere->toInt() >= kDeniedPerAddress;
}

// A member's name as a reader takes it, kept: every guest's join compares with the whole
// academy, and the names change seldom.
std::u16string memberSkeleton(const QString &name)
{
    static QMutex lock;
    static QHash<QString, std::u16string> known;
    {
        QMutexLocker locked(&lock);
        if (const auto it = known.constFind(name); it != known.cend())
            return *it;
    }
    std::u16string skeleton = tdx::shown::skeleton(name.toStdU16String());
    QMutexLocker locked(&lock);
    if (known.size() >= 100000)
        known.clear();
    known.insert(name, skeleton);
    return skeleton;
}

// Whether a guest's name reads as the name of the host or of a member of the host's academy
// (however it is spelt: look-alike letters of other scripts, characters that draw nothing, case),
// or as a role alone ("Host"), so the room would show the guest as one.
std::optional<bool> takesMembersName(TandroService &s, const QString &hostId, const QString &name)
{
    const std::u16string shown = name.toStdU16String();
    if (tdx::shown::isRoleName(shown))
        return true;
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT name FROM users WHERE id = ? OR id IN (SELECT b.userId FROM memberships AS a "
                       "JOIN memberships AS b ON a.orgId = b.orgId WHERE a.userId = ?)"),
        {hostId, hostId});
    const std::u16string mine = tdx::shown::skeleton(shown);
    while (q.next()) {
        if (!mine.empty() && memberSkeleton(q.value(0).toString()) == mine)
            return true;
    }
    if (!q.isActive())
        return std::nullopt;
    return false;
}

ServiceReply deniedReply()
{
    return ServiceReply::error(403, QStringLiteral("The host has not let you into this meeting"));
}

// Compared in full whatever the first difference, so the time tells nothing of the passcode.
bool samePasscode(const QString &given, const QString &stored)
{
    const QByteArray a = QCryptographicHash::hash(given.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256);
    char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= char(a.at(i) ^ b.at(i));
    return diff == 0;
}

ServiceReply noGrant()
{
    return ServiceReply::error(500, QStringLiteral("The room token could not be made"));
}

// The host's seat in their meeting, which starts it. The grant says it is the host's.
ServiceReply hostGrant(TandroService &s, const ServiceRequest &req, const Meeting &meeting, const QString &hostId)
{
    const Meeting *m = &meeting;
    // When it last ended stays: tokens from before then open nothing again.
    if (!s.db().exec(QStringLiteral("INSERT INTO meeting_live (meetingId, hostStarted, endedAt) VALUES (?, 1, NULL) "
                                    "ON CONFLICT (meetingId) DO UPDATE SET hostStarted = 1, endedAt = NULL"),
                     {m->id}) ||
        !ServiceRoomOutbox::roomReopened(s, m->id))
        return s.storageFailure();
    setEndedUnsaved(s, m->id, false);
    ServiceTeamChatMeeting::started(s, m->id);
    const QJsonObject asked = req.jsonObject().value_or(QJsonObject());
    const QString deviceId = asked.value(QStringLiteral("deviceId")).toString();
    const QString identity = hostIdentity(hostId, deviceId);
    if (!ServiceMeetingE2ee::noteCapability(s, m->id, identity, ServiceMeetingE2ee::canEncrypt(asked)))
        return s.storageFailure();
    // The seat this device holds, for the user's other devices to see, under the name the
    // device signed in with when the join does not name it.
    QString deviceName = asked.value(QStringLiteral("deviceName")).toString();
    if (deviceName.isEmpty())
        deviceName = s.deviceForToken(req.token);
    if (deviceName.isEmpty())
        deviceName = QStringLiteral("Tandro");
    if (!deviceId.isEmpty() && !ServiceMeetings::addSeat(s, m->id, hostId, deviceId, deviceName))
        return s.storageFailure();
    auto body = grant(s, *m, identity, userName(s, hostId), true, {hostId, {}, {}});
    if (!body)
        return noGrant();
    body->insert(QStringLiteral("asHost"), true);
    return ServiceReply::json(*body);
}

ServiceReply hostToken(TandroService &s, const ServiceRequest &req)
{
    const auto m = meetingById(s, req.params.value(QStringLiteral("id")));
    if (!m)
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    if (m->hostId != req.userId)
        return ServiceReply::error(403, QStringLiteral("Only the meeting's host can start it"));
    return hostGrant(s, req, *m, req.userId);
}

QJsonObject waitingAnswer(TandroService &s, const Meeting &m, const QString &waitId)
{
    const bool started = hostStarted(s, m.id);
    QJsonObject out{
        {QStringLiteral("status"), QStringLiteral("waiting")},
        {QStringLiteral("waitReason"), started ? QStringLiteral("host_admission") : QStringLiteral("host_not_started")},
        {QStringLiteral("hostState"), started ? QStringLiteral("here") : QStringLiteral("away")}};
    if (!waitId.isEmpty()) {
        out.insert(QStringLiteral("waiting"), true);
        out.insert(QStringLiteral("waitId"), waitId);
        out.insert(QStringLiteral("topic"), m.topic);
    }
    return out;
}

// Whether a guest's app held a seat in the meeting that the host did not take back.
std::optional<bool> knownGuest(TandroService &s, const QString &meetingId, const QString &device)
{
    if (device.isEmpty())
        return false;
    const auto seats = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM meeting_room_seats WHERE meetingId = ? AND "
                                                    "device = ? AND userId = '' AND removed = 0"),
                                     {meetingId, device});
    if (!seats)
        return std::nullopt;
    return seats->toInt() > 0;
}

ServiceReply join(TandroService &s, const ServiceRequest &req)
{
    const auto m = meetingById(s, req.params.value(QStringLiteral("id")));
    if (!m)
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    if (!req.body.trimmed().isEmpty() && !req.jsonObject())
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    ServiceFields fields(req.jsonObject().value_or(QJsonObject()));
    const auto name = fields.shown(QStringLiteral("name"), QStringLiteral("The name"), ServiceFields::Need::Optional);
    const auto passcode = fields.text(QStringLiteral("passcode"), ServiceFields::Need::Optional);
    const auto pwd = fields.text(QStringLiteral("pwd"), ServiceFields::Need::Optional);
    if (!fields.ok())
        return fields.refusal();
    const QString given = !pwd->isEmpty() ? *pwd : *passcode;
    // The app marks the host and co-hosts itself; nobody writes the marks into a name, in any
    // letters or brackets that read as them.
    if (tdx::shown::carriesRoleMark(name->toStdU16String()))
        return ServiceReply::error(400, QStringLiteral("The name may not carry (Host) or (Co-host)"));
    const QString userId = s.optionalUser(req);
    // The host who joins their own meeting by its ID starts it, as from their meeting list.
    if (!userId.isEmpty() && userId == m->hostId)
        return hostGrant(s, req, *m, userId);
    if (!m->passcode.isEmpty()) {
        if (given.isEmpty())
            return ServiceReply::error(401, QStringLiteral("This meeting needs a passcode"));
        // The link's own key cannot be guessed: whoever follows the link is not held back by
        // those who guess the passcode.
        bool right = !pwd->isEmpty() && ServiceLinks::isLinkKey(s, m->id, m->passcode, *pwd);
        // Guessers spread over many addresses do not lock the host's own academy out.
        const qint64 wait = right ? 0 : s.passcodeThrottle().tryNow(
            m->id, req.peer,
            [&] {
                right = samePasscode(given, m->passcode);
                return right ? ServiceThrottle::Outcome::Succeeded : ServiceThrottle::Outcome::Failed;
            },
            sameAcademy(s, userId, m->hostId));
        if (wait > 0) {
            ServiceReply reply = ServiceReply::error(
                429, QStringLiteral("Too many wrong passcodes. Try again in %1.").arg(ServiceThrottle::inTime(wait)));
            reply.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray::number(wait)));
            return reply;
        }
        if (!right)
            return ServiceReply::error(401, QStringLiteral("Incorrect passcode"));
    }
    if (hasEnded(s, m->id))
        return ServiceReply::error(410, QStringLiteral("This meeting has ended"));

    if (ServiceMeetingHost::isLocked(s, m->id))
        return ServiceReply::error(403, QStringLiteral("This meeting is locked"));
    // Members of the host's academy are never kept out by a flood of guests.
    const bool member = sameAcademy(s, userId, m->hostId);
    const QString peer = clientKey(req.peer);
    const QString device =
        deviceKey(req.jsonObject().value_or(QJsonObject()).value(QStringLiteral("deviceId")).toString());
    const ServiceMeetingHost::Holder holder{userId, device, userId.isEmpty() ? peer : QString()};
    const auto removed = ServiceMeetingHost::wasRemoved(s, m->id, holder);
    if (!removed)
        return s.storageFailure();
    if (*removed)
        return removedReply();
    const auto denied = wasDenied(s, m->id, userId, peer, device);
    if (!denied)
        return s.storageFailure();
    if (*denied)
        return deniedReply();
    // A guest the meeting had in its room before, on the same app: not one of a flood.
    const auto known = userId.isEmpty() ? knownGuest(s, m->id, device) : std::optional<bool>(false);
    if (!known)
        return s.storageFailure();
    // One passcode or account does not open a meeting to a crowd of bots.
    const QString credential = !userId.isEmpty() ? userId : *known ? QStringLiteral("device\n") + device : peer;
    if (const qint64 wait = s.rates().take(QStringLiteral("join\n") + m->id + u'\n' + credential,
                                           userId.isEmpty() ? kGuestJoins : kMemberJoins, s.now().toMSecsSinceEpoch()))
        return tooFast(wait, QStringLiteral("Too many people joined from here at once. Try again in a moment."));
    QString shown = name->trimmed();
    if (shown.isEmpty())
        shown = userId.isEmpty() ? QStringLiteral("Guest") : userName(s, userId);
    else if (userId.isEmpty()) {
        const auto taken = takesMembersName(s, m->hostId, shown);
        if (!taken)
            return s.storageFailure();
        if (*taken)
            shown += QStringLiteral(" (Guest)");
    }
    // A participant's identity never carries the name they chose; the desktop app's seats end
    // in "-native", whatever the participant's role, which is what remote control asks of both ends.
    const bool native = req.jsonObject().value_or(QJsonObject()).value(QStringLiteral("client")).toString() ==
                        QLatin1String("native");
    const QString identity = QStringLiteral("p-") + randomHex(8) + (native ? QStringLiteral("-native") : QString());
    const bool capable = ServiceMeetingE2ee::canEncrypt(req.jsonObject().value_or(QJsonObject()));
    if (!ServiceMeetingE2ee::noteCapability(s, m->id, identity, capable))
        return s.storageFailure();
    const Settings settings = settingsOf(s, m->id);
    // Before the host starts, only a meeting that lets people join before the host takes them in.
    const bool waitingRoom = settings.waitingRoom || (!settings.joinBeforeHost && !hostStarted(s, m->id));
    // An end-to-end meeting never takes in an app that would see or send its media in clear; a
    // waiter hears it from the poll.
    if (!capable && !waitingRoom && ServiceMeetingE2ee::isEndToEnd(s, m->id)) {
        tellHostsRefused(s, m->id, shown);
        return unsupported(403);
    }
    if (waitingRoom && !member && !*known) {
        const qint64 liveSince = s.now().toMSecsSinceEpoch() - kWaitTtlMs;
        auto waiting = [&](const QString &where, const QVariantList &binds) {
            return s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM meeting_waiters WHERE status = 'waiting' AND "
                                                "createdAt > ? AND peer != '' AND ") +
                                     where,
                                 QVariantList{liveSince} + binds);
        };
        const auto inMeeting = waiting(QStringLiteral("meetingId = ?"), {m->id});
        const auto hereInMeeting = waiting(QStringLiteral("meetingId = ? AND peer = ?"), {m->id, peer});
        const auto fromHere = waiting(QStringLiteral("peer = ?"), {peer});
        if (!inMeeting || !hereInMeeting || !fromHere)
            return s.storageFailure();
        if (inMeeting->toInt() >= kWaitersPerMeeting || hereInMeeting->toInt() >= kWaitersPerAddressInMeeting ||
            fromHere->toInt() >= kWaitersPerAddress) {
            ServiceReply full = ServiceReply::error(429, QStringLiteral("The waiting room is full. Try again later."));
            full.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("60")));
            return full;
        }
    }
    if (waitingRoom) {
        const QString waitId = QStringLiteral("w-") + randomHex(8);
        if (!s.db().exec(QStringLiteral("INSERT INTO meeting_waiters (waitId, meetingId, name, userId, identity, "
                                        "createdAt, peer, device) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {waitId, m->id, shown, userId.isEmpty() ? QStringLiteral("") : userId, identity,
                          s.now().toMSecsSinceEpoch(), member ? QStringLiteral("") : peer,
                          device.isEmpty() ? QStringLiteral("") : device}))
            return s.storageFailure();
        return ServiceReply::json(waitingAnswer(s, *m, waitId));
    }
    const auto body = grant(s, *m, identity, shown, false, holder,
                            userId.isEmpty() && !*known ? kNewGuestSeats : 0);
    return body ? ServiceReply::json(*body) : noGrant();
}

ServiceReply waitPoll(TandroService &s, const ServiceRequest &req)
{
    const auto m = meetingById(s, req.params.value(QStringLiteral("id")));
    if (!m)
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    QSqlQuery q = s.db().query(QStringLiteral("SELECT status, name, identity, createdAt, userId, device, peer FROM "
                                              "meeting_waiters WHERE waitId = ? AND meetingId = ?"),
                               {req.params.value(QStringLiteral("waitId")), m->id});
    if (!q.next())
        return ServiceReply::error(404, QStringLiteral("No such place in the waiting room"));
    QString status = q.value(0).toString();
    if (status == QLatin1String("waiting")) {
        if (const auto away = ServiceMeetingHost::unsavedWaiterStatus(s, req.params.value(QStringLiteral("waitId"))))
            status = *away;
    }
    if (status == QLatin1String("waiting") &&
        !ServiceMeetingHost::waiterSeen(s, m->id, req.params.value(QStringLiteral("waitId"))))
        return s.storageFailure();
    if (status == QLatin1String("waiting") && s.now().toMSecsSinceEpoch() - q.value(3).toLongLong() > kWaitTtlMs)
        status = QStringLiteral("expired");
    const Settings settings = settingsOf(s, m->id);
    const bool started = hostStarted(s, m->id);
    // Nobody enters before the host unless the meeting lets them, not even a place admitted early.
    if (status == QLatin1String("admitted") && !settings.joinBeforeHost && !started && !hasEnded(s, m->id))
        return ServiceReply::json(waitingAnswer(s, *m, {}));
    // Without a waiting room a place only holds the participant until the host starts.
    if (status == QLatin1String("waiting") && !settings.waitingRoom && started) {
        // Only a place still waiting: the host may have turned it away meanwhile.
        const auto moved = s.db().write(
            QStringLiteral("UPDATE meeting_waiters SET status = 'admitted' WHERE waitId = ? AND status = 'waiting'"),
            {req.params.value(QStringLiteral("waitId"))});
        if (!moved)
            return s.storageFailure();
        if (*moved == 0)
            return ServiceReply::json(waitingAnswer(s, *m, {}));
        status = QStringLiteral("admitted");
    }
    if ((status == QLatin1String("admitted") || status == QLatin1String("waiting")) &&
        ServiceMeetingE2ee::isEndToEnd(s, m->id) && !ServiceMeetingE2ee::isCapable(s, m->id, q.value(2).toString())) {
        tellHostsRefused(s, m->id, q.value(1).toString());
        return unsupported(200, QStringLiteral("denied"));
    }
    if (status == QLatin1String("admitted")) {
        // Admission opens a seat only while the meeting still takes people in: after the end the
        // place has expired, a removed participant is refused, and a lock holds the seat back.
        if (hasEnded(s, m->id))
            return ServiceReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("expired")}});
        const auto seat = ServiceMeetingHost::seat(s, m->id, q.value(2).toString());
        const ServiceMeetingHost::Holder holder{q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
        const auto removed = ServiceMeetingHost::wasRemoved(s, m->id, holder, q.value(2).toString());
        if (!removed)
            return s.storageFailure();
        if ((seat && seat->removed) || *removed)
            return ServiceReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("denied")}});
        if (ServiceMeetingHost::isLocked(s, m->id))
            return ServiceReply::error(403, QStringLiteral("This meeting is locked"));
        auto body = grant(s, *m, q.value(2).toString(), q.value(1).toString(), false, holder);
        if (!body)
            return noGrant();
        body->insert(QStringLiteral("status"), status);
        return ServiceReply::json(*body);
    }
    if (status == QLatin1String("waiting"))
        return ServiceReply::json(waitingAnswer(s, *m, {}));
    if (status == QLatin1String("cleared"))
        status = QStringLiteral("denied");
    return ServiceReply::json(QJsonObject{{QStringLiteral("status"), status}});
}

// The meeting, when the caller is its host; else the refusal.
std::variant<Meeting, ServiceReply> hostOnly(TandroService &s, const ServiceRequest &req, bool cohostToo = false)
{
    const auto m = meetingById(s, req.params.value(QStringLiteral("id")));
    if (!m)
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    if (m->hostId != req.userId && !(cohostToo && ServiceMeetingHost::isCohost(s, m->id, req.userId)))
        return ServiceReply::error(403, QStringLiteral("Only the meeting's host can do this"));
    return *m;
}

// Places turned away that the disk had no room to record: they leave for as long as the service
// runs, and the host hears so.
ServiceReply turnedAwayUnsaved(TandroService &s, const QHash<QString, QString> &away)
{
    ServiceMeetingHost::turnAwayUnsaved(s, away);
    return ServiceReply::error(507, QStringLiteral("They were turned away, but the service's disk is full, so this "
                                                   "was not saved: it holds until the service restarts."));
}

ServiceReply decide(TandroService &s, const ServiceRequest &req, const QString &status)
{
    auto checked = hostOnly(s, req, true);
    if (auto *refusal = std::get_if<ServiceReply>(&checked))
        return *refusal;
    const Meeting &m = std::get<Meeting>(checked);
    const QString waitId = req.params.value(QStringLiteral("waitId"));
    const auto now = s.db().scalar(
        QStringLiteral("SELECT status FROM meeting_waiters WHERE waitId = ? AND meetingId = ?"), {waitId, m.id});
    if (!now)
        return ServiceReply::error(404, QStringLiteral("No such participant in the waiting room"));
    if (now->toString() != QLatin1String("waiting") || ServiceMeetingHost::unsavedWaiterStatus(s, waitId))
        return ServiceReply::error(409, QStringLiteral("This participant is no longer waiting"));
    if (status == QLatin1String("denied"))
        s.ifNotStored([&s, waitId] { return turnedAwayUnsaved(s, {{waitId, QStringLiteral("denied")}}); });
    if (!s.db().exec(QStringLiteral("UPDATE meeting_waiters SET status = ? WHERE waitId = ?"), {status, waitId}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

// Turns away everyone waiting in one go: the host's way out of a flooded waiting room.
ServiceReply denyAll(TandroService &s, const ServiceRequest &req)
{
    auto checked = hostOnly(s, req, true);
    if (auto *refusal = std::get_if<ServiceReply>(&checked))
        return *refusal;
    const Meeting &m = std::get<Meeting>(checked);
    const auto waiting = s.db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM meeting_waiters WHERE meetingId = ? AND status = 'waiting'"), {m.id});
    // Members of the host's academy (their places carry no address) and guests whose app the
    // host let in before leave the waiting room too, but may ask again: a flood's clearing is no
    // verdict on them.
    const QString verdict =
        QStringLiteral("CASE WHEN (userId != '' AND peer = '') OR (device != '' AND device IN (SELECT device FROM "
                       "meeting_room_seats WHERE meetingId = ? AND removed = 0 AND userId = '')) THEN 'cleared' ELSE "
                       "'denied' END");
    // With no room on the disk they leave all the same, and the host hears it was not saved.
    s.ifNotStored([&s, verdict, id = m.id] {
        QHash<QString, QString> away;
        QSqlQuery q = s.db().query(QStringLiteral("SELECT waitId, %1 FROM meeting_waiters WHERE meetingId = ? AND "
                                                  "status = 'waiting'")
                                       .arg(verdict),
                                   {id, id});
        while (q.next())
            away.insert(q.value(0).toString(), q.value(1).toString());
        return turnedAwayUnsaved(s, away);
    });
    if (!waiting || !s.db().exec(QStringLiteral("UPDATE meeting_waiters SET status = %1 WHERE meetingId = ? AND "
                                                "status = 'waiting'")
                                     .arg(verdict),
                                 {m.id, m.id}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("denied"), waiting->toInt()}});
}

ServiceReply end(TandroService &s, const ServiceRequest &req)
{
    auto checked = hostOnly(s, req);
    if (auto *refusal = std::get_if<ServiceReply>(&checked))
        return *refusal;
    const Meeting &m = std::get<Meeting>(checked);
    // With no room on the disk the meeting ends all the same, and the host hears it was not saved.
    s.ifNotStored([&s, id = m.id] {
        setEndedUnsaved(s, id, true);
        sendToRoom(s, id,
                   QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("meeting_ended")}})
                       .toJson(QJsonDocument::Compact));
        ServiceRoomOutbox::revokeUnsaved(s, id, {});
        return ServiceReply::error(507, QStringLiteral("The meeting was ended, but the service's disk is full, so "
                                                       "this was not saved: it holds until the service restarts."));
    });
    if (!s.db().exec(QStringLiteral("INSERT OR REPLACE INTO meeting_live (meetingId, hostStarted, endedAt, "
                                    "lastEndedAt) VALUES (?, 0, ?, ?)"),
                     {m.id, s.now().toMSecsSinceEpoch(), s.now().toMSecsSinceEpoch()}) ||
        !s.db().exec(QStringLiteral("UPDATE meeting_waiters SET status = 'expired' WHERE meetingId = ? AND "
                                    "status = 'waiting'"),
                     {m.id}) ||
        !s.db().exec(QStringLiteral("DELETE FROM meeting_seats WHERE meetingId = ?"), {m.id}))
        return s.storageFailure();
    ServiceTeamChatMeeting::ended(s, m.id);
    // Everyone still in the room hears it from the service, then the room closes.
    sendToRoom(s, m.id,
               QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("meeting_ended")}})
                   .toJson(QJsonDocument::Compact));
    if (!closeRoom(s, m.id))
        return s.storageFailure();
    ServiceMeetings::seatsChanged(s);
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

// The host left without ending. A meeting that lets nobody in before the host waits for it
// again: whoever is still in its room goes back to a place that reopens the room once the host
// is back.
ServiceReply hostLeft(TandroService &s, const ServiceRequest &req)
{
    auto checked = hostOnly(s, req);
    if (auto *refusal = std::get_if<ServiceReply>(&checked))
        return *refusal;
    const Meeting &m = std::get<Meeting>(checked);
    if (hasEnded(s, m.id) || settingsOf(s, m.id).joinBeforeHost)
        return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
    if (!s.db().exec(QStringLiteral("UPDATE meeting_live SET hostStarted = 0 WHERE meetingId = ? AND endedAt IS NULL"),
                     {m.id}))
        return s.storageFailure();
    QSqlQuery q = s.db().query(QStringLiteral("SELECT identity, name, userId FROM meeting_room_seats WHERE "
                                              "meetingId = ? AND removed = 0 AND role != 'host' ORDER BY rowid"),
                               {m.id});
    struct Moved
    {
        QString identity;
        QString waitId;
    };
    QList<Moved> moved;
    while (q.next()) {
        const QString waitId = QStringLiteral("w-") + randomHex(8);
        if (!s.db().exec(QStringLiteral("INSERT INTO meeting_waiters (waitId, meetingId, name, userId, identity, "
                                        "status, createdAt, peer) VALUES (?, ?, ?, ?, ?, 'admitted', ?, '')"),
                         {waitId, m.id, q.value(1).toString(), q.value(2).toString(), q.value(0).toString(),
                          s.now().toMSecsSinceEpoch()}))
            return s.storageFailure();
        moved.append({q.value(0).toString(), waitId});
    }
    for (const Moved &seat : moved)
        sendToSeats(s, m.id,
                    QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("moved_to_waiting")},
                                              {QStringLiteral("waitId"), seat.waitId}})
                        .toJson(QJsonDocument::Compact),
                    {seat.identity});
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("moved"), int(moved.size())}});
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    QObject::connect(s, &QObject::destroyed, [s] {
        QMutexLocker locked(&g_linksLock);
        links().remove(s);
    });
    const ServiceRouteRules joinRules{{{QStringLiteral("name"), kNameMax},
                                       {QStringLiteral("passcode"), kPasscodeMax},
                                       {QStringLiteral("pwd"), kPasscodeMax},
                                       {QStringLiteral("deviceId"), kPasscodeMax}}};
    // The room server's own call, proved by the secret it shares with the service.
    service.route(
        QStringLiteral("GET"), QStringLiteral("/v1/room/revocations"), TandroService::Access::Public,
        [s](const ServiceRequest &r) { return ServiceRoomOutbox::pendingForRoom(*s, r.header("Authorization")); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host-token"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return hostToken(*s, r); });
    // Guests may join without signing in; a bearer, when sent, is read by the handler.
    service.route(
        QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/join"), TandroService::Access::Public,
        [s](const ServiceRequest &r) { return join(*s, r); }, joinRules);
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/meetings/:id/topic"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return topicFor(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/meetings/:id/wait/:waitId"), TandroService::Access::Public,
                  [s](const ServiceRequest &r) { return waitPoll(*s, r); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host/waiting/:waitId/admit"),
                  TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return decide(*s, r, QStringLiteral("admitted")); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host/waiting/:waitId/deny"),
                  TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return decide(*s, r, QStringLiteral("denied")); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host/waiting/deny-all"),
                  TandroService::Access::Session, [s](const ServiceRequest &r) { return denyAll(*s, r); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host/end"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return end(*s, r); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/host/leave"), TandroService::Access::Session,
                  [s](const ServiceRequest &r) { return hostLeft(*s, r); });
}

bool ensureSchema(TandroService &service)
{
    TandroService *s = &service;
    QObject::connect(s, &QObject::destroyed, [s] {
        QMutexLocker locked(&g_endedLock);
        unsavedEnds().remove(s);
    });
    // Older databases learn where a waiter came from.
    ServiceDb &db = service.db();
    return db.ensureSchema(kSchema) && ServiceRoomOutbox::ensureSchema(service) && ServiceLinks::ensureSecret(service) &&
           (db.hasColumn(QStringLiteral("meeting_waiters"), QStringLiteral("peer")) ||
            db.exec(QStringLiteral("ALTER TABLE meeting_waiters ADD COLUMN peer TEXT NOT NULL DEFAULT ''"))) &&
           (db.hasColumn(QStringLiteral("meeting_waiters"), QStringLiteral("device")) ||
            db.exec(QStringLiteral("ALTER TABLE meeting_waiters ADD COLUMN device TEXT NOT NULL DEFAULT ''"))) &&
           (db.hasColumn(QStringLiteral("meeting_live"), QStringLiteral("lastEndedAt")) ||
            db.exec(QStringLiteral("ALTER TABLE meeting_live ADD COLUMN lastEndedAt INTEGER"))) &&
           // Every guest's join counts who waits in the meeting and from the address.
           db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS meeting_waiters_meeting ON meeting_waiters (meetingId, "
                                  "status)")) &&
           db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS meeting_waiters_peer ON meeting_waiters (peer, status)"));
}

void setRoomLink(TandroService &service, RoomLink link)
{
    {
        QMutexLocker locked(&g_linksLock);
        links().insert(&service, std::move(link));
    }
    // What waited for a room server (from before a restart, say) goes to this one.
    TandroService *s = &service;
    service.onLoop([s] { ServiceRoomOutbox::flush(*s); });
}

RoomLink roomLink(TandroService &service)
{
    QMutexLocker locked(&g_linksLock);
    return links().value(&service);
}

void withLink(TandroService &service, std::function<void(const RoomLink &link)> call)
{
    TandroService *s = &service;
    service.onLoop([s, call = std::move(call)] { call(roomLink(*s)); });
}

void whoIsPresent(TandroService &service, const QString &meetingId, Presence then)
{
    const RoomLink link = roomLink(service);
    if (!link.present) {
        then(std::nullopt);
        return;
    }
    link.present(link.url, meetingId, std::move(then));
}

void sendToRoom(TandroService &service, const QString &meetingId, const QByteArray &payload, const QString &topic)
{
    withLink(service, [meetingId, payload, topic](const RoomLink &link) {
        if (link.sendData)
            link.sendData(link.url, meetingId, payload, topic);
    });
}

void recordRoom(TandroService &service, const QString &meetingId, bool on)
{
    withLink(service, [meetingId, on](const RoomLink &link) {
        if (link.record)
            link.record(link.url, meetingId, on);
    });
}

void sendToSeats(TandroService &service, const QString &meetingId, const QByteArray &payload, const QStringList &to)
{
    withLink(service, [meetingId, payload, to](const RoomLink &link) {
        if (link.sendDataTo && !to.isEmpty())
            link.sendDataTo(link.url, meetingId, payload, QString(), to);
    });
}

bool closeRoom(TandroService &service, const QString &meetingId)
{
    return ServiceRoomOutbox::revoke(service, meetingId, {});
}

bool forgetMeeting(TandroService &service, const QString &meetingId)
{
    // Every table that keeps something of a meeting by its ID.
    static const QStringList tables = {
        QStringLiteral("meeting_settings"),   QStringLiteral("meeting_live"),
        QStringLiteral("meeting_waiters"),    QStringLiteral("meeting_room_seats"),
        QStringLiteral("meeting_security"),   QStringLiteral("meeting_chat"),
        QStringLiteral("meeting_e2ee"),       QStringLiteral("meeting_seat_e2ee"),
        QStringLiteral("meeting_recording_live"), QStringLiteral("meeting_seats"),
        QStringLiteral("meeting_waiter_seen"),
    };
    for (const QString &table : tables) {
        if (!service.db().exec(QStringLiteral("DELETE FROM %1 WHERE meetingId = ?").arg(table), {meetingId}))
            return false;
    }
    if (!ServiceChatFiles::forgetMeeting(service, meetingId))
        return false;
    ServiceMeetings::seatsChanged(service);
    return true;
}

QString hostIdentity(const QString &userId, const QString &deviceId)
{
    if (deviceId.isEmpty())
        return QStringLiteral("host-") + userId + QStringLiteral("-native");
    // The device's own part: short, and safe in a path whatever the app's device id holds.
    const QByteArray part = QCryptographicHash::hash(deviceId.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return QStringLiteral("host-") + userId + u'-' + QString::fromLatin1(part) + QStringLiteral("-native");
}

bool ended(TandroService &service, const QString &meetingId)
{
    return hasEnded(service, meetingId);
}

Settings settingsFor(TandroService &service, const QString &meetingId)
{
    return settingsOf(service, meetingId);
}

QString chatTokenIdentity(TandroService &s, const QString &token, const QString &meetingId)
{
    const auto secret = s.db().scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'chatSecret'"));
    const QStringList parts = token.split(u'.');
    if (!secret || secret->toString().isEmpty() || parts.size() != 3)
        return {};
    const QByteArray signedPart = parts.at(0).toLatin1() + '.' + parts.at(1).toLatin1();
    const QByteArray expected = base64Url(
        QMessageAuthenticationCode::hash(signedPart, secret->toString().toUtf8(), QCryptographicHash::Sha256));
    const QByteArray given = parts.at(2).toLatin1();
    // Compared in full whatever the first difference, so the time tells nothing.
    if (given.size() != expected.size())
        return {};
    char diff = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        diff |= char(given.at(i) ^ expected.at(i));
    if (diff != 0)
        return {};
    // Only the one spelling this service writes: no padding, no other alphabet, nothing skipped.
    const QByteArray claimsText = parts.at(1).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        claimsText, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || base64Url(*decoded) != claimsText)
        return {};
    const QJsonObject claims = QJsonDocument::fromJson(*decoded).object();
    if (claims.value(QStringLiteral("meetingId")).toString() != meetingId ||
        claims.value(QStringLiteral("exp")).toInteger() < s.now().toSecsSinceEpoch())
        return {};
    // An ended meeting takes no more chat, files or asks; nor, once restarted, from the tokens
    // given out before it ended.
    QSqlQuery live = s.db().query(
        QStringLiteral("SELECT endedAt IS NOT NULL, COALESCE(lastEndedAt, 0) FROM meeting_live WHERE meetingId = ?"),
        {meetingId});
    if (live.next() && (live.value(0).toBool() ||
                        claims.value(QStringLiteral("issuedAtMs")).toInteger() <= live.value(1).toLongLong()))
        return {};
    return claims.value(QStringLiteral("identity")).toString();
}

bool setSettings(TandroService &service, const QString &meetingId, const Settings &settings)
{
    return service.db().exec(QStringLiteral("INSERT OR REPLACE INTO meeting_settings (meetingId, waitingRoom, "
                                            "muteOnEntry, participantVideoOn) VALUES (?, ?, ?, ?)"),
                             {meetingId, settings.waitingRoom, settings.muteOnEntry, settings.participantVideoOn});
}

std::optional<bool> seatSignedIn(TandroService &s, const QString &meetingId, const QString &identity)
{
    const auto signedIn =
        s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM meeting_room_seats WHERE meetingId = ? AND "
                                     "identity = ? AND userId != ''"),
                      {meetingId, identity});
    if (!signedIn)
        return std::nullopt;
    return signedIn->toInt() > 0;
}

} // namespace ServiceMeetingJoin
