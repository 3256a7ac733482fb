/*
 * Connects the shortcut center to the main window and the navigation rail. install() registers
 * this object as the shell and adds actions that capture it; the tab actions all end in railTab(),
 * which picks a page and navigates to it. A result of false tells the caller that the key was not
 * used here.
 */
#include "ShShortcutActions.h"

#include "AppState.h"
#include "ShHomeModel.h"
#include "ShLive.h"
#include "ShWindowGuard.h"
#include "StShortcutCenter.h"

#include <QGuiApplication>
#include <QWindow>

ShShortcutActions::ShShortcutActions(const AppState &app, ShHomeModel &home, ShWindowGuard &windows, const ShLive &live)
    : m_app(app)
    , m_home(home)
    , m_windows(windows)
    , m_live(live)
{
}

bool ShShortcutActions::inMeeting() const
{
    return m_app.route().isMeeting();
}

QWindow *ShShortcutActions::mainWindow() const
{
    return m_windows.window();
}

bool ShShortcutActions::chatVisible() const
{
    return ShLive::homeUsable() && m_home.page() == ShHomeModel::kChat;
}

void ShShortcutActions::install(StShortcutCenter &center)
{
    using enum TdxShortcuts::Id;
    center.setShell(this);
    center.shellActions[tabNext] = [this](int) {
        return railTab(kNext);
    };
    center.shellActions[tabPrev] = [this](int) {
        return railTab(kPrevious);
    };
    center.shellActions[tabLast] = [this](int) {
        return railTab(kLast);
    };
    center.shellActions[tabN] = [this](int vk) {
        const int position = vk - kFirstDigit;
        // Keys 49 to 56 give positions 0 to 7. The lower bound matters: key 48 would give -1,
        // which railTab() reads as kPrevious.
        return position >= 0 && position < kTabKeys && railTab(position);
    };
    center.shellActions[calendar] = [this](int) {
        if (!ShLive::homeUsable())
            return false;
        m_home.toggleCalendar();
        return true;
    };
}

bool ShShortcutActions::railTab(int which)
{
    if (!ShLive::homeUsable())
        return false;
    // During a meeting the tab keys belong to the main window only.
    QWindow *key = QGuiApplication::focusWindow();
    // With no focused window the key is still accepted.
    if (m_live.live() && key && key != m_windows.window())
        return false;
    ShHomeModel &home = m_home;
    QList<int> ids;
    for (const ShHomeModel::RailPage &page : home.railPages())
        ids.append(page.id);
    const int count = int(ids.size());
    if (count == 0)
        return false;
    // The current page may not be on the rail; then next starts at the first page and previous at
    // the last.
    const qsizetype at = ids.indexOf(home.page());
    const std::optional<int> cur = at >= 0 ? std::optional<int>(int(at)) : std::nullopt;
    // With 4 pages, next from 3 gives (3 + 1) % 4 = 0 and previous from 0 gives (0 + 4 - 1) % 4 =
    // 3; adding count keeps the remainder from going negative.
    int target = 0;
    if (which == kLast)
        target = count - 1;
    else if (which == kNext)
        target = cur ? (*cur + 1) % count : 0;
    else if (which == kPrevious)
        target = cur ? (*cur + count - 1) % count : count - 1;
    else if (which >= 0 && which < count)
        target = which;
    else
        return false;
    home.navTo(ids[target]);
    return true;
}

bool ShShortcutActions::closeKey(const QKeyEvent &event, QWindow *eventWindow)
{
    // The keypad flag is ignored, but any other extra modifier, such as Shift, makes the match
    // fail.
    if (event.key() != Qt::Key_W || (event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    QWindow *window = eventWindow ? eventWindow : QGuiApplication::focusWindow();
    QWindow *main = m_windows.window();
    if (window && window != main)
        return false; // another window closes itself
    // Comes before the null test, so during a meeting the key is diverted even when no window has
    // the focus.
    if (m_app.route().isMeeting())
        return m_windows.divertCloseToMeeting();
    if (!window)
        return false;
    m_windows.closeClicked();
    return true;
}
