/*
 * Loads the Home page, the Meetings page and the schedule form from their QML, hands them sample
 * models and checks what the loaded items show. The models and settings are shared by the whole
 * process, so a test changes them, loads a view through show() and then looks items up by object
 * name. QML warnings gather in one list between init() and cleanup(), and a view that raises one
 * fails its loading test. The theme must be set before show(), which takes the background from it.
 * The schedule window's test leaves show() aside and drives PgScheduleWindow from open to Escape.
 */
#include "AppState.h"
#include "Contrast.h"
#include "LightDark.h"
#include "MeetingsQuietDeps.h"
#include "PgScheduleModel.h"
#include "PgScheduleWindow.h"
#include "PgWebSettings.h"
#include "QmlWarnings.h"
#include "QmlWindow.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "ShAgendaItem.h"
#include "ShHomeModel.h"
#include "ShMeetingsModel.h"
#include "ShPmi.h"
#include "ShSchedule.h"
#include "ShThemeState.h"
#include "TdxTheme.h"
#include "TestEnv.h"

#include <QQmlEngine>
#include <QTimeZone>
#include <QTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>


namespace {

// A reference, not a copy: the tests see warnings as they arrive, and scheduleWindow() can strike
// harmless ones from the list itself.
QStringList &g_warnings = QmlWarnings::collected();

// Searches the visual tree, which holds what loaders and repeaters made.
const QString kBase = QStringLiteral("qrc:/qt/qml/Tandro/");

// The dates hang on the day the test runs, so the first two meetings always fall today and the
// third two days later. That is what lets meetingsShowsItsModel() expect a first group called
// Today.
QList<ShAgendaItem> sampleAgenda()
{
    const QDateTime today = QDate::currentDate().startOfDay();
    // Takes a day offset and a time of day: at(2, 23, 30) is midnight two days on plus 84600
    // seconds.
    const auto at = [&](int day, int h, int m) { return today.addDays(day).addSecs(h * 3600 + m * 60); };
    // The rows differ on purpose in what they leave empty. The first has a link but no name or
    // passcode at its end, the second has both, and the third has no link and runs 60 minutes from
    // 23:30, past midnight.
    return {
        {QString(), at(0, 8, 30), QStringLiteral("5128403617"), QStringLiteral("Staff briefing"),
         QStringLiteral("Meeting ID 512 840 3617"), 30, QStringLiteral("https://web.tandro.app/j/5128403617"),
         QStringLiteral("512 840 3617"), QString(), QString()},
        {QString(), at(0, 15, 0), QStringLiteral("6039174825"), QStringLiteral("Budget review with the governors"),
         QStringLiteral("Meeting ID 603 917 4825"), 60, QStringLiteral("https://web.tandro.app/j/6039174825"),
         QStringLiteral("603 917 4825"), QStringLiteral("Alex Morgan"), QStringLiteral("gov.2026")},
        {QString(), at(2, 23, 30), QStringLiteral("9164027385"), QStringLiteral("Late rehearsal"), QString(), 60,
         QString(), QStringLiteral("916 402 7385"), QStringLiteral("Mei Lin"), QString()},
    };
}

} // namespace

// The Home page, the Meetings page and the schedule form load in light and dark without a
// QML warning and show what their models hold. With TANDRO_GRAB_DIR set, each view is also
// saved there as a picture.
class TestMeetingsViews : public QObject
{
    Q_OBJECT

    // The form's outside as the app's schedule window gives it.
    PgScheduleModel::Live m_live{AppState::shared(), PgWebSettings::shared()};

    // The loaded QML holds plain pointers to the two models below, so cleanup() drops the view
    // before them.
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<ShMeetingsModel> m_meetings;
    std::unique_ptr<PgScheduleModel> m_schedule;

