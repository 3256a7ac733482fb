#include "ShShortcutActions.h"

#include "AppState.h"
#include "ShHomeModel.h"
#include "ShLive.h"
#include "ShWindowGuard.h"
#include "StShortcutCenter.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

// The main window, the chat page and the close key of the app's shell.
class ActionsShell final : public StShortcutCenter::Shell
{
public:
    bool inMeeting() const override { return AppState::shared().route().isMeeting(); }
    QWindow *mainWindow() const override { return ShWindowGuard::shared().window(); }
    bool chatVisible() const override
    {
        return ShLive::homeUsable() && ShHomeModel::shared().page() == ShHomeModel::kChat;
    }
    bool preKey(const QKeyEvent &event, QWindow *window) override { return ShShortcutActions::closeKey(event, window); }
};

} // namespace

void ShShortcutActions::install()
{
    using enum TdxShortcuts::Id;
    StShortcutCenter &center = StShortcutCenter::shared();
    static ActionsShell shell;
    center.setShell(&shell);
    center.shellActions[tabNext] = [](int) {
        return railTab(kNext);
    };
    center.shellActions[tabPrev] = [](int) {
        return railTab(kPrevious);
    };
    center.shellActions[tabLast] = [](int) {
        return railTab(kLast);
    };
    center.shellActions[tabN] = [](int vk) {
        const int position = vk - kFirstDigit;
        return position >= 0 && position < kTabKeys && railTab(position);
    };
    center.shellActions[calendar] = [](int) {
        if (!ShLive::homeUsable())
            return false;
        ShHomeModel::shared().toggleCalendar();
        return true;
    };
}

bool ShShortcutActions::railTab(int which)
{
    if (!ShLive::homeUsable())
        return false;
    // During a meeting the tab keys belong to the main window only.
    QWindow *key = QGuiApplication::focusWindow();
    if (ShLive::shared().live() && key && key != ShWindowGuard::shared().window())
        return false;
    ShHomeModel &home = ShHomeModel::shared();
    QList<int> ids;
    for (const ShHomeModel::RailPage &page : home.railPages())
        ids.append(page.id);
    const int count = int(ids.size());
    if (count == 0)
        return false;
    const qsizetype at = ids.indexOf(home.page());
    const std::optional<int> cur = at >= 0 ? std::optional<int>(int(at)) : std::nullopt;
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
    if (event.key() != Qt::Key_W || (event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    QWindow *window = eventWindow ? eventWindow : QGuiApplication::focusWindow();
    QWindow *main = ShWindowGuard::shared().window();
    if (window && window != main)
        return false; // another window closes itself
    if (AppState::shared().route().isMeeting())
        return ShWindowGuard::shared().divertCloseToMeeting();
    if (!window)
        return false;
    ShWindowGuard::shared().closeClicked();
    return true;
}
