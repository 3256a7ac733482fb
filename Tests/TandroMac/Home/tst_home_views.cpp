/*
 * Drives the join dialog through real key events and reads the outcome back from the dialog's QML
 * properties and from the shared app state. A test first puts ShHomeModel in the joining state,
 * then loads the view, then sends keys or sets properties, and last checks the model, the route or
 * the root item. Because the model, the route, the theme and the warning list are shared by the
 * whole process, init and cleanup bring them to a known state around each test.
 */
#include "AppState.h"
#include "QmlWarnings.h"
#include "QmlWindow.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "ShJoinHint.h"
#include "ShThemeState.h"
#include "TestEnv.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>


namespace {

// A reference to the shared list, so the tests read whatever has been collected up to the moment
// they look.
QStringList &g_warnings = QmlWarnings::collected();

const QString kBase = QStringLiteral("qrc:/qt/qml/Tandro/");

} // namespace

// The join dialog and its dialog bar load with sample data in both modes without a warning, and
// the dialog groups a typed ID, joins, shows the join flow's message and closes. With
// TANDRO_GRAB_DIR set, each view is also saved there as a picture.
class TestHomeViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> m_view;

    // QVERIFY here returns from this helper alone. A failed save marks the test as failed, yet the
    // calling test runs on to its next line.
    void grab(QQuickWindow *window, const QString &name) { QVERIFY(QmlWarnings::grabIfAsked(window, name)); }

    // Returns the root item, or null when loading fails, so callers check the result before they
    // use m_view. The window is asked to become active because the key tests rely on keyboard
    // focus. Activation is not immediate, which is why those tests wait for it themselves.
    QQuickItem *show(const QString &file, const QVariantMap &properties, QSize size = QSize(900, 700))
    {
        if (!loadAppView(m_view, QUrl(kBase + file), properties, size, QColor(Qt::gray)))
            return nullptr;
        m_view->show();
        m_view->requestActivate();
        return m_view->rootObject();
    }

    // Sends one key click per character to the window, not to an item, so the text lands in
    // whichever item has focus at that moment.
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_view.get(), *c);
    }

    // Looks an item up by its objectName below the root. The result is null when no item has that
    // name and type, and a view must already be loaded.
    template <typename T = QQuickItem> T *child(const char *name) const
    {
        return m_view->rootObject()->findChild<T *>(QString::fromLatin1(name));
    }

