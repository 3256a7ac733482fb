/*
 * Drives the schedule form and the Meetings page through real QML views against a local test
 * service. The service is started and signed in to once, and then the app wiring and the area
 * events are started, because the page tests rely on a save reaching the shared meetings model by
 * itself. The form tests build a schedule model, load it into a view and send mouse or key events,
 * then read back both the model and the QML properties. The page tests save through a schedule
 * model and poll the shared list until the change shows. Tests with a view also collect QML
 * warnings and fail if any were raised.
 */
#include "AppState.h"
#include "PgScheduleModel.h"
#include "PgScheduleWindow.h"
#include "PgWebSettings.h"
#include "QmlWarnings.h"
#include "TextFit.h"
#include "QuickFind.h"
#include "ShAppWiring.h"
#include "ShAreaEvents.h"
#include "ShMeetingsModel.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>


namespace {

// Looks for an exact topic match in the shared page model as it is now, without loading anything,
// so callers poll it. Several items may carry the same topic, so a false result means that none of
// them is left, which is what the series deletion waits for.
bool listed(const QString &topic)
{
    for (const ShMtgItem &item : ShMeetingsModel::shared().items()) {
        if (item.topic == topic)
            return true;
    }
    return false;
}

// The schedule form on `model` in `view`, at the new-meeting window's size.
void loadSchedule(QQuickView &view, PgScheduleModel &model)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Initial properties are applied while the root object is created, so they must be set before
    // setSource. The view gets only a pointer: callers declare the model before the view, so the
    // view is destroyed first and its bindings never see a dead model.
    view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(PgScheduleWindow::kWidth, PgScheduleWindow::kNewHeight);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Meetings/qml/PgScheduleView.qml")));
}

} // namespace

// The schedule window and the Meetings page as the app wires them: the repeat menu chooses, and
// a save shows on the Meetings page without switching pages.
class TestAppMeetings : public QObject
{
    Q_OBJECT

    // The form's outside as the app's schedule window gives it.
    PgScheduleModel::Live m_live{AppState::shared(), PgWebSettings::shared()};

    // One service serves the whole class, so its request counts run on from test to test and are
    // compared with a count taken earlier, not with zero.
    ShellService m_service;

private slots:
    void initTestCase()
    {
        // The order matters: sign-in needs the running service, and a non-empty result is taken as
        // success.
        QVERIFY(m_service.start());
        QVERIFY(!m_service.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")).isEmpty());
        ShAppWiring::install();
        ShAreaEvents::shared().start();
    }

    void repeatMenuChooses_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("row");
        // Each row starts from the other choice, so the final wait can't pass unless the click
        // really changed the mode. Here mode 0 is set and the second entry, row 1, must give mode
        // 1.
        QTest::newRow("weekly") << 0 << 1;
        QTest::newRow("never") << 1 << 0;
    }