    // Loads one QML file with its starting properties and shows it; the result is null when
    // loading fails, and callers must check it before they use child(). The background is fixed
    // here from the current theme, so a later theme change does not repaint it.
    QQuickItem *show(const QString &file, const QVariantMap &properties, QSize size)
    {
        if (!loadAppView(m_view, QUrl(kBase + file), properties, size,
                         ShThemeState::dark() ? QColor(0x1A1A1A) : QColor(0xF4F4F6)))
            return nullptr;
        m_view->show();
        return m_view->rootObject();
    }

    // Finds an item by object name among the root's QObject children, null when there is none.
    // That is a different tree from the visual one, so items such as the meeting card are looked
    // up with findItem() instead. It needs a view that show() has loaded.
    template <typename T = QQuickItem> T *child(const char *name) const
    {
        return m_view->rootObject()->findChild<T *>(QString::fromLatin1(name));
    }

    // The sample academy's page: the home model's owner and room, the sample agenda, the
    // machine's clock; nothing copied, said or joined.
    class SampleDeps : public MeetingsQuietDeps
    {
    public:
        bool signedIn() const override { return AppState::shared().token().has_value(); }
        QString userId() const override { return AppState::shared().user() ? AppState::shared().user()->id : QString(); }
        QString meName() const override { return ShHomeModel::shared().meName(); }
        std::optional<ShPmi> personalRoom() const override { return ShHomeModel::shared().pmi(); }
        QList<ShAgendaItem> homeAgenda() const override { return sampleAgenda(); }
    };
    // Serves both the install in initTestCase() and the models the tests make. It keeps no state:
    // each answer is read or built when asked, so it follows the shared home model.
    SampleDeps m_meetingsDeps;

private slots:
    void initTestCase()
    {
        // These three shared objects are set up once and stay for all tests. The host must be in
        // place before ShSchedule::edit() is used, as scheduleWindow() expects that call to open
        // PgScheduleWindow.
        ShMeetingsModel::install(m_meetingsDeps, SettingsStore::shared());
        ShSchedule::shared().setHost(&PgScheduleWindow::shared());
        // Later checks rest on these values: the OWNER role goes with the visible scope choice,
        // and the room's 880 274 6153 is the text the contrast test looks for.
        ShHomeModel::shared().shotSample(QStringLiteral("Alex Morgan"), QStringLiteral("owner@northfield.test"),
                                         QStringLiteral("Northfield Academy"), QStringLiteral("OWNER"), sampleAgenda(),
                                         ShPmi{QStringLiteral("8802746153"), QStringLiteral("880 274 6153"),
                                               QStringLiteral("Alex Morgan's personal meeting room"),
                                               QStringLiteral("https://web.tandro.app/j/8802746153"), QString(),
                                               QStringLiteral("pmr.2026")});
    }

    void init() { QmlWarnings::install(); }

