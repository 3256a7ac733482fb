// The join screens load in light and dark without a QML warning and act on the session: the
// card's menus, the passcode card's errors and its way out, the failed screen. With
// TANDRO_GRAB_DIR set each screen is saved there as a picture.
#include "MeetingWorld.h"
#include "MeetingSample.h"
#include "MtVideoFx.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "TestEnv.h"

#include "MtMode.h"
#include "MtPrejoin.h"

#include "AppState.h"
#include "Appearance.h"
#include "SettingsStore.h"
#include "fake/FakeAppearance.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tandro_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ShellKitPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_DesktopPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_MeetingPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_Meeting_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_MeetingStagePlugin)

using Kind = MtPhase::Kind;

namespace {

// A reference to the collector's own list, not a copy: what show() appends here and what the
// collector gathers are checked together.
QStringList &g_warnings = QmlWarnings::collected();

// Each screen as the meeting window places it: the room background, the screen centred (the
// card and the waiting room fill it).
QByteArray harness(const QString &screen)
{
    // The session and prejoin properties are required, so creation fails unless show() passes
    // both. The text put in for %1 becomes the first child of the window's content item, which is
    // how the tests reach the view with childItems().value(0).
    return QStringLiteral(R"(
import QtQuick
import QtQuick.Window
import Tandro.Meeting
import Tandro.Meeting.Join
Window {
    id: win
    required property MeetingSession session
    required property MtPrejoin prejoin
    width: 900
    height: 700
    visible: true
    color: "#0B0B0D"
    %1
}
)")
        .arg(screen)
        .toUtf8();
}

// Maps a screen name to the QML that harness() wraps. The names also become the row names of
// load(), and a name that is not in the map yields an empty snippet and so a bare window.
const QMap<QString, QString> &screens()
{
    // The two prejoin entries hold the same QML; load() makes them differ by the session state it
    // prepares. The failed entry brings its own long message for a session whose failText is
    // empty, so the view is also laid out with text of several lines' length.
    static const QMap<QString, QString> map{
        {QStringLiteral("prejoin"),
         QStringLiteral("MtPrejoinView { anchors.fill: parent; session: win.session; prejoin: win.prejoin }")},
        {QStringLiteral("prejoin-name"),
         QStringLiteral("MtPrejoinView { anchors.fill: parent; session: win.session; prejoin: win.prejoin }")},
        {QStringLiteral("waiting"),
         QStringLiteral("MtWaitRoomView { anchors.fill: parent; session: win.session; prejoin: win.prejoin }")},
        {QStringLiteral("joining"),
         QStringLiteral("MtJoiningView { anchors.centerIn: parent; cancel: function() { win.session.cancelJoin() } }")},
        {QStringLiteral("passcode"),
         QStringLiteral("Rectangle { anchors.fill: parent; color: '#1A000000'\n"
                        " MtPasscodeView { objectName: 'passView'; anchors.centerIn: parent; session: win.session } }")},
        {QStringLiteral("failed"),
         QStringLiteral("MtFailedView { anchors.centerIn: parent; message: win.session.cards.failText.length ? "
                        "win.session.cards.failText : 'Could not join \u2014 check the ID and passcode. The service "
                        "answered that this meeting has ended, so there is nothing to join any more.'; "
                        "done: function() { win.session.goHome() } }")},
    };
    return map;
}

// The visible menu row or header with this title.
QQuickItem *findTitled(QQuickItem *item, const QString &title)
{
    // Depth-first search that tests an item before its children and returns the first match in
    // child order.
    if (!item)
        return nullptr;
    // isVisible() is also false when an ancestor is hidden, so rows of a closed menu are not
    // found. An item without a title property gives an empty string here, so the title searched
    // for must not be empty.
    if (item->isVisible() && item->property("title").toString() == title)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findTitled(child, title))
            return found;
    }
    // Null is a useful answer: cameraMenuChecks() uses it to prove that a row is absent.
    return nullptr;
}

} // namespace

class TstMeetingJoinViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> w;
    // Not owned here. It stays the same object for the whole run, so its dark value carries over
    // from one test to the next.
    FakeAppearance *m_appearance = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine so that it is destroyed before it; QML objects must not outlive
    // their engine.
    std::unique_ptr<QQuickWindow> m_window;

    // Builds the window for one screen and returns it, still owned by m_window, or null when the
    // QML does not compile or create. The reason for a null is then in g_warnings, which load()
    // prints.
    QQuickWindow *show(const QString &screen, MeetingSession &session)
    {
        m_engine = std::make_unique<QQmlEngine>();
        // The QML modules are compiled into the resources under this path.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_engine.get());
        // The text has no file of its own, so the URL serves as its base address and as its name
        // in error messages.
        component.setData(harness(screens().value(screen)), QUrl(QStringLiteral("qrc:/harness.qml")));
        if (!component.isReady()) {
            g_warnings.append(component.errorString());
            return nullptr;
        }
        // Required properties have to be present during creation; setting them on the finished
        // object would be too late.
        QObject *made = component.createWithInitialProperties(
            {{QStringLiteral("session"), QVariant::fromValue(&session)},
             {QStringLiteral("prejoin"), QVariant::fromValue(session.prejoin())}});
        if (!made) {
            g_warnings.append(component.errorString());
            return nullptr;
        }
        // The harness root is a Window, so the cast yields a window, and m_window takes ownership
        // of it.
        m_window.reset(qobject_cast<QQuickWindow *>(made));
        // Simulated keys reach the focused item only in an active window. A window that stays
        // inactive is recorded as a warning and still returned, so a test that checks the list
        // fails with that reason.
        m_window->requestActivate();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            g_warnings.append(QStringLiteral("the window did not become active"));
        return m_window.get();
    }

    QQuickItem *item(const char *name) const
    {
        return findItem(m_window->contentItem(), QString::fromLatin1(name));
    }

    // Makes a session without starting it, so a test can still prepare things before start(). An
    // empty name gives a guest who must type one. The caller owns the result, and as a local of
    // the test it is gone before cleanup() drops the world.
    std::unique_ptr<MeetingSession> session(bool host, bool cam, const QString &code = kOpenMeeting,
                                            const QString &name = QStringLiteral("Ada Lovelace"))
    {
        MeetingJoin join;
        join.id = MeetingId::parse(code);
        join.title = QStringLiteral("Year 9 Physics: Forces and Motion");
        join.displayName = name;
        join.asHost = host;
        join.micOn = true;
        join.camOn = cam;
        return w->sessionOf(join);
    }

    // Sends one key click per character to the window, where the focused item receives it. Only
    // Latin-1 text works, since toLatin1() turns other characters into 0.
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
    }

    // Stores the colour mode instead of touching the fake desktop, so the choice holds whatever
    // the desktop reports. cleanup() removes the key again.
    void setDark(bool dark)
    {
        SettingsStore::shared().set(QStringLiteral("general.colorMode"),
                                    QJsonValue(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }

private slots:
    void initTestCase() { m_appearance = TestEnv::installFake<FakeAppearance>(); }

    void init()
    {
        w = std::make_unique<MeetingWorld>();
        // A failed check in init() makes Qt Test skip the test function, so no test runs without a
        // started world.
        QVERIFY(w->start());
        MeetingWorld::signOut();
        SettingsStore::shared().set(QStringLiteral("showPreview"), QJsonValue(true));
        // The tests with an unnamed guest expect the name field to start empty, which a name
        // stored earlier could spoil.
        SettingsStore::shared().remove(QStringLiteral("join.guestName"));
        // Start on a meeting route. Otherwise the later checks that the route is no longer a
        // meeting would pass without the screen having done anything.
        AppState::shared().setRoute(AppRoute::meeting(MeetingJoin{}));
        QmlWarnings::install();
    }

    void cleanup()
    {
        // The window goes first, then the engine its objects belong to, and the world last, after
        // the screens that showed its sessions.
        m_window.reset();
        m_engine.reset();
        QmlWarnings::uninstall();
        w.reset();
        SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
    }

    void mode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        // In the first four rows the desktop is the opposite of the expected result, so a mode
        // that wrongly followed the desktop would fail. Only the exact words "dark" and "system"
        // can give dark; a missing or unknown value gives light.
        QTest::newRow("nothing stored") << QString() << true << false;
        QTest::newRow("light") << "light" << true << false;
        QTest::newRow("dark") << "dark" << false << true;
        QTest::newRow("Dark is not a mode") << "Dark" << true << false;
        QTest::newRow("system, dark desktop") << "system" << true << true;
        QTest::newRow("system, light desktop") << "system" << false << false;
    }

    void mode()
    {
        QFETCH(QString, mode);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        // The rule is checked twice, first as a plain function and then through the stored setting
        // and the fake desktop.
        QCOMPARE(MtMode::darkFor(mode, systemDark), dark);
        // The empty string stands for a missing key, so the key is removed instead of being stored
        // empty.
        if (mode.isEmpty())
            SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
        else
            SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(mode));
        // Written directly, without a change notice, which is enough because the MtMode below is
        // made afterwards.
        m_appearance->dark = systemDark;
        const MtMode look(SettingsStore::shared(), &Appearance::shared, nullptr);
        QCOMPARE(look.isDark(), dark);
        // The first colour is for light and the second for dark: 0xF7F7FA is 247, 247, 250 and
        // 0x1A1A1A is 26, 26, 26.
        QCOMPARE(look.pick(0xF7F7FA, 0x1A1A1A), dark ? QColor(26, 26, 26) : QColor(247, 247, 250));
    }

    // The join screens redraw when the desktop switches while they follow it.
    void modeFollowsTheDesktop()
    {
        // Stored before the MtMode and the spy exist, so this write is not counted among the
        // changes below.
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(QStringLiteral("system")));
        MtMode mode(SettingsStore::shared(), &Appearance::shared, nullptr);
        QSignalSpy changed(&mode, &MtMode::changed);
        m_appearance->change(true);
        QVERIFY(mode.isDark());
        QVERIFY(!changed.isEmpty());
        m_appearance->change(false);
        QVERIFY(!mode.isDark());
        // One signal for each switch, to dark and back to light. A second signal for the same
        // switch would make the screens redraw for nothing and fails here.
        QCOMPARE(changed.size(), 2);
    }

    void load_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("dark");
        // Two rows for each screen, named like "failed-light" and "failed-dark". QMap sorts its
        // keys, so the rows run in alphabetical order.
        for (const QString &screen : screens().keys()) {
            QTest::newRow(qPrintable(screen + QStringLiteral("-light"))) << screen << false;
            QTest::newRow(qPrintable(screen + QStringLiteral("-dark"))) << screen << true;
        }
    }

    void load()
    {
        QFETCH(QString, screen);
        QFETCH(bool, dark);
        setDark(dark);
        const bool waiting = screen == QLatin1String("waiting");
        const bool named = screen == QLatin1String("prejoin-name");
        // The waiting screen gets a ready-made sample in that phase; the others get a guest
        // session with the camera on.
        auto s = waiting ? MeetingSample::make(QStringLiteral("waiting"), appHubs())
                         : session(false, true, kOpenMeeting, named ? QString() : QStringLiteral("Ada Lovelace"));
        // Only the prejoin screens start their session. The joining, passcode and failed views are
        // drawn from a session that has not begun to join.
        if (screen.startsWith(QLatin1String("prejoin")))
            s->start();
        if (named) {
            // A guest who must give a name, camera off: the avatar shows the typed name.
            s->prejoin()->pjToggleCam();
            s->prejoin()->setPjName(QStringLiteral("Grace Hopper"));
        }
        QVERIFY2(show(screen, *s), qPrintable(g_warnings.join(u'\n')));
        // Gives bindings and delayed work time to run, so that the warnings they cause are in the
        // list before it is checked.
        QTest::qWait(150);
        // The row name doubles as the name of the picture.
        QVERIFY(QmlWarnings::grabIfAsked(m_window.get(), QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void menusLoad_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("dark");
        QTest::newRow("audio-menu-light") << false << false;
        QTest::newRow("audio-menu-dark") << false << true;
        QTest::newRow("camera-menu-light") << true << false;
        QTest::newRow("camera-menu-dark") << true << true;
    }

    // The menus open under their dropdowns; the effect and settings entries say why they do
    // nothing in this build.
    void menusLoad()
    {
        QFETCH(bool, camera);
        QFETCH(bool, dark);
        setDark(dark);
        auto s = session(false, true);
        s->start();
        QVERIFY(show(QStringLiteral("prejoin"), *s));
        QQuickItem *view = m_window->contentItem()->childItems().value(0);
        QVERIFY(view);
        // Opens the menu through the view's property, without a click, so the pointer plays no
        // part in the picture.
        view->setProperty(camera ? "camMenu" : "micMenu", true);
        QTest::qWait(150);
        QVERIFY(QmlWarnings::grabIfAsked(m_window.get(), QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        // Opening the other menu closes this one.
        view->setProperty(camera ? "micMenu" : "camMenu", true);
        // Emits the dropdown's signal directly. In a camera row camMenu is open, micDropdown is
        // clicked, and camMenu must then be false; the audio rows are the mirror image.
        QMetaObject::invokeMethod(item(camera ? "micDropdown" : "camDropdown"), "clicked");
        QVERIFY(!view->property(camera ? "camMenu" : "micMenu").toBool());
    }

    // Qt Test runs only slots without parameters, so this helper is not taken for a test. QVERIFY
    // returns from the helper alone: a null target marks the test as failed, but the caller
    // carries on.
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        // The centre in window coordinates: an item of 100 by 40 at 10, 20 is clicked at 60, 40.
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at.toPoint());
        // Lets a menu open or close before the caller looks for its rows.
        QTest::qWait(30);
    }

    // Finds a row only while its menu is open, and gives null otherwise.
    QQuickItem *row(const QString &title) const { return findTitled(m_window->contentItem(), title); }

    void audioMenuPicks()
    {
        auto s = session(false, true);
        s->start();
        QVERIFY(show(QStringLiteral("prejoin"), *s));
        QQuickItem *view = m_window->contentItem()->childItems().value(0);
        MtPrejoin *p = s->prejoin();
        click(item("micDropdown"));
        QVERIFY(view->property("micMenu").toBool());
        // With no microphone chosen the system entry carries the check mark; an empty micId()
        // stands for the same choice below.
        QVERIFY(row(QStringLiteral("Same as system"))->property("checked").toBool());
        click(row(QStringLiteral("Desk Microphone")));
        QCOMPARE(p->devices()->micId(), QStringLiteral("mic-1"));
        QVERIFY(!view->property("micMenu").toBool());
        QCOMPARE(item("micDropdown")->property("label").toString(), QStringLiteral("Desk Microphone"));
        // "Same as system" again still picks and closes.
        click(item("micDropdown"));
        QVERIFY(row(QStringLiteral("Desk Microphone"))->property("checked").toBool());
        click(row(QStringLiteral("Same as system")));
        QCOMPARE(p->devices()->micId(), QString());
        QVERIFY(!view->property("micMenu").toBool());
        // The settings entry cannot act in this build: it says why and the menu stays.
        click(item("micDropdown"));
        QQuickItem *settingsRow = row(QStringLiteral("Audio settings"));
        QVERIFY(!settingsRow->property("active").toBool());
        QVERIFY(!settingsRow->property("tip").toString().isEmpty());
        click(settingsRow);
        QVERIFY(view->property("micMenu").toBool());
        // Clicking the same dropdown closes its menu.
        click(item("micDropdown"));
        QVERIFY(!view->property("micMenu").toBool());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void cameraMenuChecks_data()
    {
        // The second row stores an id that no camera has: the menu then checks no camera instead
        // of falling back to the first. In the last row firstChecked is not read.
        QTest::addColumn<QString>("camId");
        QTest::addColumn<bool>("noCameras");
        QTest::addColumn<bool>("firstChecked");
        QTest::newRow("none chosen: the first camera") << QString() << false << true;
        QTest::newRow("the chosen camera is gone") << QStringLiteral("gone") << false << false;
        QTest::newRow("no camera attached") << QString() << true << false;
    }

    void cameraMenuChecks()
    {
        QFETCH(QString, camId);
        QFETCH(bool, noCameras);
        QFETCH(bool, firstChecked);
        // The list is changed before the session is made, so the prejoin card starts with two
        // cameras, or with none once it is cleared.
        w->devices.cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("Doc Camera")});
        if (noCameras)
            w->devices.cameraList.clear();
        SettingsStore::shared().set(QStringLiteral("camera"), QJsonValue(camId));
        auto s = session(false, true);
        s->start();
        QVERIFY(show(QStringLiteral("prejoin"), *s));
        QQuickItem *view = m_window->contentItem()->childItems().value(0);
        click(item("camDropdown"));
        QVERIFY(view->property("camMenu").toBool());
        // Tests both directions: the notice must be there without cameras and must be missing with
        // them.
        QCOMPARE(row(QStringLiteral("No camera found")) != nullptr, noCameras);
        if (!noCameras) {
            QCOMPARE(row(QStringLiteral("Desk Camera"))->property("checked").toBool(), firstChecked);
            QVERIFY(!row(QStringLiteral("Doc Camera"))->property("checked").toBool());
        }
        // Background blur switches on from the menu, which stays open.
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        QQuickItem *blur = row(QStringLiteral("Blur my background"));
        QVERIFY(blur->property("active").toBool());
        QVERIFY(!blur->property("checked").toBool());
        click(blur);
        QVERIFY(view->property("camMenu").toBool());
        // The row is looked up again and polled, because the check mark may follow the click with
        // a delay. The stored value and the shared video effects must both read 1 by then.
        QTRY_VERIFY(row(QStringLiteral("Blur my background"))->property("checked").toBool());
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("bgMode"), 0), 1);
        QCOMPARE(MtVideoFx::shared().prefs().bgMode, 1);
        // Back to unset, so the next row starts with the blur off.
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        if (!noCameras) {
            click(row(QStringLiteral("Doc Camera")));
            // Unlike the blur entry, picking a camera closes the menu.
            QCOMPARE(s->prejoin()->devices()->camId(), QStringLiteral("cam-2"));
            QVERIFY(!view->property("camMenu").toBool());
        }
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        // init() does not reset this key, so it is removed here for the tests that follow.
        SettingsStore::shared().remove(QStringLiteral("camera"));
    }

    void shotPreview_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("phase");
        // The phase travels as an int, so the enum needs no registration as a test data type.
        QTest::newRow("prejoin") << "prejoin" << int(Kind::Prejoin);
        QTest::newRow("waiting") << "waiting" << int(Kind::Waiting);
        QTest::newRow("meetingchat") << "meetingchat" << int(Kind::Room);
    }

    // The sample is made for the declared kind, never for the default one.
    void shotPreview()
    {
        QFETCH(QString, kind);
        QFETCH(int, phase);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The kind is written into the QML text, so it is part of the object's creation and not
        // set on a finished one.
        component.setData("import Tandro.Meeting.Join\nMtShotPreview { kind: '" + kind.toUtf8() + "' }",
                          QUrl(QStringLiteral("qrc:/shot.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Declared after the engine and the component, so it is destroyed before both.
        std::unique_ptr<QObject> shot(component.create());
        QVERIFY(shot);
        auto *s = qvariant_cast<MeetingSession *>(shot->property("session"));
        QVERIFY(s);
        QCOMPARE(int(s->mtPhase().kind), phase);
        QVERIFY(s->isSample());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Return joins only while Join is enabled; Escape closes the card, also while the join is out.
    void cardKeys()
    {
        auto s = session(false, true, kOpenMeeting, QString());
        s->start();
        QVERIFY(show(QStringLiteral("prejoin"), *s));
        MtPrejoin *p = s->prejoin();
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // Checked at once, without polling: Return must not even begin a join.
        QVERIFY(!p->pjBusy()); // no name yet
        item("nameField")->forceActiveFocus();
        typeText(QStringLiteral("Ada"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(p->pjBusy());
        QCOMPARE(s->joinName(), QStringLiteral("Ada"));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        // Leaving is marked within the key press, while the route changes later and has to be
        // polled. The last phase check makes sure that the join still under way did not put the
        // session in the room.
        QVERIFY(s->leaving());
        QTRY_VERIFY(!AppState::shared().route().isMeeting());
        QVERIFY(!inPhase(*s, Kind::Room));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void nameFieldCuts()
    {
        auto s = session(false, true, kOpenMeeting, QString());
        s->start();
        QVERIFY(show(QStringLiteral("prejoin"), *s));
        QQuickItem *field = item("nameField");
        QVERIFY(field && field->isVisible());
        QVERIFY(!item("joinButton")->isEnabled());
        field->forceActiveFocus();
        // Ten characters too many: the first 60 are kept and the rest are dropped, in the
        // session's name and in the field alike.
        typeText(QString(70, u'z'));
        QCOMPARE(s->prejoin()->pjName(), QString(60, u'z'));
        QCOMPARE(field->property("text").toString(), QString(60, u'z'));
        QVERIFY(item("joinButton")->isEnabled());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void passcode()
    {
        auto s = session(false, false, kPassMeeting);
        s->start();
        // The service decides that a passcode is needed, so the phase arrives some time after
        // start(), and the card is shown only then.
        QTRY_VERIFY(inPhase(*s, Kind::Passcode));
        QVERIFY(s->cards()->passError().isEmpty());
        QVERIFY(show(QStringLiteral("passcode"), *s));
        QQuickItem *error = item("passError");
        QVERIFY(error);
        // The error's visibility is judged by its parent item, which is hidden as long as there is
        // no error.
        QVERIFY(!error->parentItem()->isVisible());
        // Blank does nothing.
        typeText(QStringLiteral("   "));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(inPhase(*s, Kind::Passcode));
        // A wrong passcode keeps the card with the error; the field is empty again.
        typeText(QStringLiteral("wrong-one"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // The field is cleared as the passcode is sent, before the answer comes, hence no polling
        // here; the error below needs the answer.
        QCOMPARE(item("passField")->property("text").toString(), QString());
        QTRY_COMPARE(s->cards()->passError(), QStringLiteral("Incorrect Meeting ID or passcode. Please try again."));
        QVERIFY(inPhase(*s, Kind::Passcode));
        QTest::qWait(50);
        QVERIFY(error->parentItem()->isVisible());
        QCOMPARE(error->property("text").toString(), s->cards()->passError());
        // This test has no data rows, so the picture is named by hand.
        QVERIFY(QmlWarnings::grabIfAsked(m_window.get(), QStringLiteral("passcode-error")));
        // Escape cancels the join and goes home.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(s->leaving());
        QTRY_VERIFY(!AppState::shared().route().isMeeting());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void passcodeJoins()
    {
        auto s = session(false, false, kPassMeeting);
        s->start();
        QTRY_VERIFY(inPhase(*s, Kind::Passcode));
        QVERIFY(show(QStringLiteral("passcode"), *s));
        // The blanks around the passcode must be ignored, or the join would be refused and the
        // room never reached.
        typeText(QStringLiteral(" ") + kPasscode + QStringLiteral(" "));
        QMetaObject::invokeMethod(item("passJoin"), "clicked");
        QTRY_VERIFY(inPhase(*s, Kind::Room));
    }

    void failedOk()
    {
        // Three digits are not a full Meeting ID, so the session ends in the failed phase with the
        // message checked below.
        auto s = session(false, false, QStringLiteral("123"));
        s->start();
        QTRY_VERIFY(inPhase(*s, Kind::Failed));
        QVERIFY(show(QStringLiteral("failed"), *s));
        QCOMPARE(item("failMessage")->property("text").toString(), QStringLiteral("A Meeting ID is 10 digits."));
        // Return presses the card's button, which runs the harness's done function and so
        // goHome(). The route must change at once.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(!AppState::shared().route().isMeeting());
    }
};

// Supplies main(). The .moc include has to follow the class, because a Q_OBJECT class declared in
// a .cpp file gets its generated code that way.
TANDRO_TEST_MAIN(TstMeetingJoinViews)
#include "tst_meeting_join_views.moc"
