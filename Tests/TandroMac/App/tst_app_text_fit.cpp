// Every page of the signed-in main window and every page of the settings window, at the windows'
// default sizes, light and dark, against the stand-in's demo academy: no shown text runs past
// the edge that clips it without an ellipsis and no two texts are drawn over each other. Long
// pages are looked at scrolled through, one view at a time. TANDRO_GRAB_DIR keeps a picture of each.
#include "LightDark.h"
#include "DrawnContrast.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShellSignIn.h"
#include "TextFit.h"
#include "UiDriver.h"
#include "XvfbMain.h"

#include "SettingsStore.h"
#include "ShGetStarted.h"
#include "ShHomeModel.h"
#include "ShPlacement.h"
#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "ShellService.h"
#include "StC.h"
#include "StNavModel.h"
#include "StPages.h"
#include "StWindowController.h"
#include "TdxPaths.h"

#include <QFile>

#include <functional>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

namespace {

void flickables(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->inherits("QQuickFlickable") && item->property("contentHeight").toReal() > item->height() + 1)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        flickables(child, out);
}

// A person moves on after a click: the pointer leaves the control, so its tooltip goes.
void pointerAway(QQuickWindow *window)
{
    QTest::mouseMove(window, QPoint(window->width() - 2, window->height() - 2));
}

// Waits until the window shows the same texts in the same places on a few polls in a row:
// loaded and laid out (a grid whose pictures are still arriving moves its labels).
bool settled(QQuickWindow *window)
{
    QStringList last;
    int same = 0;
    return TestEnv::waitFor(
        [&] {
            QStringList now;
            for (const TextFit::Shown &s : TextFit::shownTexts(window))
                now << QStringLiteral("%1 %2,%3 %4")
                           .arg(s.item->property("text").toString())
                           .arg(s.painted.x())
                           .arg(s.painted.y())
                           .arg(s.painted.width());
            same = now == last ? same + 1 : 0;
            last = now;
            if (same < 4)
                QTest::qWait(50);
            return same >= 4;
        },
        15000);
}

// The faults at the top of the window and at each screenful of its scrolled lists and pages.
QStringList scan(QQuickWindow *window, const QString &where)
{
    QStringList out;
    const auto add = [&](const QString &at) {
        for (const QString &f : TextFit::faults(window))
            if (!out.contains(where + at + f))
                out << where + at + f;
    };
    add(QStringLiteral(": "));
    QList<QQuickItem *> lists;
    flickables(window->contentItem(), lists);
    for (QQuickItem *list : std::as_const(lists)) {
        const qreal top = list->property("contentY").toReal();
        const qreal end = list->property("contentHeight").toReal() - list->height();
        for (qreal y = top + list->height() * 0.8; y < end + list->height() * 0.8; y += list->height() * 0.8) {
            list->setProperty("contentY", std::min(y, end));
            settled(window);
            add(QStringLiteral(" (scrolled to %1): ").arg(int(std::min(y, end))));
        }
        list->setProperty("contentY", top);
    }
    return out;
}

} // namespace

class TestAppTextFit : public QObject
{
    Q_OBJECT

    ShellService m_service;
    std::unique_ptr<QQuickView> m_view;
    UiDriver m_ui;

    void setDark(bool dark)
    {
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        ShThemeCenter::shared().refresh();
        QCOMPARE(ShThemeState::dark(), dark);
    }

    bool showShell()
    {
        return showSignedInShell(m_view, {ShPlacement::kDefaultWidth, ShPlacement::kDefaultHeight}, true);
    }

    // Opens each page of the signed-in main window in turn, laid out with the pointer away, and
    // hands it to `look` with its name.
    void eachMainPage(const std::function<void(const QString &)> &look)
    {
        QVERIFY(showShell());
        const QList<QPair<int, QString>> pages = {
            {ShHomeModel::kHome, "home"},           {ShHomeModel::kMeetings, "meetings"},
            {ShHomeModel::kChat, "chat"},           {ShHomeModel::kRecordings, "recordings"},
            {ShHomeModel::kScheduler, "scheduler"}, {ShHomeModel::kContacts, "contacts"},
            {ShHomeModel::kWhiteboards, "whiteboards"}, {ShHomeModel::kTasks, "tasks"}};
        for (const auto &[page, name] : pages) {
            const QString rail = QStringLiteral("railItem-%1").arg(page);
            // A page on the rail is opened from it; the others from the model, as the More menu does.
            if (m_ui.reachable(rail, 3000))
                QVERIFY2(m_ui.click(rail), qPrintable(m_ui.error()));
            else
                ShHomeModel::shared().navTo(page);
            QTRY_COMPARE(ShHomeModel::shared().page(), page);
            pointerAway(m_view.get());
            QVERIFY(settled(m_view.get()));
            look(name);
        }
    }

