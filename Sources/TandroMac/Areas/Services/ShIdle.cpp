/*
 * Polls the session's idle time on a timer and switches the presence between available and away.
 * The flag m_autoAway marks an away that tick() itself made, so only that one is ever undone. Each
 * change is written to both the home model and the presence feed, which keeps the two in step.
 */
#include "ShIdle.h"

#include "AppState.h"
#include "GeneralSettings.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "ShPresenceFeed.h"
#include "TdxLog.h"

#include <QTimer>

#include <algorithm>

ShIdle::ShIdle(const AppState &app, const SettingsStore &settings, ShHomeModel &home, ShPresenceFeed &presence,
               IdleSeconds idleSeconds, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_settings(settings)
    , m_home(home)
    , m_presence(presence)
    , m_idleSeconds(std::move(idleSeconds))
{
}

int ShIdle::clampMinutes(qint64 minutes)
{
    // The clamp works on 64 bits before narrowing, so a huge stored value cannot wrap: 0 gives 1,
    // 90 gives 60.
    return int(std::clamp<qint64>(minutes, 1, 60));
}

void ShIdle::start()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, [self = QPointer<ShIdle>(this)] {
        ShMain::run([self] {
            if (self)
                self->tick();
        });
    });
    m_timer->start();
}

void ShIdle::stop()
{
    // Deleting the timer also clears the QPointer, which lets the next start() build a new one.
    delete m_timer.data();
    m_autoAway = false;
}

void ShIdle::tick()
{
    const SettingsStore &settings = m_settings;
    const bool enabled = GeneralSettings::read(settings).awayWhenIdle;
    const int minutes = clampMinutes(GeneralSettings::read(settings).awayMinutes);
    const AppState &app = m_app;
    const bool applies = !app.route().isMeeting() && enabled && app.user().has_value();
    ShHomeModel &home = m_home;

    if (applies && m_idleSeconds() >= minutes * 60.0) {
        if (!m_autoAway && home.presence() == kAvailable) {
            home.setPresence(kAway);
            m_presence.set(kAway);
            m_autoAway = true;
            TdxLog::line(QStringLiteral("general: inactive for %1 min - status Away").arg(minutes));
        }
        return;
    }
    // Reached on new input, but also when the setting is turned off or a meeting begins, so an
    // automatic away ends then too.
    if (!m_autoAway)
        return;
    m_autoAway = false;
    // The user may have chosen another presence meanwhile; only our own away is undone.
    if (home.presence() == kAway) {
        home.setPresence(kAvailable);
        m_presence.set(kAvailable);
    }
}
