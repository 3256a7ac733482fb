/*
 * Loads the personal room and turns a request for a new meeting into a host join. newMeeting
 * either uses the loaded room at once or has createMeeting ask the service for one; both paths
 * meet in startClass, which fills in the join and sets the route. The two coroutines carry the
 * sign-in generation they started under and compare it after the wait, so an answer meant for an
 * earlier sign-in changes neither the room nor the route.
 */
#include "ShHomeRooms.h"

#include "AppState.h"
#include "JoinSettings.h"
#include "MeetingId.h"
#include "SettingsStore.h"
#include "ShApi.h"
#include "ShMeetingText.h"
#include "TdxJson.h"
#include "TdxLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");

// A JSON object with at least one key, or none.
std::optional<QJsonObject> filledObject(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // An empty object counts as no answer, so callers treat it like a failed request.
    if (!doc.isObject() || doc.object().isEmpty())
        return std::nullopt;
    return doc.object();
}

} // namespace

ShHomeRooms::ShHomeRooms(Hooks &hooks, AppState &app, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_app(app)
    , m_settings(settings)
{
}

void ShHomeRooms::setPmi(const std::optional<ShPmi> &pmi)
{
    if (m_pmi == pmi)
        return;
    m_pmi = pmi;
    emit pmiChanged();
}

void ShHomeRooms::loadPersonal()
{
    fetchPersonal(m_hooks.signInGen());
}

QCoro::Task<void> ShHomeRooms::fetchPersonal(int session)
{
    QPointer<ShHomeRooms> self(this);
    const ApiReply answer = co_await ShApi::send(kGet, QStringLiteral("/meetings/personal"));
    // The object may be destroyed during the wait, so self is tested before any member is touched.
    if (!self || session != m_hooks.signInGen())
        co_return;
    const std::optional<QJsonObject> o = answer.ok ? filledObject(answer.body) : std::nullopt;
    if (!o)
        co_return; // the room stays as it was; no message
    setPmi(ShPmi{TdxJson::str(*o, "meetingId"), TdxJson::str(*o, "meetingIdFormatted"), TdxJson::str(*o, "topic"),
                 TdxJson::str(*o, "joinUrl"), TdxJson::str(*o, "invite"), TdxJson::str(*o, "passcode")});
}

void ShHomeRooms::setStartBusy(bool busy)
{
    if (m_startBusy == busy)
        return;
    m_startBusy = busy;
    emit startBusyChanged();
}

void ShHomeRooms::newMeeting(bool shareAfterConnect)
{
    // The hook comes first because it also brings a running meeting's window forward; the busy
    // flag then stops a second request while one is under way.
    if (m_hooks.frontRunningMeeting() || m_startBusy)
        return;
    if (m_hooks.usePmi()) {
        // The room arrives asynchronously, so it may not be there yet; the user gets a hint and
        // has to ask again.
        if (!m_pmi || m_pmi->meetingId.isEmpty()) {
            m_hooks.setHintAnnounced(kPmiLoading, ShSeverity::Informational);
            return;
        }
        const QString topic = m_pmi->topic.isEmpty() ? QStringLiteral("Personal meeting room") : m_pmi->topic;
        startClass(m_pmi->meetingId, topic, QStringLiteral("Meeting ID ") + m_pmi->idFormatted, shareAfterConnect);
        return;
    }
    // Set before the request starts; createMeeting clears it once the answer is in.
    setStartBusy(true);
    createMeeting(m_hooks.signInGen(), shareAfterConnect);
}

QCoro::Task<void> ShHomeRooms::createMeeting(int session, bool share)
{
    QPointer<ShHomeRooms> self(this);
    const ApiReply answer = co_await ShApi::send(kPost, QStringLiteral("/meetings"), QJsonValue(QJsonObject()));
    if (!self)
        co_return;
    // Cleared before the generation test, otherwise a sign-out during the request would leave
    // starting blocked.
    setStartBusy(false);
    if (session != m_hooks.signInGen())
        co_return; // signed out (or another user signed in) meanwhile: no meeting for them
    const std::optional<QJsonObject> o = answer.ok ? filledObject(answer.body) : std::nullopt;
    if (!o) {
        m_hooks.setHintAnnounced(ShApi::errorMessage(answer, kNewMeetingFailed), ShSeverity::Warning);
        co_return;
    }
    QString topic = TdxJson::str(*o, "topic");
    if (topic.isEmpty())
        topic = QStringLiteral("Meeting");
    startClass(TdxJson::str(*o, "meetingId"), topic,
               QStringLiteral("Meeting ID ") + TdxJson::str(*o, "meetingIdFormatted"), share);
}

void ShHomeRooms::startClass(const QString &code, const QString &topic, const QString &meta, bool share)
{
    const MeetingId id = MeetingId::parse(code);
    // Asked again here, since a meeting may have begun while the service was creating this one. A
    // code that doesn't parse ends the start without a message.
    if (m_hooks.frontRunningMeeting() || !id.isValid())
        return;
    m_hooks.clearHint();
    MeetingJoin join;
    join.id = id;
    join.title = topic;
    join.displayName = m_hooks.meName();
    // The setting says muted and the join says microphone on, hence the negation.
    join.micOn = !JoinSettings::read(m_settings).joinMuted;
    join.camOn = m_hooks.startWithVideo();
    join.asHost = true;
    join.shareOnConnect = share;
    join.meta = meta;
    TdxLog::line(QStringLiteral("home: starting meeting %1 as host").arg(id.shown()));
    // Comes last, as the route carries the finished join with it.
    m_app.setRoute(AppRoute::meeting(join));
}