    // Opens each page of the settings window in turn, laid out with the pointer away, and hands
    // it to `look` with its key.
    void eachSettingsPage(bool dark, const std::function<void(QQuickView *, const QString &)> &look)
    {
        QQuickView *window = nullptr;
        openSettingsIn(dark, window);
        if (!window)
            return;
        // Without a window manager the window adds the title strip it draws itself.
        const int strip = StWindowController::shared().framed() ? 0 : StWindowController::kStripHeight;
        QCOMPARE(window->size(), QSize(StC::kWindowWidth, StC::kWindowHeight + strip));
        for (int i = 0; i < StPages::Count; ++i) {
            const QString nav = QStringLiteral("nav:") + StNavModel::shared().pageName(i);
            QVERIFY2(m_ui.click(nav), qPrintable(m_ui.error()));
            QTRY_COMPARE(StNavModel::shared().page(), i);
            pointerAway(window);
            QVERIFY(settled(window));
            look(window, StPages::keys().at(i));
        }
    }

    // The settings window on its first page, in the look asked for; `window` stays null on failure.
    void openSettingsIn(bool dark, QQuickView *&window)
    {
        setDark(dark);
        QTRY_COMPARE(StC::shared().isDark(), dark);
        StWindowController::shared().open(StPages::all().constFirst().name);
        QTRY_VERIFY((window = StWindowController::shared().window()) && window->isExposed());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(ownerSignsInAtLaunch(m_service));
    }

    void cleanup()
    {
        StWindowController::shared().close();
        m_view.reset();
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
    }

