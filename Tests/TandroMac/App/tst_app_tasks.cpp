// The Tasks page as the rail's page host shows it, on its own X display, against the stand-in
// service: a task added by quick add, renamed, given to a student from the people picker and
// ticked off is what the student then reads; a change another writer made first ends in the
// conflict message; the due panel's chips, calendar and times, the checklist editor, the N key,
// Help and the title bar's search reach the service or the store. A failed load offers "Try
// again", each view has its own empty state, and the list's rows answer the keys. Both looks
// load without a QML warning.
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShellPage.h"
#include "UiDriver.h"
#include "XvfbMain.h"

#include "PgTaskDates.h"
#include "PgTaskDue.h"
#include "PgTaskPage.h"
#include "PgTaskRules.h"
#include "PgFocus.h"
#include "PgTasks.h"
#include "SettingsStore.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "ShellService.h"

#include <QFile>
#include <QJsonArray>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

class TestAppTasks : public QObject
{
    Q_OBJECT

    ShellService m_service;
    QString m_teacher;
    std::unique_ptr<QQuickView> m_view;

    QQuickItem *root() const { return m_view->rootObject(); }

    // A frame drawn after the last change: rows a change rebuilt stand where they are drawn.
    bool settle()
    {
        QSignalSpy drawn(m_view.get(), &QQuickWindow::frameSwapped);
        m_view->update();
        return drawn.wait(5000);
    }

    // Popups live in the window's overlay, beside the page.
    QQuickItem *waitItem(const QString &name)
    {
        QQuickItem *found = nullptr;
        auto shown = [&] {
            return (found = findItem(m_view->contentItem(), name)) && found->isVisible();
        };
        if (!TestEnv::waitFor(shown, 10000) || !settle())
            return nullptr;
        return shown() ? found : nullptr;
    }

