// The meeting policy from the academy's web settings: loading them, resolving one key, and what
// the first room information and later joiners make of it.
#include "MeetingPolicy.h"

#include "MeetingChat.h"
#include "MeetingHostTools.h"
#include "MeetingReactions.h"
#include "MeetingRecording.h"
#include "MeetingRoomInfo.h"
#include "MeetingTiles.h"
#include "MtApi.h"
#include "MtJson.h"

#include "AppState.h"
#include "TdxLog.h"

#include <QUrl>

namespace {

// The host's policy push and mute on entry, one after the other.
// `stillThere`: the meeting that asked is still in that room.
QCoro::Task<> pushPolicy(std::function<bool()> stillThere, QString meetingId, QJsonObject body, bool post, bool mute,
                         bool allowUnmute)
{
    // The id is percent-encoded as one path segment, so a slash in it cannot split the path: "a/b"
    // goes out as "a%2Fb".
    const QString base = QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId)) +
                         QStringLiteral("/host/");
    // The two requests are independent: a refused security post is logged and the mute still
    // follows. Awaiting the first keeps the mute from overtaking the new switches.
    if (post) {
        TdxLog::line(QStringLiteral("meeting: host settings -> room security (") + QString::number(body.size()) +
                     QStringLiteral(" keys)"));
        const QString path = base + QStringLiteral("security");
        const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), path, body);
        if (!r.ok)
            TdxLog::line(QStringLiteral("meeting: the room security from the settings was not accepted (") +
                         QString::number(r.status) + QStringLiteral(")"));
    }
    // The meeting may have ended or changed while the post was awaited, so it is asked again here
    // before a whole room is muted.
    if (!mute || !stillThere())
        co_return;
    const QString path = base + QStringLiteral("mute-all");
    const QJsonObject muteBody{{QStringLiteral("allowSelfUnmute"), allowUnmute}};
    co_await MtApi::call(QStringLiteral("POST"), path, muteBody);
}

// The path is taken by value, so the coroutine keeps its own copy after the caller's loop has
// moved on.
QCoro::Task<> muteOne(QString path)
{
    const QJsonObject body{{QStringLiteral("audio"), true}};
    co_await MtApi::call(QStringLiteral("POST"), path, body);
}

} // namespace

