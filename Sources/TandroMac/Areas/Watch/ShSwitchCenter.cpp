/*
 * Polls the service for a meeting active on another device and keeps the strip's texts and
 * visibility in step with the answers. A one-second timer calls check(), which decides whether a
 * request may go out; poll() sends it and handleAnswer() applies the result. The entity tag ties
 * the rounds together: it turns the next request into a long poll and is valid only with the token
 * that received it. m_busy allows one request at a time, and m_hidden remembers the meeting whose
 * strip was closed or switched.
 */
#include "ShSwitchCenter.h"
#include "ShWatchShared.h"

#include "AppState.h"
#include "ShApi.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "ShSeat.h"
#include "ShWindowGuard.h"
#include "TdxJson.h"
#include "TdxLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

using ShWatchShared::sessionToken;

// The answer is not examined: the host join that follows reports its own errors.
// (No string literals in coroutine bodies: GCC 12 cannot place them in the frame.)
QCoro::Task<void> sendIgnoringAnswer(QString method, QString path, std::optional<QJsonValue> body,
                                     std::optional<QString> token)
{
    // The parameters are values, so the coroutine frame owns them until the request is over.
    co_await ShApi::send(std::move(method), std::move(path), std::move(body), std::move(token));
}

void sendSwitch(const QString &meetingId)
{
    // The id comes from the service; encoded, it stays one path segment.
    const QString path =
        QStringLiteral("/meetings/%1/switch-here").arg(QString::fromLatin1(QUrl::toPercentEncoding(meetingId)));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without its handle.
    sendIgnoringAnswer(QStringLiteral("POST"), path, QJsonObject{{QStringLiteral("client"), QStringLiteral("native")}},
                       std::nullopt);
}

} // namespace

ShSwitchCenter::ShSwitchCenter(ShHomeModel &home, const AppState &app, const ShWindowGuard &guard, QObject *parent,
                               std::function<qint64()> nowMs)
    : QObject(parent)
    , m_home(home)
    , m_app(app)
    , m_guard(guard)
    , m_now(std::move(nowMs))
{
    if (!m_now) {
        m_now = [] {
            // One clock serves all calls and starts at the first. Only differences between
            // readings matter, and changes to the system time do not disturb them.
            static QElapsedTimer clock;
            if (!clock.isValid())
                clock.start();
            return clock.elapsed();
        };
    }
}

ShSwitchCenter &ShSwitchCenter::shared()
{
    static ShSwitchCenter *instance =
        new ShSwitchCenter(ShHomeModel::shared(), AppState::shared(), ShWindowGuard::shared(), nullptr);
    return *instance;
}

ShSwitchCenter *ShSwitchCenter::create(QQmlEngine *, QJSEngine *)
{
    ShSwitchCenter *s = &shared();
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

// A tag such as W/"a-1" becomes W%2F%22a%2D1%22.
QString ShSwitchCenter::encodeTag(const QString &etag)
{
    // Beyond the letters and digits, the unreserved marks are encoded too.
    return QString::fromLatin1(QUrl::toPercentEncoding(etag, QByteArray(), QByteArrayLiteral("-._~")));
}

void ShSwitchCenter::start()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, [self = QPointer<ShSwitchCenter>(this)] {
        ShMain::run([self] {
            if (self)
                self->check();
        });
    });
    m_timer->start();
    // The first check runs now instead of one interval later.
    check();
}

void ShSwitchCenter::stop()
{
    // Deleting the timer ends the ticks but does not cancel a request in flight. m_busy is
    // therefore left alone: poll() clears it when the answer arrives.
    delete m_timer;
    m_timer = nullptr;
    m_etag.clear();
    m_etagToken.clear();
    m_meeting.clear();
    m_topic.clear();
    m_hidden.clear();
    m_quietUntil = 0;
    setVisible(false);
}

void ShSwitchCenter::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

bool ShSwitchCenter::mainWindowAway() const
{
    const QWindow *main = m_guard.window();
    // A main window that does not exist is not counted as away, so polling goes on without one.
    return main && !ShWindowGuard::isShown(main);
}

void ShSwitchCenter::check()
{
    const QString token = sessionToken(m_app);
    if (token.isEmpty()) {
        m_etag.clear();
        m_etagToken.clear();
    }
    if (m_app.route().isMeeting() || token.isEmpty()) {
        setVisible(false);
        emit checked();
        return;
    }
    // Unlike the case above, this leaves the strip as it is; the check is merely skipped until a
    // later tick.
    if (mainWindowAway() || m_busy) {
        emit checked();
        return;
    }
    // The quiet time belonged to the earlier session's poll and must not delay the first request
    // of a new one.
    if (m_etagToken != token) {
        m_etag.clear(); // a tag only goes back with the token that received it
        m_quietUntil = 0;
    }
    // The quiet time applies only while a tag is held. Without one the request is no long poll and
    // goes out at the pace of the ticks.
    if (!m_etag.isEmpty() && m_now() < m_quietUntil) {
        emit checked(); // the service answers long polls at once: no faster than it would hold them
        return;
    }
    QString path = QStringLiteral("/meetings/active-seat?deviceId=") + ShSeat::deviceId();
    // With a tag the service is asked to hold the request for up to 15 seconds, matching
    // kLongPollMs; without one the request asks for no wait.
    if (!m_etag.isEmpty())
        path += QStringLiteral("&wait=15&etag=") + encodeTag(m_etag);
    // Set before the poll is scheduled, so a tick that comes in between cannot send a second
    // request.
    m_busy = true;
    QPointer<ShSwitchCenter> self(this);
    // The tag is copied as sent, because m_etag may be cleared or replaced before the answer is
    // compared with it.
    ShMain::run([self, path, token, sent = m_etag] {
        if (self)
            self->poll(path, token, sent);
    });
    emit checked();
}