private slots:
    // Runs before each test and each data row. The route goes back to home, so a meeting route
    // seen later can only come from the test itself.
    void init()
    {
        QmlWarnings::install();
        AppState::shared().setRoute(AppRoute::home());
        // The recent IDs are stored as one comma-separated string, not as a JSON array.
        SettingsStore::shared().set(QStringLiteral("recentIds"), QJsonValue(QStringLiteral("1234567890,9876543210")));
    }

    void cleanup()
    {
        // The view goes first, so its bindings are gone before the model and theme change below.
        // The warning handler comes off last, so messages from this teardown still reach it.
        m_view.reset();
        ShHomeModel::shared().closeJoin();
        ShThemeState::set(false, 0);
        QmlWarnings::uninstall();
    }

    void load_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("dark");
        // Initial properties for the bar rows. The height of 34 matches the window height that
        // load() picks for them.
        const QVariantMap bar{{"logo", 15}, {"leading", 18}, {"gap", 6.5}, {"height", 34}};
        QTest::newRow("join dialog") << "Home/qml/ShJoinDialog.qml" << QVariantMap{} << false;
        QTest::newRow("join dialog dark") << "Home/qml/ShJoinDialog.qml" << QVariantMap{} << true;
        QTest::newRow("dialog bar") << "Home/qml/ShDialogBar.qml" << bar << false;
        QTest::newRow("dialog bar dark") << "Home/qml/ShDialogBar.qml" << bar << true;
    }

    void load()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        // Opened before the view is loaded, so the dialog finds its ID and name in the model while
        // it is being built.
        ShHomeModel::shared().openJoin(QStringLiteral("1234567890"), QStringLiteral("Daniel Okafor"));
        // The window size follows from the file name: ShDialogBar.qml contains "Bar" and gets 396
        // by 34, while ShJoinDialog.qml gets the full 900 by 700.
        QQuickItem *root =
            show(file, properties, file.contains(QLatin1String("Bar")) ? QSize(396, 34) : QSize(900, 700));
        // When loading failed, the collected warnings are the failure text, since they carry the
        // QML errors.
        QVERIFY2(root, qPrintable(g_warnings.join(u'\n')));
        QVERIFY(QmlWarnings::waitFrame(m_view.get()));
        // The row's tag becomes the picture's name, so "join dialog dark" is saved as
        // "join-dialog-dark".
        grab(m_view.get(), QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        // Checked after a frame has been waited for, so warnings raised while drawing count as
        // well as those from loading.
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    void typingAndJoining()
    {
        // Five digits are too few to join with, which lets one test cover both the grouping of a
        // prefill and the refusal.
        ShHomeModel::shared().openJoin(QStringLiteral("98765"), QString());
        QVERIFY(show(QStringLiteral("Home/qml/ShJoinDialog.qml"), {}));
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        auto *id = child("idField");
        QVERIFY(id);
        QCOMPARE(id->property("text").toString(), QStringLiteral("987 65")); // the prefill, grouped
        QVERIFY(TestEnv::waitFor([id] { return id->hasActiveFocus(); }, 1000));

        // Return with an unusable ID shows the join flow's message and keeps the dialog.
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(m_view->rootObject()->property("errorText").toString(), ShHomeModel::kBadJoinInput);
        QVERIFY(ShHomeModel::shared().joinOpen());
        QVERIFY(id->hasActiveFocus());

        // Sets the text without keys and leaves focus in the field, so the typing that follows
        // still lands there.
        id->setProperty("text", QString());
        QCOMPARE(m_view->rootObject()->property("errorText").toString(), QString()); // any change hides it
        // The typed dash is dropped and the digits are regrouped, giving "123 456". The four
        // digits typed next extend the same text to "123 456 7890".
        type("123-456");
        QCOMPARE(id->property("text").toString(), QStringLiteral("123 456"));
        type("7890");
        QCOMPARE(id->property("text").toString(), QStringLiteral("123 456 7890"));
        QVERIFY(m_view->rootObject()->property("acceptable").toBool());

        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(!ShHomeModel::shared().joinOpen());
        QVERIFY(AppState::shared().route().isMeeting());
        // The route carries the bare digits; the spaces exist only in the field's text.
        QCOMPARE(AppState::shared().route().join.id.digits(), QStringLiteral("1234567890"));
    }

    void escapeCloses()
    {
        ShHomeModel::shared().openJoin(QString(), QString());
        QVERIFY(show(QStringLiteral("Home/qml/ShJoinDialog.qml"), {}));
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        QVERIFY(TestEnv::waitFor([this] { return child("idField")->hasActiveFocus(); }, 1000));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QVERIFY(!ShHomeModel::shared().joinOpen());
        // Closing by Escape must leave the route alone, unlike closing by a successful join.
        QVERIFY(!AppState::shared().route().isMeeting());
    }

    // Tab walks ID, name, both options, Join and Cancel, and back round; Shift-Tab walks back.
    // A personal link name keeps Join off and says why under the field.
    void keyboardAndHint()
    {
        ShHomeModel::shared().openJoin(QString(), QString());
        QVERIFY(show(QStringLiteral("Home/qml/ShJoinDialog.qml"), {}));
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        auto *id = child("idField");
        QVERIFY(TestEnv::waitFor([id] { return id->hasActiveFocus(); }, 1000));
        auto *hint = child("idHint");
        QVERIFY(hint);
        QVERIFY(!hint->isVisible());

        type("alex.morgan");
        QVERIFY(!m_view->rootObject()->property("acceptable").toBool());
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->property("text").toString(), ShJoinHint::kLinkName);
        grab(m_view.get(), QStringLiteral("join-dialog-link-name"));

        // Clears the hint by giving a usable ID, which also turns Join on so that Tab can stop
        // there. Focus stays in the ID field, where the walk below starts.
        id->setProperty("text", QStringLiteral("1234567890"));
        QVERIFY(!hint->isVisible());
        // The stops after the ID field, in order. The list ends with the ID field itself, which
        // proves that the walk wraps round.
        const QStringList order = {QStringLiteral("nameField"),    QStringLiteral("audioBox"),
                                   QStringLiteral("videoBox"),     QStringLiteral("joinButton"),
                                   QStringLiteral("cancelButton"), QStringLiteral("idField")};
        for (const QString &next : order) {
            QTest::keyClick(m_view.get(), Qt::Key_Tab);
            // With no focused item the name compares as empty, so the check fails with a readable
            // message instead of using a null pointer.
            QCOMPARE(m_view->activeFocusItem() ? m_view->activeFocusItem()->objectName() : QString(), next);
        }
        QTest::keyClick(m_view.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(m_view->activeFocusItem()->objectName(), QStringLiteral("cancelButton"));

        // A name typed after Tab lands in the name field; Space on an option ticks it.
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        // Focus was on Cancel: the first Tab wraps to the ID field and this second one reaches the
        // name field.
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        type("Sam");
        QCOMPARE(child("nameField")->property("text").toString(), QStringLiteral("Sam"));
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        // Focus has moved from the name field to audioBox, so Space ticks that option and the
        // root's noAudio turns true.
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        QVERIFY(m_view->rootObject()->property("noAudio").toBool());

        // With Join off, Tab from the last option skips it.
        id->setProperty("text", QStringLiteral("alex.morgan"));
        // Focus is still on audioBox. This Tab reaches videoBox, and the next passes over the
        // disabled joinButton to cancelButton.
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QCOMPARE(m_view->activeFocusItem()->objectName(), QStringLiteral("cancelButton"));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestHomeViews)
#include "tst_home_views.moc"
