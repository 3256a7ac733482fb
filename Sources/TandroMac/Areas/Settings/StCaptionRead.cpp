/*
 * Follows the captions controller of the current meeting and offers its reading language to the
 * page. follow() runs on each timer tick, route change and new app state, and moves the signal
 * connections when the controller differs. The getters look the controller up afresh, so they
 * answer for the meeting of that moment.
 */
#include "StCaptionRead.h"

#include "AppState.h"
#include "CaptionsController.h"
#include "MeetingSession.h"

StCaptionRead::StCaptionRead(QObject *parent)
    : QObject(parent)
{
    // A meeting that begins without a route change is noticed within about a second.
    m_look.setInterval(1000);
    connect(&m_look, &QTimer::timeout, this, &StCaptionRead::follow);
    m_look.start();
    follow();
}

void StCaptionRead::setApp(AppState *app)
{
    if (app == m_app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(m_app, &AppState::routeChanged, this, &StCaptionRead::follow);
    emit appChanged();
    follow();
}

// Null unless the route is a meeting and a session with a controller exists.
CaptionsController *StCaptionRead::controller() const
{
    if (!m_app || m_app->route().kind != AppRoute::Kind::Meeting)
        return nullptr;
    MeetingSession *session = MeetingSession::current();
    return session ? session->captionsController() : nullptr;
}

void StCaptionRead::follow()
{
    CaptionsController *now = controller();
    // Leaves early on an unchanged controller, so the ticks neither connect twice nor emit
    // changed() every second.
    if (now == m_followed)
        return;
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = now;
    if (now) {
        connect(now, &CaptionsController::changed, this, &StCaptionRead::changed);
        connect(now, &CaptionsController::translationChanged, this, &StCaptionRead::changed);
    }
    emit changed();
}

bool StCaptionRead::rowEnabled() const
{
    CaptionsController *c = controller();
    return c && c->translationAllowed();
}

QString StCaptionRead::help() const
{
    CaptionsController *c = controller();
    if (!c)
        return QStringLiteral("Join a meeting to read captions in another language.");
    const QString why = c->translationBlockReason();
    return why.isEmpty() ? QStringLiteral("Caption text is sent to Tandro's translation service.") : why;
}

int StCaptionRead::shown() const
{
    CaptionsController *c = controller();
    return c ? c->readLanguage() : 0;
}

void StCaptionRead::choose(int row)
{
    CaptionsController *c = controller();
    if (!c)
        return;
    c->setReadLanguage(row);
    // Emitted whatever the controller did with the row, so the page reads back the language in
    // force.
    emit changed();
}