    // Clicking an entry of the repeat menu sets the choice and closes the menu.
    void repeatMenuChooses()
    {
        QFETCH(int, from);
        QFETCH(int, row);
        // Collecting starts before the view is loaded, so warnings raised while the QML is being
        // created count in the check at the end.
        QmlWarnings::install();
        PgScheduleModel model(m_live, std::nullopt, std::nullopt);
        model.setRepeatMode(from);
        QQuickView view;
        loadSchedule(view, model);
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // At the window's size every line of the form reads whole, the meeting options among them.
        QQuickItem *scroll = findItem(view.contentItem(), QStringLiteral("scheduleScroll"));
        QVERIFY(scroll);
        // Checks the form at both ends of its scroll range. The huge value is cut down to the last
        // valid offset: content 900 high in an area 600 high would give 300.
        for (const qreal y : {0.0, 1e6}) {
            QQuickItem *flick = scroll->property("contentItem").value<QQuickItem *>();
            QVERIFY(flick);
            flick->setProperty("contentY", std::min(y, flick->property("contentHeight").toReal() - flick->height()));
            const QStringList faults = TextFit::faults(&view);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
        // The loop leaves the form scrolled to its end, so it goes back to the top before the menu
        // opens.
        scroll->property("contentItem").value<QQuickItem *>()->setProperty("contentY", 0);
        // Opens the repeat menu; the value is back at 0 once the menu has closed. For a QML root,
        // setProperty returns true only for a declared property, so this also fails if the root no
        // longer has it.
        QVERIFY(view.rootObject()->setProperty("pop", 5));
        QQuickItem *menu = nullptr;
        // The menu is looked up again on each poll, since it may not exist yet. Waiting for a
        // height above zero makes sure its entries have been laid out before their positions are
        // used.
        QVERIFY(TestEnv::waitFor([&] {
            menu = findItem(view.contentItem(), QStringLiteral("repeatMenu"));
            return menu && menu->isVisible() && menu->height() > 0;
        }, 2000));
        QVERIFY2(menu->width() >= 220, qPrintable(QString::number(menu->width())));
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("app-repeat-menu-") + QString::number(from)));
        // The menu's column holds its rows (and their repeater).
        QQuickItem *column = menu->childItems().value(0);
        QVERIFY(column);
        QList<QQuickItem *> rows;
        for (QQuickItem *child : column->childItems()) {
            // A Repeater is itself a child item of the column but has no height. Leaving it out
            // makes the index in rows equal to the repeat mode that the entry sets.
            if (child->height() > 0)
                rows.append(child);
        }
        QCOMPARE(rows.size(), 2);
        QQuickItem *target = rows.at(row);
        // Mouse events take window coordinates, which match the scene's, so the middle of the
        // entry is mapped from its own coordinates first.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
        QVERIFY(TestEnv::waitFor([&] { return model.repeatMode() == row; }, 2000));
        QTRY_COMPARE(view.rootObject()->property("pop").toInt(), 0);
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QmlWarnings::uninstall();
    }

    void keyboardFocusShows_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("ring");
        QTest::addColumn<int>("tabs"); // 0: as many as it takes
        // A count of 1 demands that the pill is the very next stop after the topic; a later
        // position in the tab order fails the test.
        QTest::newRow("date pill") << "startDatePill" << "pillFocus" << 1;
        QTest::newRow("web settings link") << "webSettingsLink" << "webSettingsFocus" << 0;
    }

    // Tab from the topic reaches the control, and the control shows that it has the keyboard.
    void keyboardFocusShows()
    {
        QFETCH(QString, target);
        QFETCH(QString, ring);
        QFETCH(int, tabs);
        QmlWarnings::install();
        PgScheduleModel model(m_live, std::nullopt, std::nullopt);
        QQuickView view;
        loadSchedule(view, model);
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        view.requestActivate();
        // Key events and active focus need an active window; being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QQuickItem *control = view.rootObject()->findChild<QQuickItem *>(target);
        QVERIFY(control);
        QQuickItem *shown = findItem(control, ring);
        QVERIFY(shown);
        // The ring must be hidden beforehand, or finding it shown later would prove nothing.
        QCOMPARE(shown->opacity(), 0.0);
        QTRY_VERIFY(view.activeFocusItem());
        // Stops as soon as the control has focus. A row with 1 sends one Tab at most, a row with 0
        // up to 20, so a control that can't be reached ends in the failing check below instead of
        // an endless loop.
        for (int i = 0; i < (tabs > 0 ? tabs : 20) && !control->hasActiveFocus(); ++i)
            QTest::keyClick(&view, Qt::Key_Tab);
        QTRY_VERIFY(control->hasActiveFocus());
        QCOMPARE(shown->opacity(), 1.0);
        // The form scrolls the ring into sight.
        auto *scroll = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("scheduleScroll"));
        QVERIFY(scroll);
        // The visible area stays put while the content moves, so it is worked out once. The ring's
        // rectangle is mapped anew on each try, because scrolling changes it.
        const QRectF seen = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
        QTRY_VERIFY(seen.contains(shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()))));
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("app-schedule-focus-") + target));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QmlWarnings::uninstall();
    }

    // A meeting scheduled in the window appears on the Meetings page at once, and so does a
    // change of its topic.
    void meetingsPageFollowsSaves()
    {
        ShMeetingsModel &page = ShMeetingsModel::shared();
        auto model = std::make_unique<PgScheduleModel>(m_live, std::nullopt, std::nullopt);
        const QString topic = QStringLiteral("Parents' evening planning");
        model->setTopic(topic);
        // The page is set to the day the new meeting starts on, so that the meeting belongs to
        // what the page lists.
        page.setSelected(model->startDay());
        page.load();
        QVERIFY(TestEnv::waitFor([&] { return !page.loading(); }, 5000));
        QVERIFY(!listed(topic));

        // The page is not loaded again from here on: the topic can appear only if the save itself
        // leads to a refresh.
        model->save();
        QVERIFY2(TestEnv::waitFor([&] { return listed(topic); }, 5000), qPrintable(model->err()));

        QString id;
        QDateTime start, end;
        QString passcode;
        for (const ShMtgItem &item : page.items()) {
            if (item.topic == topic) {
                id = item.meetingId;
                start = item.start;
                end = item.end;
                passcode = item.passcode;
            }
        }
        QVERIFY(!id.isEmpty());
        const QString renamed = QStringLiteral("Parents' evening");
        // The edit carries the values read from the listed item, so the topic is the only thing
        // changed. The wait below asks for the new topic and the absence of the old one, so a save
        // that added a second meeting would fail.
        auto edit = std::make_unique<PgScheduleModel>(m_live, PgScheduleEdit{id, topic, start, end, passcode}, std::nullopt);
        edit->setTopic(renamed);
        edit->save();
        QVERIFY2(TestEnv::waitFor([&] { return listed(renamed) && !listed(topic); }, 5000), qPrintable(edit->err()));
    }
    void deleteAsksInTheAlert_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("weekly");
        // The number is an index into the alert's buttons, whose order depends on the kind of
        // meeting: 0 is "Delete" for a single one, while 1 is "All meetings in the series" for a
        // weekly one.
        QTest::addColumn<int>("choose"); // the button clicked; -1: Escape
        QTest::newRow("delete") << QStringLiteral("Sports day rota") << false << 0;
        QTest::newRow("escape cancels") << QStringLiteral("Library induction") << false << -1;
        QTest::newRow("series: all") << QStringLiteral("Chess club") << true << 1;
    }

    // Deleting from a card asks in the app's own alert over the page, whole inside its card: a
    // button deletes as it says, Escape cancels without a request.
    void deleteAsksInTheAlert()
    {
        QFETCH(QString, topic);
        QFETCH(bool, weekly);
        QFETCH(int, choose);
        QmlWarnings::install();
        ShMeetingsModel &page = ShMeetingsModel::shared();
        auto model = std::make_unique<PgScheduleModel>(m_live, std::nullopt, std::nullopt);
        model->setTopic(topic);
        if (weekly) {
            model->setRepeatMode(1);
            model->setWeeksIndex(0);
        }
        page.setSelected(model->startDay());
        model->save();
        QVERIFY2(TestEnv::waitFor([&] { return listed(topic); }, 5000), qPrintable(model->err()));
        QString key;
        QString id;
        for (const ShMtgItem &item : page.items()) {
            // A series can list several items with one topic, and only the first is taken. Its
            // item id is what the page is asked to remove, while its meeting id forms the path of
            // the request to the service.
            if (item.topic == topic && key.isEmpty()) {
                key = item.id();
                id = item.meetingId;
                QCOMPARE(item.seriesId.isEmpty(), !weekly);
            }
        }

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 640);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Meetings/qml/ShMeetingsPage.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QObject *alert = view.rootObject()->findChild<QObject *>(QStringLiteral("meetingQuestion"));
        QVERIFY(alert);
        QVERIFY(!alert->property("visible").toBool());

        const QString deletePath = QStringLiteral("/v1/meetings/") + id;
        const int deletesBefore = m_service.count(QStringLiteral("DELETE"), deletePath);
        // Created before the alert opens, so that a frame swapped during the opening is counted
        // too.
        QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
        page.removeId(key); // the card's Delete
        QTRY_VERIFY(alert->property("opened").toBool());
        // The buttons' row is laid out for the next frame.
        QTRY_VERIFY(frames.count() > 0);
        QCOMPARE(alert->property("title").toString(), QStringLiteral("Delete meeting"));
        const QString quoted = QStringLiteral("\u201C") + topic + QStringLiteral("\u201D");
        QCOMPARE(alert->property("words").toString(),
                 weekly ? quoted + QStringLiteral(" repeats every week. Which meetings do you want to delete?")
                        : QStringLiteral("Delete ") + quoted +
                              QStringLiteral("? People with the link will no longer be able to join it."));
        const QStringList buttons = weekly ? QStringList{"This meeting only", "All meetings in the series", "Cancel"}
                                           : QStringList{"Delete", "Cancel"};
        QCOMPARE(alert->property("buttons").toStringList(), buttons);
        auto *card = alert->property("background").value<QQuickItem *>();
        QVERIFY(card);
        // The card and its buttons are compared as scene rectangles, since they sit at different
        // depths in the item tree and their own coordinates can't be compared directly.
        const QRectF inside = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        for (int i = 0; i < buttons.size(); ++i) {
            QQuickItem *button = findItem(view.contentItem(), QStringLiteral("alertButton-") + QString::number(i));
            QVERIFY(button);
            const QRectF at = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            QVERIFY2(inside.contains(at), qPrintable(buttons[i]));
        }
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("app-meetings-delete-") + QString::number(weekly)));
        if (choose >= 0) {
            QQuickItem *button = findItem(view.contentItem(), QStringLiteral("alertButton-") + QString::number(choose));
            const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
            // For the series this waits until every listed meeting with the topic has gone, not
            // just the one whose card was used.
            QVERIFY(TestEnv::waitFor([&] { return !listed(topic); }, 5000));
            QCOMPARE(page.hintText(), weekly ? QStringLiteral("The meetings in the series were deleted.")
                                             : QStringLiteral("The meeting was deleted."));
        } else {
            QTest::keyClick(&view, Qt::Key_Escape);
            QTRY_VERIFY(!alert->property("visible").toBool());
            QVERIFY(listed(topic));
        }
        QTRY_VERIFY(!alert->property("visible").toBool());
        // A confirmed deletion adds exactly one request, even for a whole series, and Escape adds
        // none: from a count of 0, the rows expect 1, 0 and 1.
        QCOMPARE(m_service.count(QStringLiteral("DELETE"), deletePath), deletesBefore + (choose >= 0 ? 1 : 0));
        QVERIFY(!page.questionOpen());
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
        QmlWarnings::uninstall();
    }
};

// The test class is declared in this source file, so its moc output has to be included after it;
// without that the class's meta-object would be undefined at link time.
TANDRO_TEST_MAIN(TestAppMeetings)
#include "tst_app_meetings.moc"