    // Runs after each data row, also after a failed one, so no row inherits a view, a model or a
    // dark theme. The view goes first, while the models its bindings read are still alive; the
    // warnings are uninstalled last, so one raised while the view is torn down still meets the
    // collector.
    void cleanup()
    {
        m_view.reset();
        m_meetings.reset();
        m_schedule.reset();
        ShThemeState::set(false, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), std::nullopt);
        QmlWarnings::uninstall();
    }

    // Four views in two themes make eight rows. The row's name also becomes the picture's name,
    // with a dash for the space: "home dark" is saved as home-dark.
    void load_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("dark");
        for (const char *view : {"home", "meetings", "schedule", "edit"}) {
            QTest::newRow(view) << QString::fromLatin1(view) << false;
            QTest::newRow(qPrintable(QString::fromLatin1(view) + QStringLiteral(" dark"))) << QString::fromLatin1(view)
                                                                                          << true;
        }
    }

    void load()
    {
        QFETCH(QString, view);
        QFETCH(bool, dark);
        // Set before show(), which reads the theme for the background colour.
        ShThemeState::set(dark, 0);
        // The schedule window follows the pages' colour mode.
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        QQuickItem *root = nullptr;
        if (view == QLatin1String("home")) {
            // Set before loading so that the picture includes the hint bar; it is cleared again
            // before the popovers open.
            ShHomeModel::shared().setHint(QStringLiteral("Meeting ID copied."), ShSeverity::Informational);
            root = show(QStringLiteral("Home/qml/ShHomePage.qml"),
                        {{"home", QVariant::fromValue(&ShHomeModel::shared())}}, QSize(1040, 640));
        } else if (view == QLatin1String("meetings")) {
            m_meetings = std::make_unique<ShMeetingsModel>(m_meetingsDeps, SettingsStore::shared(), nullptr);
            m_meetings->fallbackFromMine();
            root = show(QStringLiteral("Meetings/qml/ShMeetingsPage.qml"),
                        {{"model", QVariant::fromValue(m_meetings.get())},
                         {"home", QVariant::fromValue(&ShHomeModel::shared())}},
                        QSize(1040, 640));
        } else {
            // Stays empty for the "schedule" row, which makes a new meeting's form, and is filled
            // for "edit". The model, the repeat choice and the window height below all follow from
            // it.
            std::optional<PgScheduleEdit> edit;
            if (view == QLatin1String("edit")) {
                const QDateTime start = QDate::currentDate().addDays(1).startOfDay().addSecs(9 * 3600);
                edit = PgScheduleEdit{QStringLiteral("6039174825"), QStringLiteral("Budget review"), start,
                                      start.addSecs(3600), QStringLiteral("gov.2026")};
            }
            m_schedule = std::make_unique<PgScheduleModel>(m_live, edit, std::nullopt);
            // A new form is shown as a weekly one, its longer state, and the fifth popover further
            // down is opened for this row alone.
            if (!edit)
                m_schedule->setRepeatMode(1);
            root = show(QStringLiteral("Meetings/qml/PgScheduleView.qml"),
                        {{"model", QVariant::fromValue(m_schedule.get())}},
                        QSize(PgScheduleWindow::kWidth, edit ? PgScheduleWindow::kEditHeight : PgScheduleWindow::kNewHeight));
        }
        // A null root means the QML did not load, and the collected warnings say why.
        QVERIFY2(root, qPrintable(g_warnings.join(u'\n')));
        // The schedule window is not resizable: a form longer than it shows its scroll bar.
        if (QQuickItem *scroll = findItem(m_view->contentItem(), QStringLiteral("scheduleScroll"))) {
            // The scroll view's content item is the flickable that knows the full height of the
            // form.
            QQuickItem *flick = scroll->property("contentItem").value<QQuickItem *>();
            QVERIFY(flick);
            // The height is still zero until the first layout, and comparing it too early would
            // skip the scroll bar check without a word.
            QTRY_VERIFY(flick->property("contentHeight").toReal() > 0);
            if (flick->property("contentHeight").toReal() > flick->height()) {
                QQuickItem *vbar = nullptr;
                // The bar is picked by class and orientation among the scroll view's own children,
                // so a horizontal bar is not mistaken for it.
                for (QQuickItem *c : scroll->childItems())
                    if (c->inherits("QQuickScrollBar") && c->property("orientation").toInt() == Qt::Vertical)
                        vbar = c;
                QVERIFY(vbar);
                // Tried again for a few seconds, because the bar may still be fading in; more than
                // half opaque counts as shown.
                QTRY_VERIFY2(vbar->isVisible() && vbar->opacity() > 0.5, "the longer form hides its scroll bar");
            }
        }
        // Waits for a drawn frame first, so that the picture and the warning check cover the
        // finished view and not a half-built one.
        QVERIFY(QmlWarnings::waitFrame(m_view.get()));
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), tag));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        ShHomeModel::shared().clearHint();

        // Each popover of the view opens without a warning too.
        QList<QPair<QObject *, QPair<const char *, QVariant>>> popovers;
        // Each entry is an object, a property and the value that opens something. Home's options
        // are opened and closed again before the agenda's picker, so the two do not overlap.
        if (view == QLatin1String("home")) {
            popovers = {{root, {"showNewOptions", true}}, {root, {"showNewOptions", false}},
                        {child("homeAgenda"), {"showPicker", true}}};
        } else if (view == QLatin1String("meetings")) {
            popovers = {{findItem(root, QStringLiteral("mtgCard")), {"showDetails", true}}};
        } else {
            // The form has one number for its open popover, so setting the next value replaces the
            // one before.
            popovers = {{root, {"pop", 1}}, {root, {"pop", 2}}, {root, {"pop", 3}}, {root, {"pop", 4}}};
            if (view == QLatin1String("schedule"))
                popovers.append({root, {"pop", 5}});
        }
        for (const auto &[target, change] : popovers) {
            QVERIFY(target);
            // setProperty() returns false when the object does not declare the property, so a
            // property renamed in QML fails here and does not pass unnoticed.
            QVERIFY(target->setProperty(change.first, change.second));
            QVERIFY(QmlWarnings::waitFrame(m_view.get()));
            // Pictures are taken of pop 2, the meeting's details and the opened new options. The
            // file name carries the property but not its value, as in schedule-dark-pop, so a
            // second pop picture would take the same name. The picker's true converts to 1 and is
            // left out.
            if (change.second.toInt() == 2 || change.first == QByteArrayLiteral("showDetails") ||
                (change.first == QByteArrayLiteral("showNewOptions") && change.second.toBool()))
                QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), tag + u'-' + QString::fromLatin1(change.first)));
            QVERIFY2(g_warnings.isEmpty(), qPrintable(QString::fromLatin1(change.first) + u' ' + g_warnings.join(u'\n')));
        }
    }

    // The Home page follows the home model: the agenda card beside the tiles from 700 wide, the
    // day's number on the calendar, the hint bar and its close button.
    void homeFollowsItsModel()
    {
        ShHomeModel &home = ShHomeModel::shared();
        // 699 is one pixel short of the width at which the agenda moves beside the tiles, and the
        // resize to 700 crosses it.
        QVERIFY(show(QStringLiteral("Home/qml/ShHomePage.qml"), {{"home", QVariant::fromValue(&home)}}, QSize(699, 600)));
        QVERIFY(!m_view->rootObject()->property("agendaBeside").toBool());
        m_view->resize(700, 600);
        // The new size reaches the root item through the event loop, so the change is waited for
        // and not read at once.
        QVERIFY(TestEnv::waitFor([this] { return m_view->rootObject()->property("agendaBeside").toBool(); }, 1000));
        QCOMPARE(child("todayNumber")->property("text").toString(), QString::number(QDate::currentDate().day()));
        QCOMPARE(child("agendaHead")->property("text").toString(), home.agendaHead());
        home.setHint(QStringLiteral("Invite link copied."), ShSeverity::Informational);
        // No wait is needed here: the binding follows the model's signal within the setHint()
        // call.
        QVERIFY(child("homeHint")->isVisible());
        home.clearHint();
        QVERIFY(!child("homeHint")->isVisible());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // One schedule window at a time: a second open only brings it forward; closed, the next
    // open starts a fresh form; Escape closes without saving.
    void scheduleWindow()
    {
        const QDateTime start = QDate::currentDate().addDays(1).startOfDay().addSecs(9 * 3600);
        PgScheduleWindow::open(std::nullopt, std::nullopt);
        QQuickView *window = PgScheduleWindow::window();
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Schedule meeting"));
        QCOMPARE(window->size(), QSize(PgScheduleWindow::kWidth, PgScheduleWindow::kNewHeight));
        PgScheduleModel *first = PgScheduleWindow::model();
        // A mark on the first form. Had the edit below replaced the model, the topic would read
        // Budget and isEdit() would be true.
        first->setTopic(QStringLiteral("typed"));
        ShSchedule::edit(QStringLiteral("6039174825"), QStringLiteral("Budget"), start, start.addSecs(3600),
                         QString());
        QCOMPARE(PgScheduleWindow::window(), window);
        QVERIFY(!PgScheduleWindow::model()->isEdit());
        QCOMPARE(PgScheduleWindow::model()->topic(), QStringLiteral("typed"));

        // The window counts as gone as soon as this returns, so the edit that follows builds a new
        // one with its own title, height and topic.
        PgScheduleWindow::closeWindow();
        QVERIFY(!PgScheduleWindow::window());
        ShSchedule::edit(QStringLiteral("6039174825"), QStringLiteral("Budget"), start, start.addSecs(3600),
                         QString());
        window = PgScheduleWindow::window();
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Edit meeting"));
        QCOMPARE(window->size(), QSize(PgScheduleWindow::kWidth, PgScheduleWindow::kEditHeight));
        QCOMPARE(PgScheduleWindow::model()->topic(), QStringLiteral("Budget"));
        // The key press needs a window that is exposed and active, or Escape may not reach the
        // form's focused item.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        // Closing by key is waited for, up to two seconds, unlike closeWindow() above.
        QVERIFY(TestEnv::waitFor([] { return !PgScheduleWindow::window(); }, 2000));
        // The offscreen platform cannot raise windows; that is no fault of the views.
        g_warnings.removeIf([](const QString &w) { return w.contains(QLatin1String("does not support raise()")); });
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The Meetings page's sections: today's heading first, the scope choice for an owner.
    void meetingsShowsItsModel()
    {
        m_meetings = std::make_unique<ShMeetingsModel>(m_meetingsDeps, SettingsStore::shared(), nullptr);
        // Gives the model its groups before the page loads; the contrast test leaves this call out
        // because it reads the room's card alone.
        m_meetings->fallbackFromMine();
        QVERIFY(show(QStringLiteral("Meetings/qml/ShMeetingsPage.qml"),
                     {{"model", QVariant::fromValue(m_meetings.get())}, {"home", QVariant::fromValue(&ShHomeModel::shared())}},
                     QSize(1040, 640)));
        QVERIFY(child("scopeOrg")->isVisible());
        QVERIFY(!child("meetingsNone")->isVisible());
        const ShMeetingsModel::DayGroup first = m_meetings->groups().constFirst();
        QCOMPARE(first.title, QStringLiteral("Today"));
        // The row model puts a group's heading ahead of its meetings, so row 0 is the heading of
        // the group just compared.
        QCOMPARE(m_meetings->rowsModel()->get(0).value("rowKind").toString(), QStringLiteral("head"));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The personal meeting ID stays readable on the page's card, light and dark.
    void personalMeetingIdContrast_data()
    {
        // Supplies the "dark" column that the test fetches.
        lightAndDarkRows();
    }

    void personalMeetingIdContrast()
    {
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        m_meetings = std::make_unique<ShMeetingsModel>(m_meetingsDeps, SettingsStore::shared(), nullptr);
        QVERIFY(show(QStringLiteral("Meetings/qml/ShMeetingsPage.qml"),
                     {{"model", QVariant::fromValue(m_meetings.get())}, {"home", QVariant::fromValue(&ShHomeModel::shared())}},
                     QSize(1040, 640)));
        // Gives the window the card colour, the same one the text is measured against below.
        m_view->setColor(TdxTheme::card());
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QQuickItem *id = findItem(m_view->rootObject(), QStringLiteral("pmiText"));
        QVERIFY(id);
        QCOMPARE(id->property("text").toString(), QStringLiteral("880 274 6153"));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("meetings-pmi-") + (dark ? "dark" : "light")));
        // Uses the colour the item really has after its bindings ran, and a failure prints the
        // ratio that was reached.
        const double ratio = Contrast::ratio(id->property("color").value<QColor>(), TdxTheme::card());
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }
};

TANDRO_QTEST_MAIN(TestMeetingsViews)
#include "tst_meetings_views.moc"