MeetingPolicy::MeetingPolicy(Host &host, Parts parts, SettingsStore &settings, AppState &state, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_parts(parts)
    , m_settings(settings)
    , m_state(state)
{
}

// Gathered afresh for every decision, so a changed role or newly loaded settings count at once.
// Callers that have already checked the room pass true.
MtPolicy::Sources MeetingPolicy::sources(bool inRoom) const
{
    MtPolicy::Sources out;
    out.inRoom = inRoom;
    out.isHost = m_host.isHost();
    out.grantSettings = m_host.grantSettings();
    out.recMeta = m_parts.recorder.recMeta();
    out.user = m_policy.dmUser;
    out.org = m_policy.dmOrg;
    return out;
}

// True when the user's or the organisation's settings were loaded. A failed request leaves the
// values held before it in place. The token reference is used only ahead of the first await.
QCoro::Task<bool> MeetingPolicy::dmLoadWebSettings()
{
    const auto &token = m_state.token();
    if (!token || token->isEmpty())
        co_return false;
    // This object can be destroyed during any of the awaits, so each one is followed by a check
    // before a member is touched.
    QPointer<MeetingPolicy> self(this);
    bool userLoaded = false;
    const MtApiResult user = co_await MtApi::call(QStringLiteral("GET"), QStringLiteral("/users/me/web-settings"));
    if (!self)
        co_return false;
    if (user.ok) {
        if (const auto settings = MtJson::object(user.object(), QStringLiteral("settings"))) {
            m_policy.dmUser = *settings;
            userLoaded = true;
        }
    }
    // Without a known organisation the account's active one is asked for; if that gives no id
    // either, the organisation's settings are skipped.
    QString orgId = m_state.orgId();
    if (orgId.isEmpty()) {
        const MtApiResult me = co_await MtApi::call(QStringLiteral("GET"), QStringLiteral("/auth/me"));
        if (!self)
            co_return false;
        if (me.ok) {
            if (const auto org = MtJson::object(me.object(), QStringLiteral("activeOrg")))
                orgId = MtJson::str(*org, QStringLiteral("id"));
        }
    }
    if (!orgId.isEmpty()) {
        const MtApiResult org = co_await MtApi::call(
            QStringLiteral("GET"), QStringLiteral("/orgs/") + QString::fromLatin1(QUrl::toPercentEncoding(orgId)) +
                                       QStringLiteral("/web-settings"));
        if (!self)
            co_return false;
        if (org.ok) {
            if (const auto settings = MtJson::object(org.object(), QStringLiteral("settings"))) {
                m_policy.dmOrg = *settings;
                TdxLog::line(QStringLiteral("settings: web meeting settings loaded"));
                co_return true;
            }
        }
    }
    // Reached only when no organisation settings came, so the user's alone decide: user loaded and
    // organisation refused still returns true.
    TdxLog::line(QStringLiteral("settings: web meeting settings ") +
                 (userLoaded ? QStringLiteral("loaded") : QStringLiteral("not available (defaults)")));
    co_return userLoaded;
}

// Works on the settings held at the moment of the call and sends no request.
std::optional<QVariant> MeetingPolicy::dmResolve(const QString &key, bool wantBool) const
{
    return MtPolicy::resolve(sources(m_host.inRoom()), key, wantBool);
}

// Every participant takes over the reaction and private chat rules; only the host goes on to push
// the policy to the room.
void MeetingPolicy::dmOnFirstRoomInfo()
{
    if (!m_host.inRoom())
        return;
    const MtPolicy::Decision d =
        MtPolicy::firstRoomInfo(sources(true), m_parts.reactions.allowed(), m_parts.hostTools.security());
    m_parts.reactions.setAllowed(d.reactOnly);
    // Just these two switches are taken from the decision. The rest stay as they were, since a
    // participant who is not the host must not apply the host's settings locally.
    MtSecurity local = m_parts.hostTools.security();
    local.allowPrivateChat = d.security.allowPrivateChat;
    local.allowReactions = d.security.allowReactions;
    m_parts.hostTools.setSecurity(local);
    if (d.dropDirectRecipient)
        m_parts.chat.clearTo();
    if (!m_host.isHost())
        return;
    // Must be set before the push, which reads it to decide whether to mute the room.
    m_policy.dmMuteOnEntry = d.muteOnEntry;
    dmPushHostPolicy();
}

// Decides again rather than reusing an earlier result, because the reaction rule and the switches
// it reads may have changed since. The local switches are set before the service has answered.
void MeetingPolicy::dmPushHostPolicy()
{
    if (!m_host.inRoom() || !m_host.isHost())
        return;
    const MtPolicy::Decision d =
        MtPolicy::firstRoomInfo(sources(true), m_parts.reactions.allowed(), m_parts.hostTools.security());
    m_parts.hostTools.setSecurity(d.security);
    m_parts.hostTools.refreshParticipants();
    if (!d.post && !m_policy.dmMuteOnEntry)
        return;
    const QString meetingId = m_host.meetingId();
    // The id is captured because this object can enter another room while the request is under
    // way; being in some room is not enough.
    auto stillThere = [self = QPointer<MeetingPolicy>(this), meetingId] {
        return self && self->m_host.inRoom() && self->m_host.meetingId() == meetingId;
    };
    pushPolicy(stillThere, meetingId, d.body, d.post, m_policy.dmMuteOnEntry, m_parts.hostTools.security().allowUnmute);
}

// Only schedules the mute; dmEntryTick sends it. With the room clock at 100 the entry falls due at
// 104.
void MeetingPolicy::dmOnPeerJoined(const QString &id)
{
    if (!m_host.inRoom() || !m_host.isHost() || !m_policy.dmMuteOnEntry || id.isEmpty())
        return;
    // The host's, own and screen share identities are passed over, such as "abc|screen". An id
    // already noted is too, so someone who leaves and rejoins is not muted a second time in the
    // same room.
    if (id.startsWith(QLatin1String("host-")) || id == QLatin1String("__self__") || id == QLatin1String("__screen__") ||
        id.endsWith(QLatin1String("|screen")) || m_policy.dmEntryMuted.contains(id))
        return;
    m_policy.dmEntryMuted.insert(id);
    m_policy.dmEntryDue.insert(id, m_parts.roomInfo.clock() + 4);
}

void MeetingPolicy::dmEntryTick()
{
    if (m_policy.dmEntryDue.isEmpty())
        return;
    // Pending mutes are dropped, not kept, once the room is left or the host role is lost.
    if (!m_host.inRoom() || !m_host.isHost()) {
        m_policy.dmEntryDue.clear();
        return;
    }
    const QList<MtTileModel> tiles = m_parts.tiles.tileList();
    // A camera tile of that participant is on the stage.
    auto shown = [&](const QString &id) {
        return std::any_of(tiles.begin(), tiles.end(),
                           [&](const MtTileModel &t) { return !t.isScreen && !t.isSelf && t.id == id; });
    };
    // The keys are copied first because the loop removes entries from the map.
    const QStringList ids = m_policy.dmEntryDue.keys();
    for (const QString &id : ids) {
        if (m_parts.roomInfo.clock() < m_policy.dmEntryDue.value(id))
            continue;
        // Removed before the tile check, so each participant gets one attempt. Someone without a
        // camera tile by then is not muted, and dmEntryMuted keeps them from being scheduled
        // again.
        m_policy.dmEntryDue.remove(id);
        if (!shown(id))
            continue;
        const QString path = QStringLiteral("/meetings/") +
                             QString::fromLatin1(QUrl::toPercentEncoding(m_host.meetingId())) +
                             QStringLiteral("/host/participants/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                             QStringLiteral("/mute");
        muteOne(path);
        TdxLog::line(QStringLiteral("meeting: muted on entry (host settings)"));
    }
}

QString MeetingPolicy::dmInvite(const QString &link) const
{
    return MtPolicy::invite(sources(m_host.inRoom()), link);
}

// Starts a room with mute on entry off until the first room information decides it. The loaded web
// settings are kept.
void MeetingPolicy::onRoomEntry()
{
    m_policy.dmMuteOnEntry = false;
    m_policy.dmEntryMuted.clear();
    m_policy.dmEntryDue.clear();
}

// Only the pending mutes go here; the noted ids and the mute on entry choice stay until the next
// onRoomEntry.
void MeetingPolicy::onTearDown()
{
    m_policy.dmEntryDue.clear();
}