    // The look itself, on small scenes whose faults are known.
    void theLookFindsWhatAPersonCannotRead_data()
    {
        QTest::addColumn<QByteArray>("scene");
        QTest::addColumn<int>("faults");
        const QByteArray box = "Item { width: 300; height: 100; clip: true; ";
        QTest::newRow("fits") << box + "Text { text: 'Short' } }" << 0;
        QTest::newRow("runs past the clipping edge")
            << box + "Text { x: 200; width: 90; text: 'A label far too long for its box' } }" << 1;
        QTest::newRow("cut with an ellipsis") << box + "Text { width: 90; elide: Text.ElideRight; text: 'A label far too long' } }"
                                              << 0;
        QTest::newRow("wrapped") << box + "Text { width: 90; wrapMode: Text.Wrap; text: 'A label far too long' } }" << 0;
        QTest::newRow("drawn over another")
            << box + "Text { text: 'Where you are logged in' } Text { x: 40; text: 'Active now' } }" << 1;
        QTest::newRow("side by side") << box + "Row { spacing: 8; Text { text: 'Left' } Text { text: 'Right' } } }" << 0;
        QTest::newRow("lower lines clipped by a card")
            << QByteArray("Item { width: 300; height: 100; Rectangle { width: 120; height: 20; clip: true; Text { "
                          "width: 120; wrapMode: Text.Wrap; text: 'Year 9 Physics: Forces and Motion' } } }")
            << 1;
        QTest::newRow("scrolled out of view") << box + "Text { y: 150; text: 'Below' } Text { y: 150; text: 'Below' } }" << 0;
    }
    void theLookFindsWhatAPersonCannotRead()
    {
        QFETCH(QByteArray, scene);
        QFETCH(int, faults);
        QQuickView view;
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\n" + scene, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root.get());
        view.resize(300, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QStringList found = TextFit::faults(&view);
        QVERIFY2(found.size() == faults, qPrintable(found.join(u'\n')));
        root.release();
    }

    void mainWindowPages_data()
    {
        lightAndDarkRows();
    }
    void mainWindowPages()
    {
        QFETCH(bool, dark);
        setDark(dark);
        QStringList faults;
        eachMainPage([&](const QString &name) {
            faults << scan(m_view.get(), name);
            QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("page-%1-%2").arg(name, dark ? "dark" : "light")));
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every text of every page reads on what it is drawn over, in both looks.
    void mainWindowTextsRead_data() { lightAndDarkRows(); }
    void mainWindowTextsRead()
    {
        QFETCH(bool, dark);
        setDark(dark);
        QStringList faults;
        eachMainPage([&](const QString &name) {
            for (const QString &f : DrawnContrast::faults(m_view.get()))
                faults << name + QStringLiteral(": ") + f;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The assistant docked beside Home narrows the page: the Get started card in its corner and
    // the agenda beside the tiles must both stay whole.
    void homeWithTheAssistantDocked()
    {
        setDark(false);
        QFile::remove(TdxPaths::appFile(QStringLiteral("home.json")));
        ShGetStarted::shared().reload();
        QVERIFY(showShell());
        QVERIFY2(m_ui.click(QStringLiteral("assistant")), qPrintable(m_ui.error()));
        QVERIFY2(m_ui.reachable(QStringLiteral("getStartedClass")), qPrintable(m_ui.error()));
        // Reachable: wholly shown, and no step of the card lies over it to take the click.
        QVERIFY2(m_ui.reachable(QStringLiteral("agendaRecordings")), qPrintable(m_ui.error()));
        pointerAway(m_view.get());
        QVERIFY(settled(m_view.get()));
        const QStringList faults = scan(m_view.get(), QStringLiteral("home with the assistant"));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("page-home-assistant")));
        QVERIFY2(m_ui.click(QStringLiteral("assistant")), qPrintable(m_ui.error()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The teacher's Home: the demo's class running on another device, and the teacher's agenda.
    void aTeachersHome()
    {
        QVERIFY(
            shellSignsIn(m_service, QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026")));
        QTRY_COMPARE(ShHomeModel::shared().meOrgRole(), QStringLiteral("TEACHER"));
        setDark(false);
        QVERIFY(showShell());
        QVERIFY(settled(m_view.get()));
        const QStringList faults = scan(m_view.get(), QStringLiteral("teacher home"));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("page-home-teacher")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A student plans no classes: the first step of Get started joins one instead, and is done
    // once they go to join it.
    void aStudentsFirstStepJoinsAClass()
    {
        QVERIFY(
            shellSignsIn(m_service, QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026")));
        QTRY_COMPARE(ShHomeModel::shared().meOrgRole(), QStringLiteral("STUDENT"));
        // Progress is kept per installation: the owner's classes above already counted.
        QFile::remove(TdxPaths::appFile(QStringLiteral("home.json")));
        ShGetStarted::shared().reload();
        QVERIFY(!(ShGetStarted::shared().done() & ShGetStarted::ClassStep));
        QVERIFY(showShell());
        QQuickItem *step = m_ui.reachable(QStringLiteral("getStartedClass"));
        QVERIFY2(step, qPrintable(m_ui.error()));
        QCOMPARE(step->property("title").toString(), QStringLiteral("Join your first class"));
        QVERIFY2(m_ui.click(step), qPrintable(m_ui.error()));
        QTRY_VERIFY(ShHomeModel::shared().joinOpen());
        QVERIFY(ShGetStarted::shared().done() & ShGetStarted::ClassStep);
        QStringList faults = scan(m_view.get(), QStringLiteral("student home"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        ShHomeModel::shared().closeJoin();
    }

    void settingsPages_data() { mainWindowPages_data(); }
    void settingsPages()
    {
        QFETCH(bool, dark);
        QStringList faults;
        eachSettingsPage(dark, [&](QQuickView *window, const QString &key) {
            faults << scan(window, key);
            QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("settings-%1-%2").arg(key, dark ? "dark" : "light")));
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every text of every settings page reads on what it is drawn over, in both looks.
    void settingsWindowTextsRead_data() { lightAndDarkRows(); }
    void settingsWindowTextsRead()
    {
        QFETCH(bool, dark);
        QStringList faults;
        eachSettingsPage(dark, [&](QQuickView *window, const QString &key) {
            for (const QString &f : DrawnContrast::faults(window))
                faults << key + QStringLiteral(": ") + f;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // My account's texts read on what they are drawn over, whatever colour each is drawn in (a
    // theme role or the page's own), in both looks.
    void accountTextsRead_data() { mainWindowPages_data(); }
    void accountTextsRead()
    {
        QFETCH(bool, dark);
        QQuickView *window = nullptr;
        openSettingsIn(dark, window);
        if (!window)
            return;
        QVERIFY2(m_ui.click(QStringLiteral("nav:") + StNavModel::shared().pageName(StPages::Account)),
                 qPrintable(m_ui.error()));
        QTRY_COMPARE(StNavModel::shared().page(), int(StPages::Account));
        QVERIFY2(m_ui.reachable(QStringLiteral("signOut")), qPrintable(m_ui.error()));
        pointerAway(window);
        QVERIFY(settled(window));
        const QStringList faults = DrawnContrast::faults(window);
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("settings-account-contrast-%1").arg(dark ? "dark" : "light")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Settings' pages read in both looks, their tiles' names over the pictures too.
    void settingsTextsRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("page");
        for (const bool dark : {false, true}) {
            const char *look = dark ? "dark" : "light";
            QTest::addRow("video, %s", look) << dark << int(StPages::Video);
            QTest::addRow("general, %s", look) << dark << int(StPages::General);
            QTest::addRow("audio, %s", look) << dark << int(StPages::Audio);
        }
    }
    void settingsTextsRead()
    {
        QFETCH(bool, dark);
        QFETCH(int, page);
        QQuickView *window = nullptr;
        openSettingsIn(dark, window);
        if (!window)
            return;
        QVERIFY2(m_ui.click(QStringLiteral("nav:") + StNavModel::shared().pageName(StPages::Page(page))),
                 qPrintable(m_ui.error()));
        QTRY_COMPARE(StNavModel::shared().page(), page);
        pointerAway(window);
        QVERIFY(settled(window));
        const QStringList faults = DrawnContrast::faults(window);
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("settings-%1-contrast-%2").arg(page).arg(dark ? "dark" : "light")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppTextFit>(argc, argv);
}
#include "tst_app_text_fit.moc"