    static QQuickItem *findText(QQuickItem *item, const QString &text)
    {
        if (!item || !item->isVisible())
            return nullptr;
        if (item->property("text").toString() == text && item->inherits("QQuickText"))
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findText(child, text))
                return found;
        }
        return nullptr;
    }
    QQuickItem *waitText(const QString &text)
    {
        QQuickItem *found = nullptr;
        TestEnv::waitFor([&] { return (found = findText(m_view->contentItem(), text)) != nullptr; }, 10000);
        return found;
    }
    // Waits for a popup to finish opening and for a frame drawn after it, so that its items
    // stand where they are drawn.
    // List delegates have no object parent: popups are looked for along the items.
    static bool anyOpened(QQuickItem *item, const QString &name)
    {
        for (QObject *child : item->children()) {
            if (child->objectName() == name && child->property("opened").toBool())
                return true;
        }
        const QList<QQuickItem *> items = item->childItems();
        return std::any_of(items.cbegin(), items.cend(), [&name](QQuickItem *c) { return anyOpened(c, name); });
    }
    bool popupOpened(const QString &name)
    {
        // Each row has its own menu of that name.
        const bool opened = TestEnv::waitFor([&] { return anyOpened(m_view->contentItem(), name); }, 10000);
        return opened && settle();
    }
    QString checklistOf(const QString &title)
    {
        return QString::fromUtf8(
            QJsonDocument(serviceTask(title).value("checklist").toArray()).toJson(QJsonDocument::Compact));
    }
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_view.get(), c.toLatin1());
    }

    void click(QQuickItem *item) { clickMiddle(m_view.get(), item); }

    void type(QQuickItem *field, const QString &text) { QVERIFY(typeInto(m_view.get(), field, text)); }

    // The student's own reading of their tasks, on a session of their own.
    QList<QJsonObject> studentTasks()
    {
        const Api::Result login = QCoro::waitFor(
            Api::call("POST", "/auth/login",
                      QJsonObject{{"email", "student@northfield.test"}, {"password", "student-demo-2026"}}, QString()));
        const QString token =
            QJsonDocument::fromJson((login ? *login : QByteArray())).object().value("accessToken").toString();
        const Api::Result r = QCoro::waitFor(Api::call("GET", "/tasks?view=all", std::nullopt, token));
        QList<QJsonObject> out;
        for (const QJsonValue &v : QJsonDocument::fromJson((r ? *r : QByteArray())).object().value("items").toArray())
            out << v.toObject();
        return out;
    }

    QJsonObject serviceTask(const QString &title)
    {
        const Api::Result r = QCoro::waitFor(Api::call("GET", "/tasks?view=all", std::nullopt, m_teacher));
        for (const QJsonValue &v : QJsonDocument::fromJson((r ? *r : QByteArray())).object().value("items").toArray()) {
            if (v.toObject().value("title").toString() == title)
                return v.toObject();
        }
        return {};
    }

    bool showPage()
    {
        return showShellPage(m_view, 7, {1180, 700}, [] { return PgTasks::shared().loaded(); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_teacher = m_service.signIn("teacher@northfield.test", "teacher-demo-2026");
        QVERIFY(!m_teacher.isEmpty());
        ShAppWiring::install();
    }

    void cleanup()
    {
        m_view.reset();
        QmlWarnings::uninstall();
    }

    void addEditTickSeenByStudent()
    {
        QmlWarnings::install();
        QVERIFY2(showPage(), qPrintable(QmlWarnings::collected().join(u'\n')));
        // No task yet: the home overview's empty state with its drawing and the date line.
        QVERIFY(waitItem("taskEmptyHome"));
        QCOMPARE(waitItem("taskDateLine")->property("text").toString(),
                 QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate::currentDate(), "dddd, MMMM d"));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "tasks-home-empty"));
        click(waitItem("taskView1"));
        type(waitItem("taskQuickAdd"), "Essay friday !high");
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(TestEnv::waitFor([this] { return !serviceTask("Essay").isEmpty(); }));
        QCOMPARE(serviceTask("Essay").value("priority").toString(), QStringLiteral("high"));
        QVERIFY(!serviceTask("Essay").value("due").toString().isEmpty());

        // Opened from its row, renamed in the pane and given to a student.
        click(waitItem("taskRow:Essay"));
        QQuickItem *title = waitItem("taskTitle");
        QVERIFY(title);
        click(title);
        QTest::keyClick(m_view.get(), Qt::Key_End);
        for (const char c : QByteArray(" draft"))
            QTest::keyClick(m_view.get(), c);
        click(waitItem("taskAddPeople"));
        QVERIFY(popupOpened("taskPeoplePanel"));
        QVERIFY(TestEnv::waitFor([] { return PgTasks::shared().people().size() == 7; }));
        QQuickItem *search = waitItem("taskPeopleSearch");
        QVERIFY(search);
        QVERIFY(TestEnv::waitFor([search] { return search->hasActiveFocus(); }));
        typeText("riv");
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "tasks-people"));
        click(waitItem("taskPick:Sam Rivera"));
        QVERIFY(TestEnv::waitFor([this] { return waitItem("taskAssignee:Sam Rivera") != nullptr; }));
        // Once assigned, Sam leaves the picker's list.
        QVERIFY(TestEnv::waitFor([this] { return !findItem(m_view->contentItem(), "taskPick:Sam Rivera"); }));
        click(waitItem("taskClose"));
        QVERIFY(TestEnv::waitFor([this] {
            const QJsonObject t = serviceTask("Essay draft");
            return !t.isEmpty() && t.value("assignees").toArray().size() == 1;
        }));

        // Ticked off in the list.
        click(waitItem("taskTick:Essay draft"));
        QVERIFY(
            TestEnv::waitFor([this] { return serviceTask("Essay draft").value("status") == QLatin1String("done"); }));

        const QList<QJsonObject> seen = studentTasks();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.at(0).value("title").toString(), QStringLiteral("Essay draft"));
        QCOMPARE(seen.at(0).value("status").toString(), QStringLiteral("done"));
        QCOMPARE(seen.at(0).value("ownerName").toString(), QStringLiteral("Daniel Okafor"));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "tasks-list"));
    }

    void conflictIsTold()
    {
        QVERIFY2(showPage(), qPrintable(QmlWarnings::collected().join(u'\n')));
        const Api::Result made =
            QCoro::waitFor(Api::call("POST", "/tasks", QJsonObject{{"title", "Lab notes"}}, m_teacher));
        QVERIFY(made.has_value());
        const QString id = QJsonDocument::fromJson(*made).object().value("id").toString();
        PgTasks::shared().reload();
        QVERIFY(TestEnv::waitFor([&] { return PgTasks::shared().find(id).has_value(); }));
        const QJsonObject before = serviceTask("Lab notes");
        // Another window of the same teacher renames it first.
        const Api::Result other = QCoro::waitFor(
            Api::call("PATCH", "/tasks/" + id,
                      QJsonObject{{"title", "Renamed elsewhere"}, {"version", before.value("version")}}, m_teacher));
        QVERIFY(other.has_value());

        click(waitItem("taskRow:" + before.value("title").toString()));
        QQuickItem *title = waitItem("taskTitle");
        click(title);
        QTest::keyClick(m_view.get(), Qt::Key_End);
        QTest::keyClick(m_view.get(), 'X');
        click(waitItem("taskClose"));
        QQuickItem *toast = waitItem("taskToast");
        QVERIFY(toast);
        QVERIFY(TestEnv::waitFor([] { return PgTasks::shared().toastText() == PgTasks::kConflict; }));
        QVERIFY(
            TestEnv::waitFor([&] { return PgTasks::shared().find(id)->title == QLatin1String("Renamed elsewhere"); }));
        QCOMPARE(serviceTask("Renamed elsewhere").value("version").toInt(), before.value("version").toInt() + 1);
    }

    // A due day from the pane's quick choices; then to the trash, and deleted for good once the
    // question is answered.
    void dueThenTrashThenDeleteForever()
    {
        QmlWarnings::install();
        QVERIFY(showPage());
        const QString id = serviceTask("Renamed elsewhere").value("id").toString();
        QVERIFY(!id.isEmpty());
        PgTasks::shared().setView(1);
        click(waitItem("taskRow:Renamed elsewhere"));
        click(waitItem("taskDue"));
        QVERIFY(popupOpened("taskDuePanel"));
        click(waitItem("taskDueChoice:tomorrow"));
        QVERIFY(
            TestEnv::waitFor([this] { return !serviceTask("Renamed elsewhere").value("due").toString().isEmpty(); }));
        const QString tomorrow = PgTaskPage::dueForChip({}, "tomorrow");
        QCOMPARE(serviceTask("Renamed elsewhere").value("due").toString(), tomorrow);

        // A day from the calendar, then a day on by the keys.
        const QString later = PgTaskD::addDays(tomorrow, 1);
        click(waitItem("taskDue"));
        QVERIFY(popupOpened("taskDuePanel"));
        QQuickItem *month = waitItem("taskDueMonth");
        QVERIFY(month);
        QQuickItem *dayCell = waitItem("taskCalDay:" + later);
        QVERIFY(dayCell);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "tasks-due-panel"));
        click(dayCell);
        QVERIFY(TestEnv::waitFor([&] { return serviceTask("Renamed elsewhere").value("due").toString() == later; }));
        click(waitItem("taskDue"));
        QVERIFY(popupOpened("taskDuePanel"));
        month = waitItem("taskDueMonth");
        month->forceActiveFocus();
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        const QString keyed = PgTaskD::addDays(later, 1);
        QVERIFY(TestEnv::waitFor([&] { return serviceTask("Renamed elsewhere").value("due").toString() == keyed; }));

        // 9:00 AM on that day, then the time taken off again.
        click(waitItem("taskDue"));
        QVERIFY(popupOpened("taskDuePanel"));
        click(waitItem("taskDueTime"));
        QVERIFY(popupOpened("taskDueTimes"));
        QQuickItem *nine = waitText("9:00 AM");
        QVERIFY(nine);
        click(nine);
        const QString nineOn = PgTaskPage::dueForSlot(keyed, 18);
        QVERIFY(TestEnv::waitFor([&] { return serviceTask("Renamed elsewhere").value("due").toString() == nineOn; }));
        QCOMPARE(waitItem("taskDueText")->property("text").toString(),
                 PgTaskDue::rowText(*PgTasks::shared().find(id), PgTaskK::today()));
        click(waitItem("taskDue"));
        QVERIFY(popupOpened("taskDuePanel"));
        click(waitItem("taskDueRemoveTime"));
        QVERIFY(TestEnv::waitFor([&] { return serviceTask("Renamed elsewhere").value("due").toString() == keyed; }));

        // Into the trash from the More menu, which closes the pane; opened again from the trash.
        click(waitItem("taskMore"));
        QVERIFY(popupOpened("taskMoreMenu"));
        click(waitText("Move to trash"));
        QVERIFY(TestEnv::waitFor([this] { return serviceTask("Renamed elsewhere").value("trashed").toBool(); }));
        QVERIFY(TestEnv::waitFor([] { return PgTasks::shared().openId().isEmpty(); }));
        PgTasks::shared().setView(6);
        click(waitItem("taskRow:Renamed elsewhere"));
        {
            // The pane says where the task is now, and its menu offers to bring it back.
            UiDriver ui;
            QVERIFY2(ui.waitSees(QStringLiteral("This task is in the trash.")), qPrintable(ui.error()));
            click(waitItem("taskMore"));
            QVERIFY(popupOpened("taskMoreMenu"));
            QVERIFY2(ui.waitSees(QStringLiteral("Restore")), qPrintable(ui.error()));
            QVERIFY2(ui.waitSees(QStringLiteral("Copy task text")), qPrintable(ui.error()));
        }
        click(waitText("Delete forever"));
        QObject *question = root()->findChild<QObject *>("taskQuestion");
        QVERIFY(question);
        QVERIFY(TestEnv::waitFor([question] { return question->property("opened").toBool(); }));
        QCOMPARE(question->property("title").toString(), QStringLiteral("Delete forever?"));
        QCOMPARE(
            question->property("words").toString(),
            QString::fromUtf8("\u201CRenamed elsewhere\u201D will be deleted for everyone. You can\u2019t undo this."));
        QVERIFY(QMetaObject::invokeMethod(question, "choose", Q_ARG(QVariant, 0)));
        QVERIFY(TestEnv::waitFor([this] { return serviceTask("Renamed elsewhere").isEmpty(); }));
        QVERIFY(PgTasks::shared().openId().isEmpty());
        QVERIFY(!PgTasks::shared().find(id));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        PgTasks::shared().setView(1);
    }

    // The pane's top bar completes and stars the open task, its More menu copies the task, and
    // its footer says who made it and when; a task deleted elsewhere leaves a notice.
    void paneTopBarAndFooter()
    {
        QmlWarnings::install();
        QVERIFY(showPage());
        const Api::Result made =
            QCoro::waitFor(Api::call("POST", "/tasks", QJsonObject{{"title", "Poster design"}}, m_teacher));
        QVERIFY(made.has_value());
        const QString id = QJsonDocument::fromJson(*made).object().value("id").toString();
        PgTasks::shared().reload();
        PgTasks::shared().setView(1);
        click(waitItem("taskRow:Poster design"));
        UiDriver ui;
        QVERIFY2(ui.waitSees(QStringLiteral("Mark complete")), qPrintable(ui.error()));

        const QString stamp = PgTaskD::stampDate(serviceTask("Poster design").value("createdAt").toString());
        QVERIFY(!stamp.isEmpty());
        const QString head =
            QString::fromUtf8("Created by you \u00B7 ") + stamp + QString::fromUtf8(" \u00B7 Updated ");
        QStringList drawn;
        QVERIFY2(TestEnv::waitFor([&] {
                     drawn = UiDriver::drawnTexts();
                     return std::any_of(drawn.cbegin(), drawn.cend(),
                                        [&](const QString &t) { return t.startsWith(head); });
                 }),
                 qPrintable(drawn.join(" | ")));

        click(waitItem("taskDone"));
        QVERIFY(
            TestEnv::waitFor([this] { return serviceTask("Poster design").value("status") == QLatin1String("done"); }));
        QVERIFY2(ui.waitSees(QStringLiteral("Completed")), qPrintable(ui.error()));
        click(waitItem("taskDone"));
        QVERIFY(
            TestEnv::waitFor([this] { return serviceTask("Poster design").value("status") == QLatin1String("todo"); }));
        QVERIFY2(ui.waitSees(QStringLiteral("Mark complete")), qPrintable(ui.error()));

        click(waitItem("taskStar"));
        QVERIFY(TestEnv::waitFor([this] { return serviceTask("Poster design").value("starred").toBool(); }));

        click(waitItem("taskMore"));
        QVERIFY(popupOpened("taskMoreMenu"));
        QVERIFY2(ui.waitSees(QStringLiteral("Move to trash")), qPrintable(ui.error()));
        click(waitText("Copy task text"));
        QVERIFY2(ui.waitSees(QStringLiteral("Copied to clipboard")), qPrintable(ui.error()));

        // Deleted from another window: the pane says so and can still be closed.
        QVERIFY(QCoro::waitFor(Api::call("DELETE", "/tasks/" + id, std::nullopt, m_teacher)).has_value());
        PgTasks::shared().reload();
        QVERIFY2(ui.waitSees(QStringLiteral("This task is no longer available.")), qPrintable(ui.error()));
        click(waitItem("taskGoneClose"));
        QVERIFY(TestEnv::waitFor([] { return PgTasks::shared().openId().isEmpty(); }));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    // A new task: the pane asks for a title; Enter creates the task and puts the keyboard in
    // the notes, so what is typed next is the task's notes.
    void newTaskEnterMovesToNotes()
    {
        QVERIFY(showPage());
        PgTasks::shared().setView(1);
        click(waitItem("taskNew"));
        UiDriver ui;
        QVERIFY2(ui.waitSees(QStringLiteral("New task")), qPrintable(ui.error()));
        QVERIFY2(ui.waitSees(QStringLiteral("Type a title and press Enter to create the task.")),
                 qPrintable(ui.error()));
        QQuickItem *title = waitItem("taskTitle");
        QVERIFY(title);
        QVERIFY(TestEnv::waitFor([title] { return title->hasActiveFocus(); }));
        typeText("Rubric");
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(TestEnv::waitFor([this] { return !serviceTask("Rubric").isEmpty(); }));
        typeText("marks");
        click(waitItem("taskClose"));
        QVERIFY(TestEnv::waitFor(
            [this] { return serviceTask("Rubric").value("notes").toString() == QLatin1String("marks"); }));
        // Later cases count the open tasks.
        const QString id = serviceTask("Rubric").value("id").toString();
        QVERIFY(QCoro::waitFor(Api::call("DELETE", "/tasks/" + id, std::nullopt, m_teacher)).has_value());
        PgTasks::shared().reload();
        QVERIFY(TestEnv::waitFor([&] { return !PgTasks::shared().find(id); }));
    }

    // Items typed into the pane's checklist, renamed in place, ticked and deleted reach the
    // service as the one list left.
    void checklistEditedInThePane()
    {
        QmlWarnings::install();
        QVERIFY(showPage());
        const Api::Result made =
            QCoro::waitFor(Api::call("POST", "/tasks", QJsonObject{{"title", "Field trip"}}, m_teacher));
        QVERIFY(made.has_value());
        PgTasks::shared().reload();
        PgTasks::shared().setView(1);
        click(waitItem("taskRow:Field trip"));
        QQuickItem *add = waitItem("taskCheckAdd");
        QVERIFY(add);
        type(add, "Bus");
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(
            TestEnv::waitFor([add] { return add->hasActiveFocus() && add->property("text").toString().isEmpty(); }));
        typeText("Lunch");
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(waitItem("taskCheckText:Lunch"));
        QCOMPARE(waitItem("taskCheckCount")->property("text").toString(), QStringLiteral("0 of 2"));

        QQuickItem *lunch = waitItem("taskCheckText:Lunch");
        click(lunch);
        QVERIFY(TestEnv::waitFor([lunch] { return lunch->hasActiveFocus(); }));
        QTest::keyClick(m_view.get(), Qt::Key_End);
        typeText(" box");
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        click(waitItem("taskCheckBox:Lunch box"));
        click(waitItem("taskCheckDelete:Bus"));
        QVERIFY2(TestEnv::waitFor([this] {
                     return checklistOf("Field trip") == QLatin1String(R"([{"done":true,"text":"Lunch box"}])");
                 }),
                 qPrintable(checklistOf("Field trip")));
        QCOMPARE(waitItem("taskCheckCount")->property("text").toString(), QStringLiteral("1 of 1"));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "tasks-checklist"));
        PgTasks::shared().closePanel();
    }

    // N opens a new task unless a text field takes the letter; Help asks the shell for the
    // assistant.
    void newTaskKeyAndHelp()
    {
        QVERIFY(showPage());
        // Window shortcuts answer only in the active window.
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        PgTasks::shared().setView(1);
        type(waitItem("taskQuickAdd"), "n");
        QCOMPARE(waitItem("taskQuickAdd")->property("text").toString(), QStringLiteral("n"));
        QVERIFY(PgTasks::shared().openId().isEmpty());
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        QQuickItem *field = waitItem("taskQuickAdd");
        field->setFocus(false);
        QVERIFY(!field->hasActiveFocus());
        QTest::keyClick(m_view.get(), 'n');
        QVERIFY(TestEnv::waitFor([] { return PgTasks::shared().openId() == QLatin1String("new"); }));
        QVERIFY(waitItem("taskTitle"));
        PgTasks::shared().closePanel();

        int asked = 0;
        PgTaskPage::setHelpTarget([&asked] { ++asked; });
        click(waitItem("taskHelp"));
        PgTaskPage::setHelpTarget({});
        QCOMPARE(asked, 1);
    }

    // The title bar's search lists tasks from the store through the app's wiring, and a hit
    // opens its task on the Tasks page.
    void globalSearchFindsTasks()
    {
        QVERIFY(showPage());
        const QString id = serviceTask("Field trip").value("id").toString();
        QVERIFY(!id.isEmpty());
        ShHomeModel &home = ShHomeModel::shared();
        home.setSearchText(QStringLiteral("field"));
        std::optional<ShHomeModel::SearchHit> hit;
        for (const ShHomeModel::SearchHit &h : home.searchHits()) {
            if (h.group == QLatin1String("TASKS"))
                hit = h;
        }
        QVERIFY(hit);
        QCOMPARE(hit->title, QStringLiteral("Field trip"));
        QCOMPARE(hit->url, "task:" + id);
        ShLib::run(*hit);
        QVERIFY(TestEnv::waitFor([&] { return PgTasks::shared().openId() == id; }));
        QCOMPARE(home.page(), int(ShHomeModel::kTasks));
        PgTasks::shared().closePanel();
    }

    // The row's "More" menu moves a task to the trash; in Trash it offers "Delete forever",
    // which asks first and names the task as a row does.
    void rowMenuTrashesAndDeletesForever()
    {
        QmlWarnings::install();
        QVERIFY(showPage());
        const Api::Result made =
            QCoro::waitFor(Api::call("POST", "/tasks", QJsonObject{{"title", "Old quiz"}}, m_teacher));
        QVERIFY(made.has_value());
        const QString id = QJsonDocument::fromJson(*made).object().value("id").toString();
        PgTasks::shared().reload();
        PgTasks::shared().setView(1);
        click(waitItem("taskMore:Old quiz"));
        QVERIFY(popupOpened("taskRowMenu"));
        QVERIFY(waitText("Mark as done"));
        QVERIFY(waitText("Star"));
        click(waitText("Move to trash"));
        QVERIFY(TestEnv::waitFor([this] { return serviceTask("Old quiz").value("trashed").toBool(); }));

        PgTasks::shared().setView(6);
        click(waitItem("taskMore:Old quiz"));
        QVERIFY(popupOpened("taskRowMenu"));
        QVERIFY(waitText("Restore"));
        click(waitText("Delete forever"));
        QObject *question = root()->findChild<QObject *>("taskRowQuestion");
        QVERIFY(question);
        QVERIFY(TestEnv::waitFor([question] { return question->property("opened").toBool(); }));
        QCOMPARE(
            question->property("words").toString(),
            QString::fromUtf8("\u201COld quiz\u201D will be deleted for everyone it was assigned to. This cannot be "
                              "undone."));
        QVERIFY(QMetaObject::invokeMethod(question, "choose", Q_ARG(QVariant, 0)));
        QVERIFY(TestEnv::waitFor([this] { return serviceTask("Old quiz").isEmpty(); }));
        QVERIFY(!PgTasks::shared().find(id));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        PgTasks::shared().setView(1);
    }

    void looksLoadWithoutWarnings_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("view");
        QTest::newRow("home, light") << false << 0;
        QTest::newRow("home, dark") << true << 0;
        QTest::newRow("completed, light") << false << 5;
        QTest::newRow("completed, dark") << true << 5;
    }
    void looksLoadWithoutWarnings()
    {
        QFETCH(bool, dark);
        QFETCH(int, view);
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        PgTasks::shared().setView(view);
        QmlWarnings::install();
        QVERIFY2(showPage(), qPrintable(QmlWarnings::collected().join(u'\n')));
        if (!PgTasks::shared().tasks().isEmpty())
            PgTasks::shared().open(PgTasks::shared().tasks().at(0).id);
        QVERIFY(waitItem(view == 0 ? "taskCount:open" : "taskRows"));
        // The Completed list runs in weeks: the task ticked off today heads "This week".
        if (view == 5)
            QVERIFY(waitItem("taskSection:This week"));
        QVERIFY(waitItem("taskTitle"));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(),
                                         QStringLiteral("tasks-%1-%2").arg(view).arg(dark ? "dark" : "light")));
        PgTasks::shared().closePanel();
    }

    // A page on screen takes the other mode's colours when the setting changes, without being
    // opened again: the page's ground (a mapped colour) and the date line (a pair).
    // The home's cards show the store's counts, each under its own name.
    void homeCountsShown_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("field");
        QTest::newRow("open") << "open" << 0;
        QTest::newRow("due this week") << "dueThisWeek" << 1;
        QTest::newRow("overdue") << "overdue" << 2;
        QTest::newRow("completed") << "completedThisWeek" << 3;
    }
    void homeCountsShown()
    {
        QFETCH(QString, key);
        QFETCH(int, field);
        constexpr int PgTaskCounts::*kFields[] = {&PgTaskCounts::open, &PgTaskCounts::dueThisWeek,
                                                  &PgTaskCounts::overdue, &PgTaskCounts::completedThisWeek};
        PgTasks::shared().setView(0);
        QVERIFY(showPage());
        const PgTaskCounts counts =
            PgTaskK::countFor(PgTasks::shared().tasks(), PgTasks::shared().meId(), PgTaskK::today());
        QQuickItem *number = waitItem(QStringLiteral("taskCountNumber:") + key);
        QVERIFY(number);
        QCOMPARE(number->property("text").toString(), QString::number(counts.*kFields[field]));
    }

    // Each home section lists its first tasks under its heading with their count.
    void homeSectionsListTheirTasks()
    {
        const QString today = PgTaskK::today();
        const QList<std::pair<const char *, qint64>> made{
            {"Hand in the lab report", -1}, {"Read chapter 4", 0}, {"Plan the field day", 2}};
        QStringList ids;
        for (const auto &[title, days] : made) {
            const Api::Result r = QCoro::waitFor(Api::call(
                "POST", "/tasks", QJsonObject{{"title", title}, {"due", PgTaskD::addDays(today, days)}}, m_teacher));
            QVERIFY(r.has_value());
            ids << QJsonDocument::fromJson(*r).object().value("id").toString();
        }
        // The other tests count the seeded rows.
        const auto removeMade = qScopeGuard([&] {
            for (const QString &id : ids)
                QCoro::waitFor(Api::call("DELETE", "/tasks/" + id, std::nullopt, m_teacher));
            PgTasks::shared().reload();
            TestEnv::waitFor([&] {
                return std::none_of(ids.cbegin(), ids.cend(),
                                    [](const QString &id) { return PgTasks::shared().find(id).has_value(); });
            });
        });
        PgTasks::shared().reload();
        QVERIFY(TestEnv::waitFor([] {
            const QList<PgTask> tasks = PgTasks::shared().tasks();
            return std::any_of(tasks.cbegin(), tasks.cend(),
                               [](const PgTask &t) { return t.title == QLatin1String("Plan the field day"); });
        }));
        PgTasks::shared().setView(0);
        QVERIFY(showPage());
        const QList<PgTask> mine = PgTaskK::filter(PgTasks::shared().tasks(), PgTaskView::Mine,
                                                   PgTasks::shared().meId(), {});
        const QList<std::pair<QString, QList<PgTask>>> sections{
            {QStringLiteral("Overdue"), PgTaskH::overdue(mine, today)},
            {QStringLiteral("Due today"), PgTaskH::dueToday(mine, today)},
            {QStringLiteral("Upcoming"), PgTaskH::upcoming(mine, today)}};
        int shown = 0;
        for (const auto &[title, tasks] : sections) {
            if (tasks.isEmpty())
                continue;
            QVERIFY2(waitShown(m_view->contentItem(), QStringLiteral("taskSectionHead:") + title), qPrintable(title));
            QCOMPARE(findItem(m_view->contentItem(), QStringLiteral("taskSectionHead:") + title)->property("text").toString(),
                     title + " (" + QString::number(tasks.size()) + ")");
            for (qsizetype i = 0; i < std::min<qsizetype>(5, tasks.size()); ++i, ++shown)
                QVERIFY2(waitShown(m_view->contentItem(), QStringLiteral("taskRow:") + tasks.at(i).title),
                         qPrintable(tasks.at(i).title));
        }
        QVERIFY2(shown > 0, "the seeded teacher has tasks due");
    }

    void modeChangeRecoloursTheShownPage()
    {
        ShThemeState::set(false, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue("light"));
        // The views' roles follow the shell's mode, which the theme center keeps, as in the app.
        ShThemeCenter::shared().start();
        PgTasks::shared().setView(0);
        QmlWarnings::install();
        QVERIFY(showPage());
        QQuickItem *date = waitItem("taskDateLine");
        QQuickItem *page = waitItem("tasksPage");
        auto rgbOf = [](QObject *o) {
            return o->property("color").value<QColor>().rgb() & 0xFFFFFFu;
        };
        const quint32 lightDate = rgbOf(date);
        QCOMPARE(rgbOf(page), 0xFFFFFEu);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue("dark"));
        QTRY_COMPARE(rgbOf(page), 0x262626u);
        QVERIFY(rgbOf(date) != lightDate);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue("light"));
        QTRY_COMPARE(rgbOf(page), 0xFFFFFEu);
        QCOMPARE(rgbOf(date), lightDate);
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    // A first load the service refuses shows the error bar with its sentence and no list;
    // "Try again" shows the loading state until the next answer, which brings the list. A
    // failed reload keeps the list under the bar, and the cross hides the bar without a load.
    void failedLoadOffersTryAgain()
    {
        ShThemeState::set(false, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue("light"));
        QmlWarnings::install();
        PgTasks::shared().reset();
        PgTasks::shared().setView(1);
        const QString down = QStringLiteral("The task service is down for maintenance.");
        const QByteArray refusal = QJsonDocument(QJsonObject{{"message", down}}).toJson(QJsonDocument::Compact);
        TandroService &service = m_service.service();
        // The log keeps the latest calls only: counted from here.
        service.clearRequests();
        service.injectFault("GET", "/v1/tasks", {503, refusal, 0, 1});
        QVERIFY(showPage());
        QVERIFY(waitItem("taskErrorBar"));
        QCOMPARE(waitItem("taskErrorText")->property("text").toString(), down);
        QVERIFY(!findItem(m_view->contentItem(), "taskRows"));
        QVERIFY(!findItem(m_view->contentItem(), "taskPageLoading")->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "tasks-load-failed"));

        // The next answer waits, so the loading state can be seen.
        service.injectFault("GET", "/v1/tasks", {0, {}, 1500, 1});
        const int loads = m_service.count("GET", "/v1/tasks");
        click(waitItem("taskErrorRetry"));
        QVERIFY(waitItem("taskPageLoading"));
        QVERIFY(!findItem(m_view->contentItem(), "taskErrorBar")->isVisible());
        QVERIFY(waitItem("taskRow:Field trip"));
        QCOMPARE(m_service.count("GET", "/v1/tasks"), loads + 1);
        QVERIFY(!findItem(m_view->contentItem(), "taskErrorBar")->isVisible());

        service.injectFault("GET", "/v1/tasks", {503, refusal, 0, 1});
        PgTasks::shared().reload();
        QVERIFY(waitItem("taskErrorBar"));
        QVERIFY(waitItem("taskRow:Field trip"));
        click(waitItem("taskErrorDismiss"));
        QVERIFY(TestEnv::waitFor([this] { return !findItem(m_view->contentItem(), "taskErrorBar")->isVisible(); }));
        QCOMPARE(m_service.count("GET", "/v1/tasks"), loads + 2);
        QVERIFY(PgTasks::shared().error().isEmpty());
        service.clearFaults();
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    // Each view with nothing in it says so in its own words, reached from the views column; a
    // search without hits names the search.
    void emptyStatePerView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sub");
        QTest::newRow("assigned, light") << 2 << QString() << false << "Nothing assigned to you"
                                         << "Tasks a teacher or admin assigns to you show up here.";
        QTest::newRow("starred, dark") << 3 << QString() << true << "No starred tasks"
                                       << "Star a task to keep it close at hand.";
        QTest::newRow("meetings, light") << 4 << QString() << false << "No meeting tasks"
                                         << "Tasks created from a class or meeting show up here, grouped by meeting.";
        QTest::newRow("trash, dark")
            << 6 << QString() << true << "Trash is empty"
            << "Tasks you move to trash stay here until you restore them or delete them forever.";
        QTest::newRow("search, light") << 1 << QStringLiteral("zebra") << false
                                       << QString::fromUtf8("No tasks match \u201Czebra\u201D")
                                       << "Try a different word, or clear the search.";
    }
    void emptyStatePerView()
    {
        QFETCH(int, view);
        QFETCH(QString, query);
        QFETCH(bool, dark);
        QFETCH(QString, title);
        QFETCH(QString, sub);
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        QmlWarnings::install();
        PgTasks::shared().setView(0);
        QVERIFY(showPage());
        click(waitItem(QStringLiteral("taskView%1").arg(view)));
        if (!query.isEmpty()) {
            click(waitItem("taskSearch"));
            QQuickItem *field = waitItem("taskSearchField");
            QVERIFY(field && TestEnv::waitFor([field] { return field->hasActiveFocus(); }));
            typeText(query);
        }
        QVERIFY(waitItem("taskListEmpty"));
        QCOMPARE(waitItem("taskEmptyTitle")->property("text").toString(), title);
        QCOMPARE(waitItem("taskEmptySub")->property("text").toString(), sub);
        QCOMPARE(waitItem("taskListCount")->property("text").toString(), QString());
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("tasks-empty-%1").arg(QTest::currentDataTag())));
        PgTasks::shared().setQuery({});
        PgTasks::shared().setSearchOpen(false);
    }

    // Tab from the quick-add line reaches the rows: the first is ringed, the arrows, Home and
    // End move the ring, Return opens the ringed task.
    void keysMoveOverRows()
    {
        for (const char *title : {"Alpha one", "Beta two", "Gamma three"}) {
            const Api::Result made =
                QCoro::waitFor(Api::call("POST", "/tasks", QJsonObject{{"title", title}}, m_teacher));
            QVERIFY(made.has_value());
        }
        PgTasks::shared().setView(1);
        QVERIFY(showPage());
        PgTasks::shared().reload();
        QVERIFY(waitItem("taskRow:Gamma three"));
        // The "No date" run, by title.
        const QStringList titles{"Alpha one", "Beta two", "Field trip", "Gamma three"};
        PgListKeys *keys = PgFocus::keys(QStringLiteral("tasks.list"));
        QVERIFY(TestEnv::waitFor([&] { return keys->order().size() == titles.size(); }));
        auto ringed = [this, &titles]() {
            QStringList on;
            for (const QString &t : titles) {
                QQuickItem *row = findItem(m_view->contentItem(), "taskKeyRow:" + t);
                if (row && row->property("cursorRow").toBool())
                    on << t;
            }
            return on;
        };

        click(waitItem("taskQuickAdd"));
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QVERIFY(TestEnv::waitFor([this] { return waitItem("taskListKeys")->hasActiveFocus(); }));
        QCOMPARE(ringed(), QStringList{"Alpha one"});
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "tasks-keys"));
        const QList<QPair<Qt::Key, QString>> steps{{Qt::Key_Down, "Beta two"},    {Qt::Key_Down, "Field trip"},
                                                   {Qt::Key_Up, "Beta two"},      {Qt::Key_End, "Gamma three"},
                                                   {Qt::Key_Down, "Gamma three"}, {Qt::Key_Home, "Alpha one"},
                                                   {Qt::Key_Down, "Beta two"}};
        for (const auto &[key, expected] : steps) {
            QTest::keyClick(m_view.get(), key);
            QCOMPARE(ringed(), QStringList{expected});
        }
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(TestEnv::waitFor([this] {
            return PgTasks::shared().current() && PgTasks::shared().current()->title == QLatin1String("Beta two");
        }));
        PgTasks::shared().closePanel();
        // Rows drawn afresh after a change keep their places in the keys' order.
        click(waitItem("taskTick:Alpha one"));
        QVERIFY(TestEnv::waitFor([this] { return !findItem(m_view->contentItem(), "taskRow:Alpha one"); }));
        QVERIFY(TestEnv::waitFor([&] { return keys->order().size() == titles.size() - 1; }));
        waitItem("taskListKeys")->forceActiveFocus();
        QTest::keyClick(m_view.get(), Qt::Key_Home);
        QCOMPARE(ringed(), QStringList{"Beta two"});
    }

    // A typed line longer than a title keeps its date and priority words; the title is cut to
    // the title's length.
    void longQuickAddKeepsItsTags()
    {
        PgTasks::shared().setView(1);
        QVERIFY(showPage());
        const QString letters(320, u'q');
        type(waitItem("taskQuickAdd"), letters + " tomorrow !high");
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        const QString title(300, u'q');
        QVERIFY(TestEnv::waitFor([&] { return !serviceTask(title).isEmpty(); }));
        QCOMPARE(serviceTask(title).value("priority").toString(), QStringLiteral("high"));
        QCOMPARE(serviceTask(title).value("due").toString(), PgTaskD::addDays(PgTaskK::today(), 1));
    }

    // Signing out through the home model leaves no task of this user for the next one.
    void signOutForgetsTasks()
    {
        QVERIFY(!PgTasks::shared().tasks().isEmpty());
        ShHomeModel::shared().onSignedOut();
        QVERIFY(PgTasks::shared().tasks().isEmpty());
        QVERIFY(!PgTasks::shared().loaded());
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppTasks>(argc, argv);
}
#include "tst_app_tasks.moc"
