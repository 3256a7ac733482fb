// The meeting policy from the academy's web settings: loading them, resolving one key, and what
// the first room information and later joiners make of it.
#include "MeetingSession.h"

#include "MtApi.h"
#include "MtJson.h"

#include "AppState.h"
#include "TdxLog.h"

#include <QUrl>

namespace {

// Gathers the host role, the grant's settings, the recording metadata and the stored user and
// organisation settings into one value that MtPolicy decides from. dmLoadWebSettings fills the two
// stored sets; the first room information then applies the decision to the local reactions and
// security, and for a host goes on to post it to the room. Peers who join later are put on a due
// list, which the tick of the room clock works off by muting those whose tile is still shown. Key
// lookups and invite texts use the same gathered sources, so they see whatever has been loaded by
// then.
MtPolicy::Sources sourcesOf(const MeetingSession &s, const MtPolicyState &p, bool inRoom)
{
    MtPolicy::Sources out;
    out.inRoom = inRoom;
    out.isHost = s.isHost();
    out.grantSettings = s.grantSettings();
    out.recMeta = s.recMeta();
    out.user = p.dmUser;
    out.org = p.dmOrg;
    return out;
}

// The host's policy push and mute on entry, one after the other.
QCoro::Task<> pushPolicy(QPointer<MeetingSession> self, QString meetingId, QJsonObject body, bool post, bool mute,
                         bool allowUnmute)
{
    // The id is percent-encoded so that a character such as a slash stays inside one path segment.
    const QString base = QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId)) +
                         QStringLiteral("/host/");
    if (post) {
        TdxLog::line(QStringLiteral("meeting: host settings -> room security (") + QString::number(body.size()) +
                     QStringLiteral(" keys)"));
        const QString path = base + QStringLiteral("security");
        const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), path, body);
        // A refused post is only logged; the mute below still goes out, since it does not depend
        // on the security being accepted.
        if (!r.ok)
            TdxLog::line(QStringLiteral("meeting: the room security from the settings was not accepted (") +
                         QString::number(r.status) + QStringLiteral(")"));
    }
    // The await above can outlast the session or the meeting. Without the id check, a host who has
    // moved on to another room would still mute everyone in the one left behind.
    if (!mute || !self || !self->inRoom() || self->meetingId() != meetingId)
        co_return;
    const QString path = base + QStringLiteral("mute-all");
    const QJsonObject muteBody{{QStringLiteral("allowSelfUnmute"), allowUnmute}};
    co_await MtApi::call(QStringLiteral("POST"), path, muteBody);
}

QCoro::Task<> muteOne(QString path)
{
    const QJsonObject body{{QStringLiteral("audio"), true}};
    co_await MtApi::call(QStringLiteral("POST"), path, body);
}

} // namespace

QCoro::Task<bool> MeetingSession::dmLoadWebSettings()
{
    const auto &token = AppState::shared().token();
    if (!token || token->isEmpty())
        co_return false;
    // The session can be gone when an await returns, so this guard is tested before any member is
    // touched again.
    QPointer<MeetingSession> self(this);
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
    QString orgId = AppState::shared().orgId();
    // /auth/me is asked only when no organisation id is known yet. If that gives none either, the
    // organisation's settings are skipped.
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
    // Reached when there is no organisation or its settings did not load, so the result tells only
    // whether the user's settings came in. A set that failed to load keeps its earlier value.
    TdxLog::line(QStringLiteral("settings: web meeting settings ") +
                 (userLoaded ? QStringLiteral("loaded") : QStringLiteral("not available (defaults)")));
    co_return userLoaded;
}

std::optional<QVariant> MeetingSession::dmResolve(const QString &key, bool wantBool) const
{
    return MtPolicy::resolve(sourcesOf(*this, m_policy, m_mtPhase.is(MtPhase::Kind::Room)), key, wantBool);
}

void MeetingSession::dmOnFirstRoomInfo()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    const MtPolicy::Decision d = MtPolicy::firstRoomInfo(sourcesOf(*this, m_policy, true), m_reactOnly, m_security);
    m_reactOnly = d.reactOnly;
    // Only private chat and reactions are taken over here, for host and guest alike. The rest of
    // the decision's security is applied in dmPushHostPolicy, for the host alone.
    MtSecurity local = m_security;
    local.allowPrivateChat = d.security.allowPrivateChat;
    local.allowReactions = d.security.allowReactions;
    setSecurity(local);
    if (d.dropDirectRecipient && !m_chatToId.isEmpty()) {
        m_chatToId.clear();
        m_chatToName.clear();
        emit stateChanged();
    }
    if (!m_isHost)
        return;
    // Stored before the push, because dmPushHostPolicy reads this flag and not the decision's own
    // muteOnEntry. dmOnPeerJoined goes by it for later joiners.
    m_policy.dmMuteOnEntry = d.muteOnEntry;
    dmPushHostPolicy();
}

void MeetingSession::dmPushHostPolicy()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost)
        return;
    const MtPolicy::Decision d = MtPolicy::firstRoomInfo(sourcesOf(*this, m_policy, true), m_reactOnly, m_security);
    setSecurity(d.security);
    refreshParticipants();
    if (!d.post && !m_policy.dmMuteOnEntry)
        return;
    // The task is not awaited, so the meeting id, the body and the flags are handed over as they
    // stand now.
    pushPolicy(QPointer<MeetingSession>(this), m_meetingId, d.body, d.post, m_policy.dmMuteOnEntry,
               m_security.allowUnmute);
}

void MeetingSession::dmOnPeerJoined(const QString &id)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost || !m_policy.dmMuteOnEntry || id.isEmpty())
        return;
    // An id already in dmEntryMuted is passed over, so a peer who drops out and returns under the
    // same id is not muted a second time.
    if (id.startsWith(QLatin1String("host-")) || id == QLatin1String("__self__") || id == QLatin1String("__screen__") ||
        id.endsWith(QLatin1String("|screen")) || m_policy.dmEntryMuted.contains(id))
        return;
    m_policy.dmEntryMuted.insert(id);
    // A peer who joins when clock() is 10 falls due at 14 and is handled by the first tick that
    // finds 14 or more.
    m_policy.dmEntryDue.insert(id, clock() + 4);
}

void MeetingSession::dmEntryTick()
{
    if (m_policy.dmEntryDue.isEmpty())
        return;
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost) {
        m_policy.dmEntryDue.clear();
        return;
    }
    // The loop removes entries from the map, so it runs over a copy of the keys.
    const QStringList ids = m_policy.dmEntryDue.keys();
    for (const QString &id : ids) {
        if (clock() < m_policy.dmEntryDue.value(id))
            continue;
        // Removed before the tile check, so each id gets one attempt: if its tile is not shown by
        // now, the mute is dropped and not tried again.
        m_policy.dmEntryDue.remove(id);
        if (!tileShown(id))
            continue;
        const QString path = QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(m_meetingId)) +
                             QStringLiteral("/host/participants/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                             QStringLiteral("/mute");
        muteOne(path);
        TdxLog::line(QStringLiteral("meeting: muted on entry (host settings)"));
    }
}

QString MeetingSession::dmInvite(const QString &link) const
{
    return MtPolicy::invite(sourcesOf(*this, m_policy, m_mtPhase.is(MtPhase::Kind::Room)), link);
}
