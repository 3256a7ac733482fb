/*
 * Loads QML from the app's own modules into windows and reads colours, widths and positions back
 * from the live items. The tests share two process-wide states: the theme in ShThemeState and the
 * warnings gathered by QmlWarnings. Each test sets the theme before it builds its window, then
 * checks what is drawn, and last requires that no QML warning was collected. The menu bar test
 * keeps one window through two theme switches, while the card test builds a fresh view for each
 * row.
 */
#include "Contrast.h"
#include "LightDark.h"
#include "QmlWarnings.h"
#include "QmlWindow.h"
#include "QuickFind.h"
#include "ShMenuLook.h"
#include "ShThemeState.h"
#include "SignedInUser.h"
#include "TestEnv.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

// Light and dark as the app draws them: the menu bar follows a switch while running, and the
// security card's texts stay inside it.
class TestAppLook : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and data row, so the capture is in place before
    // any QML loads.
    void init() { QmlWarnings::install(); }

    void cleanup()
    {
        // Runs after a failed check too, so a test that stopped in dark does not hand dark to the
        // next one.
        ShThemeState::set(false, 0);
        QmlWarnings::uninstall();
    }

    void menuBarFollowsALiveSwitch()
    {
        annSignedInAtHome();
        ShThemeState::set(false, 0);
        QmlWindow qml("import QtQuick\nimport QtQuick.Controls\nimport Tandro.Shell\n"
                      "ApplicationWindow { width: 900; height: 300; menuBar: ShMenuBar {} }",
                      QStringLiteral("menubar.qml"));
        QVERIFY2(qml.window(), qPrintable(qml.errorString()));
        QVERIFY(qml.show());
        QQuickWindow *window = qml.window();
        auto *fill = window->findChild<QQuickItem *>(QStringLiteral("menuBarFill"));
        QVERIFY(fill);
        // Kept from before the switch, as the reference for both the change to dark and the way
        // back.
        const QColor light = fill->property("color").value<QColor>();
        QCOMPARE(light, ShMenuLook::bar());

        ShThemeState::set(true, 0);
        // Both sides are read again on each try, which gives the binding time to follow.
        QTRY_COMPARE(fill->property("color").value<QColor>(), ShMenuLook::bar());
        // Without this, a fill and a ShMenuLook::bar() that both ignored the theme would still
        // compare equal.
        QVERIFY(fill->property("color").value<QColor>() != light);
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("app-menubar-dark")));
        ShThemeState::set(false, 0);
        QTRY_COMPARE(fill->property("color").value<QColor>(), light);
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
    }

    // The security card's heading and code stay inside the card.
    void securityCardFits_data()
    {
        lightAndDarkRows();
    }

    void securityCardFits()
    {
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties are applied while the root object is created, so they must be set
        // before the source.
        view.setInitialProperties({{QStringLiteral("verified"), true},
                                   {QStringLiteral("toggleShow"), true},
                                   {QStringLiteral("e2eeWanted"), true},
                                   {QStringLiteral("e2eeRunning"), true},
                                   {QStringLiteral("e2eeLock"), 1},
                                   {QStringLiteral("e2eeCode"), QStringLiteral("8808 8808 8808 8808")}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/MeetingStage/qml/MtSecurityCard.qml")));
        // rootObject() is null after a failed load, so this check comes before its size is read.
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(view.rootObject()->width(), view.rootObject()->height());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("app-security-card-") + (dark ? "dark" : "light")));
        const qreal cardRight = view.rootObject()->width();
        for (const char *name : {"securityTitle", "securityCode"}) {
            QQuickItem *text = findItem(view.rootObject(), QString::fromLatin1(name));
            QVERIFY2(text, name);
            // contentWidth is the width of the text itself, which can be larger than the item that
            // holds it.
            const qreal used = text->property("contentWidth").toReal();
            const QPointF left = text->mapToItem(view.rootObject(), QPointF(0, 0));
            QVERIFY2(used > 0, name);
            QVERIFY2(used <= text->width() + 0.5, qPrintable(QStringLiteral("%1 %2 > %3").arg(name).arg(used).arg(text->width())));
            // Keeps 12 pixels free at the right: in a card 300 wide, text starting at 16 and 200
            // wide ends at 216, within the limit of 288.
            QVERIFY2(left.x() + used <= cardRight - 12, qPrintable(QStringLiteral("%1 ends at %2").arg(name).arg(left.x() + used)));
        }
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestAppLook)
#include "tst_app_look.moc"
