/*
 * Keeps a status-area icon in step with the exitToTray setting and moves the main window in and
 * out of it. The centre is sync: start runs it and repeats it on settings changes, and hide runs
 * it before deciding whether the window can be hidden or only minimised. Clicks and menu choices
 * come from the item through ShMain::run to clicked and chosen, which lead to show, the settings
 * window or the exit path. m_hidden records that the window was hidden here, and makes sync bring
 * it back before the icon goes.
 */
#include "ShTray.h"

#include "GeneralSettings.h"
#include "AppState.h"
#include "SettingsStore.h"
#include "ShAppIcon.h"
#include "ShDesktopHost.h"
#include "ShTrayCommands.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShPlacement.h"
#include "ShWindowGuard.h"
#include "StatusItem.h"
#include "TdxLog.h"

#include <QPixmap>
#include <QPointer>
#include <QWindow>

namespace {

constexpr int kIconSize = 18;
const QString kSettingsMissing = QStringLiteral("Not available in this version yet");

} // namespace

ShTray::ShTray(AppState &app, SettingsStore &settings, ShPlacement &placement, ShWindowGuard &guard, ShLive &live,
               StatusItem &(*item)(), QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_settings(settings)
    , m_placement(placement)
    , m_guard(guard)
    , m_live(live)
    , m_item(item)
{
}

StatusItem &ShTray::item() const
{
    return m_item();
}

QStringList ShTray::menuTitles()
{
    // The empty third title still takes index 2, so Exit sits at 3, the value of ExitEntry; the
    // order here and MenuEntry have to change together.
    return {QStringLiteral("Open Tandro"), QStringLiteral("Settings"), QString(), QStringLiteral("Exit")};
}

QIcon ShTray::icon()
{
    QIcon installed = QIcon::fromTheme(ShAppIcon::kName);
    if (!installed.isNull())
        return installed;
    QIcon drawn;
    drawn.addPixmap(QPixmap::fromImage(ShAppIcon::draw(kIconSize)));
    drawn.addPixmap(QPixmap::fromImage(ShAppIcon::draw(kIconSize * 2)));
    if (!drawn.isNull())
        return drawn;
    return QIcon::fromTheme(QStringLiteral("camera-video"));
}

void ShTray::setCommands(ShTrayCommands *commands)
{
    m_commands = commands;
    refreshEntries();
}

QString ShTray::settingsWhyNot() const
{
    return m_commands ? m_commands->settingsWhyNot() : kSettingsMissing;
}

void ShTray::refreshEntries()
{
    StatusItem &status = item();
    if (!status.exists())
        return;
    // An empty reason means the entry can act, so one string both switches the entry and explains
    // why it is off.
    const QString why = settingsWhyNot();
    status.setEntryEnabled(SettingsEntry, why.isEmpty(), why);
}

void ShTray::start()
{
    sync();
    // A second call still syncs but must not connect again, or one change would run sync twice.
    if (m_watching)
        return;
    m_watching = true;
    // The change is stored by the time the queued sync runs.
    connect(&m_settings, &SettingsStore::changed, this, [self = QPointer<ShTray>(this)] {
        ShMain::run([self] {
            if (self)
                self->sync();
        });
    });
}

void ShTray::sync()
{
    StatusItem &status = item();
    if (GeneralSettings::read(m_settings).exitToTray) {
        if (status.exists()) {
            refreshEntries();
            return;
        }
        // The item keeps these handlers and may outlive the tray, so they hold a guarded pointer
        // and test it when the call passed to ShMain::run executes.
        QPointer<ShTray> self(this);
        status.setHandlers(
            [self](StatusItem::Click how) {
                ShMain::run([self, how] {
                    if (self)
                        self->clicked(how == StatusItem::Click::Menu);
                });
            },
            [self](int entry) {
                ShMain::run([self, entry] {
                    if (self)
                        self->chosen(entry);
                });
            });
        status.add(icon(), QStringLiteral("Tandro"), menuTitles());
        refreshEntries();
        if (status.exists())
            TdxLog::line(QStringLiteral("general: status-area icon added"));
        return;
    }
    // A window hidden in the status bar must not be lost with the item.
    if (m_hidden)
        show();
    removeItem();
}

void ShTray::removeItem()
{
    StatusItem &status = item();
    if (!status.exists())
        return;
    status.remove();
    TdxLog::line(QStringLiteral("general: status-area icon removed"));
}

void ShTray::show()
{
    m_hidden = false;
    ShWindowGuard::front(m_guard.window());
}

void ShTray::hide()
{
    // The main window carries a meeting's pre-join state until its own window opens.
    if (m_app.route().isMeeting() && !m_live.live())
        return;
    if (m_hidden)
        return;
    // Brings the item in line with the setting first, so the test below sees the current state.
    // m_hidden is false here, so this cannot call show.
    sync();
    QWindow *window = m_guard.window();
    if (!window)
        return;
    // Without an item, or without a status area that shows it, the window could not come back.
    if (!item().exists() || !item().available()) {
        // m_hidden stays false: a minimised window is not in the status area, so sync need not
        // bring it back.
        window->showMinimized();
        return;
    }
    // Only the full-screen bit is cleared; a window that is also maximised keeps that state.
    if (window->windowStates() & Qt::WindowFullScreen)
        window->setWindowStates(window->windowStates() & ~Qt::WindowFullScreen);
    window->hide();
    m_hidden = true;
    TdxLog::line(QStringLiteral("general: window hidden in the status area"));
}

void ShTray::clicked(bool wantsMenu)
{
    if (wantsMenu) {
        if (item().exists()) {
            refreshEntries();
            item().popUpMenu();
        }
        return;
    }
    show();
}

void ShTray::chosen(int entry)
{
    switch (entry) {
    case OpenEntry:
        menuOpen();
        break;
    case SettingsEntry:
        // A disabled entry does nothing, even from a menu that missed the change.
        if (settingsWhyNot().isEmpty())
            menuSettings();
        break;
    case ExitEntry:
        menuExit();
        break;
    default:
        break;
    }
}

void ShTray::menuOpen()
{
    show();
}

void ShTray::menuSettings()
{
    // The settings window comes forward by itself; a main window hidden here stays hidden.
    ShMain::run([self = QPointer<ShTray>(this)] {
        if (self)
            self->openSettings(QStringLiteral("General"), QString());
    });
}

void ShTray::openSettings(const QString &page, const QString &anchor)
{
    if (m_host)
        m_host->openSettings(page, anchor);
}

// With commands set, their quit takes over the whole job. Otherwise a meeting route does not reach
// terminate: a live meeting gets endCard, and one not yet live has the window shown and its close
// diverted to the meeting. Outside a meeting the placement is saved first, then the icon is
// removed and the app ended.
void ShTray::menuExit()
{
    if (m_commands) {
        m_commands->quit();
        return;
    }
    if (m_app.route().isMeeting()) {
        if (m_live.live()) {
            m_live.endCard();
        } else {
            show();
            m_guard.divertCloseToMeeting();
        }
        return;
    }
    m_placement.save();
    removeItem();
    m_guard.terminate();
}
