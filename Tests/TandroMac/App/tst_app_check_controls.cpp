// The app's check-like controls as a screen reader and a keyboard user meet them: each says it is
// a check box, checkable, with its owner's state, and Space on the focused control flips that
// state, which the control then says; with a screen reader that runs before the control is made
// and with one that starts after.

#include "SettingsStore.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Builds each control from a short piece of QML, hangs it in one shared offscreen window, and
// compares two things before and after Space: what the accessibility interface reports and what
// the owner's property holds. The engine and window live for the whole run, while each control
// lives for one data row, owned by a local pointer that takes it out of the window when the row
// ends. The first test walks a table of controls in both reader orders; the second presses one
// round button repeatedly. The environment has to be in place before the application object
// exists, so main sets it first.
class tst_app_check_controls : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    // Members are destroyed in reverse order, so the window goes before the engine.
    std::unique_ptr<QQuickWindow> m_window;

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(480, 200);
        m_window->show();
        // A failure here makes Qt Test skip the test functions, so no case runs against a window
        // that never appeared.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The join-audio prompt's box keeps its value in the settings, off at the start of each case.
    void init() { SettingsStore::shared().set(QStringLiteral("meetings.autoAudio"), QJsonValue(false)); }

    // Eight controls in two reader orders give 16 rows, such as "share option, reader first" and
    // "share option, reader after". A new control needs one entry in the table and gets both rows.
    void saysItIsACheckBoxAndFlipsOnSpace_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QString>("name");
        // The owner's value the control shows, as the owner holds it.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("readerFirst");
        // The snippet's root must be an item and must have, built in or added by the snippet, the
        // property that value names. That property has to start false, since the test expects one
        // flip from off to on.
        struct Control
        {
            const char *row;
            QString qml;
            QString name;
            QString value;
        };
        // The rows differ in who holds the state. ScCheck is read by its own checked, while others
        // write back to a property or a stub session or model. In the device row value starts at
        // 0, so ticked is false, and it turns true only if onMark hands over 1. The join audio row
        // asks for the setting with a default of true, so it starts off only because init() stores
        // false; its Connections block reads the setting again on each change, as a plain function
        // call in a binding does not follow the store.
        const Control controls[] = {
            {"share option", QStringLiteral("import Tandro.Meeting.Views\nScCheck { text: 'Share sound' }"),
             QStringLiteral("Share sound"), QStringLiteral("checked")},
            {"give feedback",
             QStringLiteral("import Tandro.Meeting.Views\n"
                            "MtGiveFeedbackBox { property bool value: session.giveFeedback\n"
                            "  session: QtObject { property bool giveFeedback: false\n"
                            "    function toggleGiveFeedback() { giveFeedback = !giveFeedback } } }"),
             QStringLiteral("Give feedback"), QStringLiteral("value")},
            {"schedule day",
             QStringLiteral("import Tandro.Scheduler\nPgSchedCheck { text: 'Monday'; onFlipped: v => on = v }"),
             QStringLiteral("Monday"), QStringLiteral("on")},
            {"device check",
             QStringLiteral("import Tandro.Utility\n"
                            "ShCheckRow { width: 400; itemId: 'cam'; text: 'I can see myself'; value: 0\n"
                            "  property bool ticked: value === 1; onMark: v => value = v }"),
             QStringLiteral("I can see myself"), QStringLiteral("ticked")},
            {"meeting dialog",
             QStringLiteral(
                 "import Tandro.MeetingStage\n"
                 "MtDialogView { width: 400; height: 240; kind: 'muteAll'; title: 'Mute all'; primary: 'Mute all'\n"
                 "  checkLabel: 'Allow participants to unmute themselves' }"),
             QStringLiteral("Allow participants to unmute themselves"), QStringLiteral("check")},
            {"feedback contact",
             QStringLiteral(
                 "import Tandro.Meeting.Views\n"
                 "MtFeedbackView { property bool value: model.contactOk\n"
                 "  model: QtObject { property bool hasText: false; property bool busy: false\n"
                 "    property bool done: false; property bool failed: false; property bool contactOk: false\n"
                 "    property string text: ''; function submit() {} } }"),
             QStringLiteral("It is OK to contact me about this feedback"), QStringLiteral("value")},
            {"chat's private messages",
             QStringLiteral("import Tandro.Pages\n"
                            "PgFlatCheck { radius: 8; fill: 'transparent'; text: 'Show private messages'\n"
                            "  property bool shown: false; isOn: shown; onFlip: shown = !shown\n"
                            "  contentItem: Text { text: 'Show private messages' } }"),
             QStringLiteral("Show private messages"), QStringLiteral("shown")},
            {"join audio prompt",
             QStringLiteral(
                 "import Tandro.Core\nimport Tandro.Meeting.Views\n"
                 "MtB3Overlays { width: 480; height: 200\n"
                 "  property bool value: SettingsStore.boolValue('meetings.autoAudio', true)\n"
                 "  Connections { target: SettingsStore\n"
                 "    function onChanged() { value = SettingsStore.boolValue('meetings.autoAudio', true) } }\n"
                 "  session: QtObject {\n"
                 "    property QtObject features: QtObject {\n"
                 "      property QtObject tiles: QtObject { property bool viewSpeaker: false; property string "
                 "currentShareKey: '' } }\n"
                 "    property QtObject window: QtObject {\n"
                 "      property QtObject x: QtObject { property string holdNote: ''; property int galPages: 1\n"
                 "        property int galPage: 0; property bool joinAudioPrompt: true }\n"
                 "      function joinAudioFromPrompt() {} function closeJoinAudioPrompt() {} function galStep(d) {} } "
                 "} }"),
             QStringLiteral("Automatically join audio by computer when joining a meeting"), QStringLiteral("value")},
        };
        for (const Control &c : controls) {
            for (const bool first : {true, false})
                QTest::addRow("%s, reader %s", c.row, first ? "first" : "after")
                    << c.qml << c.name << c.value << first;
        }
    }

    // Makes the control, finds it by its accessible name, checks that it is an unchecked check
    // box, then focuses it and presses Space. Owner and interface are both read again afterwards,
    // so a control that flips without saying so fails, and so does one that says so without
    // flipping.
    void saysItIsACheckBoxAndFlipsOnSpace()
    {
        QFETCH(QString, qml);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, readerFirst);
        // Has to come before create(): in the "first" rows the control is built with accessibility
        // already on, in the "after" rows it is still off.
        QAccessible::setActive(readerFirst);
        // QVERIFY and QCOMPARE return early on failure, and the guard covers those exits too.
        // Declared before the component and the control, it runs after both are destroyed.
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        QQmlComponent component(&m_engine);
        // The URL only names the snippet in messages and serves as the base for relative paths;
        // the text itself comes from the row.
        component.setData("import QtQuick\n" + qml.toUtf8(), QUrl(QStringLiteral("qrc:/check/Sample.qml")));
        QVERIFY2(!component.isError(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> made(component.create());
        // The cast of a null pointer is null, so the next check catches both a failed create() and
        // a root that is no item.
        auto *root = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(root, qPrintable(component.errorString()));
        // This sets the visual parent only; made remains the owner and deletes the control at the
        // end of the row.
        root->setParentItem(m_window->contentItem());

        // In the "after" rows the reader starts here, with the control already in the window. In
        // the "first" rows this changes nothing.
        QAccessible::setActive(true);
        // The control is the root or, in a row of several, the one of that name.
        QAccessibleInterface *face = nullptr;
        QQuickItem *control = nullptr;
        // A queue for a breadth-first walk: the root is tried first, then its children, then
        // theirs.
        QList<QQuickItem *> items{root};
        while (!items.isEmpty() && !face) {
            QQuickItem *item = items.takeFirst();
            QAccessibleInterface *f = QAccessible::queryAccessibleInterface(item);
            // A label can carry the same name as its control, as the Text inside the private
            // messages row does, so static text is passed over.
            if (f && f->text(QAccessible::Name) == name && f->role() != QAccessible::StaticText) {
                face = f;
                control = item;
            }
            items.append(item->childItems());
        }
        QVERIFY2(face, qPrintable(QStringLiteral("nothing in the tree is named %1").arg(name)));
        QCOMPARE(face->role(), QAccessible::CheckBox);
        QVERIFY(face->state().checkable);
        QVERIFY(!face->state().checked);
        // An unknown property name also reads as false, so a misspelt one passes here and fails
        // only after Space, where true is expected.
        QCOMPARE(root->property(qPrintable(value)).toBool(), false);

        control->forceActiveFocus(Qt::TabFocusReason);
        // The key goes to the window, which hands it to the focused item; without focus Space
        // would not reach the control.
        QVERIFY(control->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QCOMPARE(root->property(qPrintable(value)).toBool(), true);
        // The same interface is asked again, as a reader that holds on to it would do.
        QVERIFY(face->state().checked);
        QCOMPARE(face->role(), QAccessible::CheckBox);
    }

    void roundSwitchesSayTheirState_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    // The preview's and the waiting room's Audio and Video: a screen reader hears that they
    // switch and whether they are on, and hears it anew after Space, however often.
    void roundSwitchesSayTheirState()
    {
        QFETCH(bool, on);
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        QQmlComponent component(&m_engine);
        // The argument fills in the starting value of micOn. The button is given the opposite as
        // off, and a click flips micOn, so the button's state comes back to it through the
        // binding.
        component.setData(QStringLiteral("import QtQuick\nimport Tandro.Meeting.Join\n"
                                         "MtPjRoundButton { glyph: 'mic'; symbolIcon: true; property bool micOn: %1\n"
                                         "  off: !micOn; tip: 'Mute / Unmute my microphone'; onClicked: micOn = !micOn }")
                              .arg(on ? QStringLiteral("true") : QStringLiteral("false"))
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/check/Round.qml")));
        std::unique_ptr<QObject> made(component.create());
        auto *root = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(m_window->contentItem());
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(root);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Mute / Unmute my microphone"));
        root->forceActiveFocus(Qt::TabFocusReason);
        for (int press = 0; press < 3; ++press) {
            const bool now = root->property("micOn").toBool();
            // The state alternates from the starting value: the "on" row expects true, false, true
            // and the "off" row false, true, false. Each pass reads before it presses.
            QCOMPARE(now, on == (press % 2 == 0));
            QVERIFY(face->state().checkable);
            // The state's fields are one-bit integers, so the cast gives QCOMPARE two values of
            // the same type.
            QCOMPARE(bool(face->state().checked), now);
            QTest::keyClick(m_window.get(), Qt::Key_Space);
        }
    }
};

int main(int argc, char *argv[])
{
    // The application picks its platform plugin when it is constructed, so this must be set
    // earlier.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of its own: a box that keeps its value there never touches the user's file.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char *dir : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(dir, home.path().toUtf8());
    QGuiApplication app(argc, argv);
    // Made after the application and so destroyed before it, which the window and engine it holds
    // need.
    tst_app_check_controls test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_check_controls.moc"
