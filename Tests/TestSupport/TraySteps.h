#pragma once
// The steps the status-area tests share: the setting that adds the item, a main window the
// window guard holds, and the state each test starts from.

#include "AppState.h"
#include "fake/FakeStatusItem.h"
#include "SettingsStore.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWindow>

#include <memory>

namespace TraySteps {

inline void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// An invalid value takes the setting away.
inline void setExitToTray(const QVariant &value)
{
    SettingsStore::shared().set(QStringLiteral("general.exitToTray"),
                                value.isValid() ? std::optional<QJsonValue>(value.toBool()) : std::nullopt);
    settle();
}

inline MeetingJoin join()
{
    MeetingJoin j;
    j.id = MeetingId::parse(QStringLiteral("1234567890"));
    return j;
}

// A shown main window, once the window guard holds it.
inline bool attachMain(std::unique_ptr<QWindow> &main)
{
    main = std::make_unique<QWindow>();
    main->resize(700, 500);
    main->show();
    ShWindowGuard::shared().attach(main.get());
    QWindow *w = main.get();
    return TestEnv::waitFor([w] { return ShWindowGuard::shared().window() == w; });
}

// At home, the setting absent, the item shown and the main window back in its normal state.
inline bool reset(FakeStatusItem *item, QWindow *main)
{
    item->shows = true;
    AppState::shared().setRoute(AppRoute::home());
    setExitToTray(QVariant());
    ShTray::shared().show();
    main->setWindowStates(Qt::WindowNoState);
    return TestEnv::waitFor([main] { return ShWindowGuard::isShown(main); });
}

} // namespace TraySteps
