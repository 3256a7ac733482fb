/*
 * Routes each incoming link to one outcome: dropped as a repeat, refused, held, brought to an open
 * meeting, or joined. handle() and replayPending() both end in route(), which tests these cases in
 * that order and returns at the first that applies. While the session is unknown the link waits in
 * m_pending, until replayPending() or the timer takes it out.
 */
#include "ShDeepLinkCenter.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShDeepLink.h"
#include "JoinSettings.h"
#include "ShInstalled.h"

#include <QPointer>

ShDeepLinkCenter::ShDeepLinkCenter(Deps &deps, AppState &app, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_deps(deps)
    , m_app(app)
    , m_settings(settings)
{
}

void ShDeepLinkCenter::install(Deps &deps, AppState &app, SettingsStore &settings)
{
    ShInstalled<ShDeepLinkCenter>::install(deps, app, settings);
}

ShDeepLinkCenter &ShDeepLinkCenter::shared()
{
    return ShInstalled<ShDeepLinkCenter>::get();
}

QString ShDeepLinkCenter::refusedText(const QString &why)
{
    // The parser's reasons are for the log; the two a person meets most read plainly here.
    QString reason = why;
    if (why == u"no id")
        reason = QStringLiteral("it holds no meeting ID");
    else if (why == u"the id is not a 10-digit Meeting ID")
        reason = QStringLiteral("its meeting ID does not have 10 digits");
    return QStringLiteral("Tandro could not open that meeting link: ") + reason +
           QStringLiteral(". A meeting link holds the 10-digit meeting ID, as in tandro://join?id=1234567890 or "
                          "tandro://j/1234567890, and adds pwd= with the passcode when the meeting has one.");
}

void ShDeepLinkCenter::handle(const QString &raw)
{
    route(raw, true);
}

void ShDeepLinkCenter::replayPending()
{
    if (m_pending.isEmpty())
        return;
    // Emptied before routing, because route() may store the link again if the session is still
    // unknown. The repeat filter is skipped since this same text may have set m_lastRaw a moment
    // ago.
    const QString raw = std::exchange(m_pending, QString());
    route(raw, false);
}

void ShDeepLinkCenter::route(const QString &raw, bool filtered)
{
    // An empty text is handled ahead of the repeat filter, so it brings the window forward each
    // time and leaves m_lastRaw alone.
    if (raw.isEmpty()) {
        m_deps.log(QStringLiteral("deeplink: a second start of Tandro - this window came to the front instead"));
        m_deps.front();
        return;
    }
    if (filtered) {
        // A dropped repeat does not renew m_lastAt. With the same link at 0, 1000 and 1600 ms, the
        // second is dropped and the third is handled.
        const QDateTime now = m_deps.now();
        // A link that reaches both the delegate and the window arrives twice.
        if (raw == m_lastRaw && m_lastAt.msecsTo(now) < kRepeatMs)
            return;
        m_lastRaw = raw;
        m_lastAt = now;
    }

    const MeetingLink::Parsed parsed = MeetingLink::parse(raw);
    if (!parsed.link) {
        m_deps.log(QStringLiteral("deeplink: link rejected (%1) - Home as usual").arg(parsed.why));
        m_deps.front();
        m_deps.refused(refusedText(parsed.why));
        return;
    }
    const MeetingLink &link = *parsed.link;
    const QString desc = link.describe();

    if (!m_deps.sessionKnown() && !m_gaveUp) {
        // A newer link replaces the held one, and a timer that is already running is not
        // restarted.
        m_pending = raw;
        m_deps.log(QStringLiteral("deeplink: kept until the session is known - ") + desc);
        if (!m_timerArmed) {
            m_timerArmed = true;
            // The timer can outlive this object, so the callback checks a guarded pointer and not
            // a bare this.
            QPointer<ShDeepLinkCenter> self(this);
            m_deps.later(kWaitSeconds, [self] {
                if (self)
                    self->timerFired();
            });
        }
        return;
    }

    m_deps.front();
    const AppRoute &current = m_app.route();
    // An open meeting is never left for a link. Only the IDs are compared, and they decide nothing
    // but the log line.
    if (current.isMeeting()) {
        m_deps.frontMeeting();
        if (current.join.id == link.id)
            m_deps.log(QStringLiteral("deeplink: already in this meeting - brought to the front (%1)").arg(desc));
        else
            m_deps.log(QStringLiteral("deeplink: in another meeting - brought to the front only (%1)").arg(desc));
        return;
    }

    // True means the home model has taken over the join; on false the link falls through to the
    // pre-filled Join window, whether or not a user is signed in.
    if (m_deps.joinFromLink(link.id, link.pwd, link.name)) {
        if (JoinSettings::read(m_settings).showPreview)
            m_deps.log(QStringLiteral("deeplink: the pre-join preview is open, waiting for the user's Join - ") + desc);
        else
            m_deps.log(QStringLiteral("deeplink: the preview is switched off: joining with the remembered name - ") +
                       desc);
        return;
    }
    if (m_app.user())
        m_deps.log(
            QStringLiteral(
                "deeplink: the video preview is switched off: the Join window is pre-filled, the user clicks Join - ") +
            desc);
    else
        m_deps.log(QStringLiteral(
                       "deeplink: signed out: the Join window (guest join) is pre-filled, the user clicks Join - ") +
                   desc);
    m_deps.openJoin(ShDeepLink::joinFieldText(link), link.name);
}

void ShDeepLinkCenter::timerFired()
{
    m_timerArmed = false;
    // An empty m_pending means the link was already replayed, so the router does not give up and
    // later links can still be held.
    if (m_pending.isEmpty())
        return;
    m_deps.log(QStringLiteral("deeplink: the session is still not known after 20 s - handling the link now"));
    // Set before the link is routed again, or route() would put it straight back into m_pending.
    // It is not cleared here afterwards, so later links no longer wait for the session.
    m_gaveUp = true;
    handle(std::exchange(m_pending, QString()));
}
