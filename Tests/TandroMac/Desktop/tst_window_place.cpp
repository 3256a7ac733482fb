// The main window shows itself where it belongs: the root view's window has its place from the
// first moment it is shown, not after a frame at the view's own size and place.
#include "AppState.h"
#include "SettingsStore.h"
#include "ShLive.h"
#include "ShPlacement.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "TestEnv.h"
#include "WindowStates.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <memory>

class TestWindowPlace : public QObject
{
    Q_OBJECT

private slots:
    void shownInPlace_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("where it was left") << true;
        QTest::newRow("first start: centred") << false;
    }

    void cleanup()
    {
        for (const char *key : {"app.winX", "app.winY", "app.winW", "app.winH"})
            SettingsStore::shared().set(QString::fromLatin1(key), std::nullopt);
    }

    void shownInPlace()
    {
        QFETCH(bool, saved);
        SettingsStore &settings = SettingsStore::shared();
        const QRect left(140, 90, 1000, 700);
        if (saved) {
            settings.set(QStringLiteral("app.winX"), QJsonValue(left.x()));
            settings.set(QStringLiteral("app.winY"), QJsonValue(left.y()));
            settings.set(QStringLiteral("app.winW"), QJsonValue(left.width()));
            settings.set(QStringLiteral("app.winH"), QJsonValue(left.height()));
        }
        const QRect want = saved ? left : ShPlacement::centred(QGuiApplication::primaryScreen()->availableGeometry());
        // The view asks for a size of its own, as the root view does.
        QQmlEngine engine;
        QQmlComponent view(&engine);
        view.setData("import QtQuick\nWindow { width: 1280; height: 800; visible: true }", QUrl());
        QVERIFY2(view.isReady(), qPrintable(view.errorString()));

        // Where the window is at the moment it becomes visible, whoever shows it.
        QRect atShow;
        struct Catch : QObject
        {
            QRect *at;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Show && at->isNull())
                    *at = static_cast<QWindow *>(o)->geometry();
                return false;
            }
        } catcher;
        catcher.at = &atShow;
        // Installed on every window as it is made: the filter sees the show before anyone else.
        qApp->installEventFilter(&catcher);
        // A placement and guard of this row's own: each places one window once.
        ShPlacement placement(settings);
        ShWindowGuard guard(AppState::shared(), settings, placement, ShTray::shared(), ShLive::shared(),
                            &WindowStates::shared, nullptr);
        std::unique_ptr<QObject> root(guard.createPlaced(view, engine.rootContext()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(TestEnv::waitFor([&] { return window->isExposed(); }));
        qApp->removeEventFilter(&catcher);
        QCOMPARE(atShow, want);
        QCOMPARE(window->geometry(), want);
    }
};

QTEST_MAIN(TestWindowPlace)
#include "tst_window_place.moc"