QCoro::Task<void> ShSwitchCenter::poll(QString path, QString token, QString sentEtag)
{
    QPointer<ShSwitchCenter> self(this);
    const qint64 started = m_now();
    const ApiReply answer = co_await ShApi::send(m_get, path, std::nullopt, token);
    if (!self)
        co_return;
    // Cleared before the answer is handled, so the immediate follow-up check that handleAnswer may
    // schedule is not turned away as busy.
    m_busy = false;
    handleAnswer(answer, token, sentEtag, m_now() - started);
    emit answered();
}

void ShSwitchCenter::handleAnswer(const ApiReply &answer, const QString &token, const QString &sentEtag,
                                  qint64 elapsedMs)
{
    // With the tag cleared, the next poll asks for the state afresh instead of waiting for a
    // change beyond the answer dropped here.
    if (sessionToken(m_app) != token || mainWindowAway()) {
        m_etag.clear(); // an earlier session's answer, or one nobody can see
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    const QJsonObject obj = doc.isObject() ? doc.object() : QJsonObject();
    // A failed or empty answer changes nothing: tag and strip stay, and a later tick tries again.
    if (!answer.ok || obj.isEmpty())
        return;

    const bool inMeeting = m_app.route().isMeeting();
    // No tag is kept during a meeting, so the first poll after it is not a long poll.
    const QString newEtag = inMeeting ? QString() : TdxJson::str(obj, "etag");
    m_etag = newEtag;
    m_etagToken = token;
    // A long poll back at once with the same tag was not held: the next one waits the hold time.
    const bool notHeld = !sentEtag.isEmpty() && newEtag == sentEtag && elapsedMs < kQuickAnswerMs;
    // Counted from the sending, not the answer: sent at 100000 and answered at 100040, the next
    // request waits until 115000.
    m_quietUntil = notHeld ? m_now() - elapsedMs + kLongPollMs : 0;
    if (!newEtag.isEmpty() && elapsedMs >= kQuickAnswerMs) {
        // The long poll was held: ask again at once instead of waiting for the tick.
        ShMain::run([self = QPointer<ShSwitchCenter>(this)] {
            if (self)
                self->check();
        });
    }

    const QJsonValue active = obj.value(QStringLiteral("active"));
    // Only a JSON true counts; 1 or "true" reads as no meeting. Clearing m_hidden here lets a
    // dismissed meeting show its strip again if it becomes active later.
    if (!(active.isBool() && active.toBool())) {
        m_meeting.clear();
        m_hidden.clear();
        setVisible(false);
        return;
    }
    const QString meetingId = TdxJson::str(obj, "meetingId");
    // m_hidden is kept here, so an answer without an id does not undo a dismissal.
    if (meetingId.isEmpty() || m_app.route().isMeeting()) {
        m_meeting.clear();
        setVisible(false);
        return;
    }
    m_meeting = meetingId;
    m_topic = TdxJson::str(obj, "topic");
    // The id and topic are already stored, but the strip stays closed for this meeting; a
    // different id gets past this test.
    if (m_meeting == m_hidden)
        return;

    QString device = TdxJson::str(obj, "deviceName");
    if (device.isEmpty())
        device = TdxJson::str(obj, "device");
    // A device named "iPad" gives "IN PROGRESS · ON IPAD".
    const QString tag = device.isEmpty() ? kDefaultTag : QStringLiteral("IN PROGRESS · ON ") + device.toUpper();
    const QString title = m_topic.isEmpty() ? kDefaultTitle : m_topic;
    // Texts are published before the strip is made visible, so it never appears with those of an
    // earlier meeting.
    if (m_tag != tag) {
        m_tag = tag;
        emit tagChanged();
    }
    if (m_title != title) {
        m_title = title;
        emit titleChanged();
    }
    setVisible(true);
}

void ShSwitchCenter::switchHere()
{
    if (m_app.route().isMeeting() || m_meeting.isEmpty())
        return;
    // Copies are taken first, since later answers may overwrite or clear the members.
    const QString meetingId = m_meeting;
    const QString topic = m_topic;
    setVisible(false);
    // Polls may go on reporting this meeting as active elsewhere until the move takes effect;
    // marking it hidden keeps the strip from coming back meanwhile.
    m_hidden = meetingId;
    ShMain::run([meetingId] { sendSwitch(meetingId); });
    TdxLog::line(QStringLiteral("switch: moving the meeting to this computer"));
    if (!m_app.route().isMeeting())
        m_home.startClass(meetingId, topic, QString(), false);
}

void ShSwitchCenter::dismiss()
{
    // With no meeting known this stores an empty id, which hides nothing: handleAnswer turns empty
    // ids away before it compares.
    m_hidden = m_meeting;
    setVisible(false);
}
