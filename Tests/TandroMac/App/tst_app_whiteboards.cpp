// The Whiteboards page as the rail's page host shows it, on its own X display, against the
// stand-in service: a teacher starts a board from the Kanban template, draws on it with the pen,
// writes a text, undoes the text, shares the board with a student and copies its link, then
// goes back and finds the board on the page, where the student finds it too. Both looks load
// without a QML warning.
#include "LightDark.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShellPage.h"
#include "XvfbMain.h"

#include "PgFocus.h"
#include "PgListKeys.h"
#include "AppState.h"
#include "PgWb.h"
#include "PgWbAvatarKit.h"
#include "PgWbList.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"
#include "PgWbThumbs.h"
#include "SettingsStore.h"
#include "ShAppWiring.h"
#include "ShThemeState.h"
#include "ShellService.h"
#include "TestEnv.h"
#include "UiDriver.h"
#include "fake/FakePasteboard.h"

#include <QBuffer>
#include <QJsonArray>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>


class TestAppWhiteboards : public QObject
{
    Q_OBJECT

    ShellService m_service;
    std::unique_ptr<QQuickView> m_view;
    FakePasteboard *m_paste = nullptr;

    // The window's content item: popups live in its overlay, beside the page.
    QQuickItem *root() const { return m_view->contentItem(); }

    QQuickItem *waitItem(const QString &name) { return waitShown(root(), name); }

    // Clicks an item's centre once a frame has been drawn with it in place: a popup places itself
    // in the frame after it is shown.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        int frames = 0;
        const auto counter = connect(m_view.get(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        QPointF centre(-1e9, -1e9);
        int seen = -1;
        const bool still = TestEnv::waitFor([&] {
            const QPointF now = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            if (now != centre || seen < 0) {
                centre = now;
                seen = frames;
                m_view->update();
                return false;
            }
            return item->isVisible() && frames > seen;
        });
        disconnect(counter);
        QVERIFY(still);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_view.get(), c.toLatin1());
    }

    // The page shown afresh in one look, with no editor open and QML warnings collected.
    bool showPageIn(bool dark)
    {
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        if (PgWbStore::shared().open())
            PgWbStore::shared().closeEditor();
        QmlWarnings::install();
        return showPage();
    }

    bool showPage()
    {
        return showShellPage(m_view, 6, {1280, 800}, [] { return PgWbStore::shared().listLoaded(); });
    }

    QJsonArray boardsOf(const QString &email, const QString &password)
    {
        const QString token = m_service.signIn(email, password);
        const Api::Result r =
            QCoro::waitFor(Api::call("GET", "/whiteboards?filter=all&sort=modified_desc", std::nullopt, token));
        return QJsonDocument::fromJson(r ? *r : QByteArray()).array();
    }

    // A shown item anywhere in the window, popups and tooltips included, whose text is this.
    QQuickItem *shownText(QQuickItem *from, const QString &text)
    {
        if (from->isVisible() && from->property("text").toString() == text)
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = shownText(child, text))
                return found;
        return nullptr;
    }

    // Searches the list for a board, so that no sort can push its card out of view.
    void searchList(const QString &title)
    {
        QQuickItem *search = waitItem("wbSearch");
        click(search);
        QTRY_VERIFY(search->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
        type(title);
        QTRY_COMPARE(PgWbStore::shared().listQuery(), title);
        QVERIFY(waitItem("wbCard:" + title));
    }

    // Searches all of the service's boards for one made since the page loaded its list.
    void searchService(const QString &title)
    {
        QQuickItem *search = waitItem("wbSearch");
        click(search);
        QTRY_VERIFY(search->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
        type(title);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY2(waitItem("wbCard:" + title), qPrintable(UiDriver::drawnTexts().join(" | ")));
    }

    // Opens a listed board from its card.
    void openFromList(const QString &title)
    {
        searchList(title);
        QQuickItem *card = waitItem("wbCard:" + title);
        QVERIFY(card);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 60)).toPoint());
        QVERIFY(waitItem("wbEditor"));
        QVERIFY(
            TestEnv::waitFor([] { return !PgWbStore::shared().loading() && !PgWbStore::shared().wb().id.isEmpty(); }));
    }

    // A board of the teacher's made through the service, shown alone on the page.
    QString boardOfTeacher(const QString &title)
    {
        const QString token = m_service.signIn("teacher@northfield.test", "teacher-demo-2026");
        const Api::Result r = QCoro::waitFor(
            Api::call("POST", "/whiteboards", QJsonObject{{QStringLiteral("title"), title}}, token));
        return QJsonDocument::fromJson(r ? *r : QByteArray()).object().value("id").toString();
    }

private slots:
    void initTestCase()
    {
        m_paste = TestEnv::installFake<FakePasteboard>();
        QVERIFY(m_service.start());
        QVERIFY(!m_service.signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty());
        ShAppWiring::install();
    }

    void cleanup()
    {
        m_view.reset();
        QmlWarnings::uninstall();
    }

    void templateDrawWriteUndoShareFind()
    {
        QmlWarnings::install();
        QVERIFY2(showPage(), qPrintable(QmlWarnings::collected().join(u'\n')));
        PgWbStore &store = PgWbStore::shared();

        // A new board from the Kanban template, chosen in the Templates gallery, opens in the
        // editor.
        click(waitItem("wbBig:Templates"));
        click(waitItem("wbTemplate:kanban"));
        QVERIFY(waitItem("wbEditor"));
        QVERIFY(
            TestEnv::waitFor([&] { return !store.wb().id.isEmpty() && !store.loading() && !store.createPending(); }));
        const QString id = store.wb().id;
        const qsizetype templ = store.wb().elements.size();
        QVERIFY(templ > 0);
        QCOMPARE(store.wb().title, QStringLiteral("Kanban board"));

        // The board opens framed: none of it lies under the editor's floating chrome.
        QQuickItem *canvas = waitItem("wbCanvas");
        QVERIFY(canvas);
        QList<QQuickItem *> chrome = findItems(root(), QStringLiteral("wbPillFill"));
        for (const char *name : {"wbInsert", "wbTool:Select", "wbTool:More"})
            chrome.append(waitItem(name));
        QTRY_VERIFY(store.zoom() < 1);
        const PgWbBox b = PgWb::docBounds(store.wb());
        const QRectF board(
            canvas->mapToScene(QPointF((b.x - store.panX()) * store.zoom(), (b.y - store.panY()) * store.zoom())),
            QSizeF(b.w * store.zoom(), b.h * store.zoom()));
        for (QQuickItem *item : chrome) {
            QVERIFY(item);
            if (item->isVisible())
                QVERIFY2(!board.intersects(item->mapRectToScene(item->boundingRect())), qPrintable(item->objectName()));
        }

        // The pen draws across an empty part of the canvas.
        click(waitItem("wbTool:Pen"));
        QTRY_COMPARE(store.tool(), 3);
        const QPoint from = canvas->mapToScene(QPointF(canvas->width() * 0.3, canvas->height() - 140)).toPoint();
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(m_view.get(), from + QPoint(i * 14, (i % 3) * 8));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, from + QPoint(140, 8));
        QTRY_COMPARE(store.wb().elements.size(), templ + 1);
        QCOMPARE(store.wb().elements.last().kind, PgWbKind::pen);

        // The pen's options: a second click opens them; red is the next stroke's colour.
        click(waitItem("wbTool:Pen"));
        click(waitItem("wbSwatch:color:Red"));
        QTRY_COMPARE(store.options().color, 0xE53935u);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboard-pen-options-light"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);

        // The text tool from More: a click opens the inline editor, typing and Escape put the
        // text down.
        click(waitItem("wbTool:More"));
        click(waitItem("wbOptionText"));
        QTRY_COMPARE(store.tool(), 8);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, from + QPoint(260, -60));
        QQuickItem *editor = waitItem("wbTextEditor");
        QVERIFY(editor);
        QVERIFY(TestEnv::waitFor([editor] { return editor->hasActiveFocus(); }));
        type("Hello");
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_COMPARE(store.wb().elements.size(), templ + 2);
        QCOMPARE(store.wb().elements.last().text, QStringLiteral("Hello"));
        QVERIFY(!editor->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboard-editor-light"));

        // Undo takes the text away again; the stroke stays.
        click(waitItem("wbUndo"));
        QTRY_COMPARE(store.wb().elements.size(), templ + 1);
        QCOMPARE(store.wb().elements.last().kind, PgWbKind::pen);
        QVERIFY(TestEnv::waitFor([&] { return !store.dirty() && !store.saving(); }, 10000));

        // Shared with Sam as a viewer from the share panel; the link goes to the pasteboard.
        click(waitItem("wbShare"));
        click(waitItem("wbShareEmail"));
        type("student@northfield.test");
        QQuickItem *role = waitItem("wbShareRole");
        QVERIFY(QMetaObject::invokeMethod(role, "activated", Q_ARG(int, 1)));
        click(waitItem("wbShareInvite"));
        QVERIFY(waitItem("wbSharePerson:Sam Rivera"));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboard-share-light"));
        click(waitItem("wbShareCopy"));
        QTRY_VERIFY(m_paste->current.endsWith("/whiteboards/" + id));
        QTRY_COMPARE(store.editorToast(), QStringLiteral("Link copied"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);

        // Back on the page, the board is listed with its picture drawn from the document.
        click(waitItem("wbBack"));
        QQuickItem *thumb = waitItem("wbThumb:Kanban board");
        QVERIFY(thumb);
        QVERIFY(TestEnv::waitFor([thumb] { return thumb->property("drawn").toBool(); }, 10000));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-page-light"));

        // Renamed from the card's More menu and its dialog.
        click(waitItem("wbMore:Kanban board"));
        click(waitItem("wbCardMenu:Rename"));
        QQuickItem *field = waitItem("wbRenameField");
        QVERIFY(field);
        QVERIFY(TestEnv::waitFor([field] { return field->hasActiveFocus(); }));
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
        type("Week plan");
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Week plan"));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-rename-light"));
        // Return presses the dialog's default button, Rename.
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(waitItem("wbCard:Week plan"));
        QVERIFY(TestEnv::waitFor([&] {
            for (const QJsonValue &v : boardsOf("teacher@northfield.test", "teacher-demo-2026"))
                if (v.toObject().value("id").toString() == id)
                    return v.toObject().value("title").toString() == QLatin1String("Week plan");
            return false;
        }));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));

        // The student sees it among the boards shared with them.
        bool seen = false;
        for (const QJsonValue &v : boardsOf("student@northfield.test", "student-demo-2026"))
            seen = seen || v.toObject().value("id").toString() == id;
        QVERIFY(seen);
        QVERIFY(!m_service.signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty());
    }

    // The list by keyboard: arrows walk the cards, Return opens a board. A secondary click offers
    // the board's actions; a board in the trash cannot be opened, so a click or Return on it opens
    // its action menu instead.
    void keysContextMenuAndTrash()
    {
        QmlWarnings::install();
        QVERIFY2(showPage(), qPrintable(QmlWarnings::collected().join(u'\n')));
        PgWbStore &store = PgWbStore::shared();
        QQuickItem *card = waitItem("wbCard:Week plan");
        QVERIFY(card);
        const QString id = card->property("boardId").toString();
        PgListKeys *keys = PgFocus::keys(QStringLiteral("wb.list"));
        QTRY_VERIFY(keys->order().contains(id));

        // Tab into the list, walk to the board with the arrows, open it with Return.
        QVERIFY(PgFocus::focus(QStringLiteral("wb.list")));
        QTRY_VERIFY(keys->focused());
        keys->setCursor(keys->order().first());
        for (int i = 0; i < keys->order().size() && keys->cursor() != id; ++i)
            QTest::keyClick(m_view.get(), Qt::Key_Right);
        QCOMPARE(keys->cursor(), id);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-keys-light"));
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(waitItem("wbEditor"));
        QTRY_COMPARE(store.wb().id, id);
        click(waitItem("wbBack"));

        // A secondary click on the card: its actions, plainly, where the pointer is.
        card = waitItem("wbCard:Week plan");
        QVERIFY(card);
        const QPoint at = card->mapToScene(QPointF(card->width() / 2, 60)).toPoint();
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, at);
        QQuickItem *trash = waitItem("wbContext:Move to trash");
        QVERIFY(trash);
        QVERIFY(!store.open());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-context-light"));
        click(trash);
        QTRY_VERIFY(!findItem(root(), "wbCard:Week plan") || !findItem(root(), "wbCard:Week plan")->isVisible());

        // In the trash a click on the card opens its menu, not the board.
        click(waitItem("wbFilter:Trash"));
        card = waitItem("wbCard:Week plan");
        QVERIFY(card);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 60)).toPoint());
        QVERIFY(waitItem("wbCardMenu:Restore"));
        QVERIFY(!store.open());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-trash-menu-light"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findItem(root(), "wbCardMenu:Restore") || !findItem(root(), "wbCardMenu:Restore")->isVisible());

        // Return on it does the same; Restore brings it back.
        QVERIFY(PgFocus::focus(QStringLiteral("wb.list")));
        QTRY_VERIFY(keys->focused());
        keys->setCursor(id);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QQuickItem *restore = waitItem("wbCardMenu:Restore");
        QVERIFY(restore);
        QVERIFY(!store.open());
        click(restore);
        QTRY_VERIFY(!findItem(root(), "wbCard:Week plan") || !findItem(root(), "wbCard:Week plan")->isVisible());
        click(waitItem("wbFilter:All whiteboards"));
        QVERIFY(waitItem("wbCard:Week plan"));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    void looksLoadWithoutWarnings_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("editor");
        QTest::newRow("list, light") << false << false;
        QTest::newRow("list, dark") << true << false;
        QTest::newRow("editor, dark") << true << true;
        QTest::newRow("editor, light") << false << true;
    }
    void looksLoadWithoutWarnings()
    {
        QFETCH(bool, dark);
        QFETCH(bool, editor);
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        PgWbStore &store = PgWbStore::shared();
        if (!editor && store.open())
            store.closeEditor();
        QmlWarnings::install();
        QVERIFY2(showPage(), qPrintable(QmlWarnings::collected().join(u'\n')));
        if (editor) {
            click(waitItem("wbBig:Templates"));
            click(waitItem("wbTemplate:brainstorm"));
            QVERIFY(waitItem("wbCanvas"));
            QVERIFY(TestEnv::waitFor(
                [&] { return !store.wb().id.isEmpty() && !store.loading() && !store.createPending(); }));
            // The round Insert button takes a click at its centre and opens its menu.
            click(waitItem("wbInsert"));
            QVERIFY(waitItem("wbInsertMenu:Sticky note"));
            QTest::keyClick(m_view.get(), Qt::Key_Escape);
            click(waitItem("wbHelp"));
            QVERIFY(waitItem("wbShortcuts"));
        } else {
            QVERIFY(waitItem("wbCard:Week plan"));
        }
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(QmlWarnings::grabIfAsked(
            m_view.get(),
            QStringLiteral("whiteboards-%1-%2").arg(editor ? "editor" : "list", dark ? "dark" : "light")));
        if (editor)
            store.closeEditor();
    }

    // The list's controls: the sort and owner drop-downs with their menus, the view toggle, the
    // search field's glass, and both new-board buttons, in both looks.
    void listControls_data()
    {
        lightAndDarkRows();
    }
    void listControls()
    {
        QFETCH(bool, dark);
        PgWbStore &store = PgWbStore::shared();
        QVERIFY2(showPageIn(dark), qPrintable(QmlWarnings::collected().join(u'\n')));
        QVERIFY(waitItem("wbCard:Week plan"));
        const QString look = dark ? "dark" : "light";
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-controls-" + look));

        // A card's border answers the pointer; its actions show either way. The first card is
        // the one surely in view.
        QQuickItem *card = nullptr;
        for (QQuickItem *child : waitItem("wbCards")->childItems())
            if (child->objectName().startsWith("wbCard:") &&
                (!card || child->y() < card->y() || (child->y() == card->y() && child->x() < card->x())))
                card = child;
        QVERIFY(card);
        const auto border = [card] {
            return QQmlProperty::read(card, "border.color").value<QColor>().rgb() & 0xFFFFFF;
        };
        // Off every card: over the page title.
        QTest::mouseMove(m_view.get(), QPoint(700, 30));
        QTRY_COMPARE(border(), dark ? 0x3D3E42u : 0xE6E4EEu);
        QTest::mouseMove(m_view.get(), card->mapToScene(QPointF(card->width() / 2, 40)).toPoint());
        QTRY_COMPARE(border(), dark ? 0x61547Au : 0xCCC4ECu);
        QVERIFY(waitItem("wbMore:" + card->property("title").toString()));

        // Sorting re-sorts at once, without asking the service; the menu checks one entry.
        const int lists = m_service.count("GET", "/v1/whiteboards");
        click(waitItem("wbSort"));
        QQuickItem *byName = waitItem("wbSortMenu:" + PgWbList::sortName(3));
        QVERIFY(byName);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-sort-menu-" + look));
        int marks = 0;
        for (int i = 0; i < PgWbList::kSorts; ++i) {
            QQuickItem *mark = findItem(root(), "wbSortMenu:" + PgWbList::sortName(i) + ":check");
            QVERIFY(mark);
            marks += mark->opacity() > 0;
        }
        QCOMPARE(marks, 1);
        click(byName);
        QTRY_COMPARE(store.listSort(), 3);
        // The menu's entries are made again from the new list state.
        const QString entry = "wbSortMenu:" + PgWbList::sortName(3);
        QTRY_VERIFY(!findItem(root(), entry) || !findItem(root(), entry)->isVisible());
        QCOMPARE(findItem(root(), "wbSort")->property("title").toString(), PgWbList::sortName(3));
        QCOMPARE(m_service.count("GET", "/v1/whiteboards"), lists);

        // An owner filters the list and shows in the accent; "All owners" undoes it.
        const auto owners = PgWbList::owners(store.wbList(), store.listFilter());
        QVERIFY(!owners.isEmpty());
        QQuickItem *ownerBox = waitItem("wbOwner");
        QCOMPARE(ownerBox->property("title").toString(), QStringLiteral("Search owner"));
        QVERIFY(!ownerBox->property("active").toBool());
        click(ownerBox);
        click(waitItem("wbOwnerMenu:" + owners.first().second));
        QTRY_COMPARE(store.listOwner(), owners.first().first);
        QCOMPARE(ownerBox->property("title").toString(), owners.first().second);
        QCOMPARE(ownerBox->property("tip").toString(), "Owner: " + owners.first().second);
        QVERIFY(ownerBox->property("active").toBool());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-owner-" + look));
        click(ownerBox);
        click(waitItem("wbOwnerMenu:All owners"));
        QTRY_VERIFY(store.listOwner().isEmpty());
        QTRY_COMPARE(ownerBox->property("title").toString(), QStringLiteral("Search owner"));

        // The list view, then back to the grid.
        click(waitItem("wbRows"));
        QTRY_VERIFY(!store.listGrid());
        QVERIFY(waitItem("wbRow:Week plan"));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-rows-" + look));
        click(waitItem("wbGrid"));
        QTRY_VERIFY(store.listGrid());

        // A click on the glass puts the caret into the search field.
        QQuickItem *search = waitItem("wbSearch");
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                          search->mapToScene(QPointF(18, search->height() / 2)).toPoint());
        QTRY_VERIFY(search->hasActiveFocus());
        QCOMPARE(m_service.count("GET", "/v1/whiteboards"), lists);

        // Both new-board buttons open the editor on a new blank board.
        QSet<QString> made;
        for (const char *button : {"wbNewRound", "wbBig:New whiteboard"}) {
            const QString before = store.wb().id;
            click(waitItem(button));
            QVERIFY(waitItem("wbEditor"));
            QVERIFY(TestEnv::waitFor(
                [&] { return !store.wb().id.isEmpty() && store.wb().id != before && !store.createPending(); }));
            QVERIFY(store.wb().elements.isEmpty());
            made.insert(store.wb().id);
            click(waitItem("wbBack"));
            QVERIFY(waitItem("wbCard:Week plan"));
        }
        QCOMPARE(made.size(), 2);
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        ShThemeState::set(false, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue("light"));
    }

    // What the page shows around the results, in both looks: the empty state of a search, the
    // list's column titles, the list toast of a copied link, the page toasts of board actions,
    // and the delete-forever dialog, which only its buttons and Escape close.
    void emptyStateToastsAndDialogs_data()
    {
        lightAndDarkRows();
    }
    void emptyStateToastsAndDialogs()
    {
        QFETCH(bool, dark);
        PgWbStore &store = PgWbStore::shared();
        QVERIFY2(showPageIn(dark), qPrintable(QmlWarnings::collected().join(u'\n')));
        const QString look = dark ? "dark" : "light";
        const auto rgb = [](QQuickItem *item, const char *name) {
            return QQmlProperty::read(item, name).value<QColor>().rgb() & 0xFFFFFF;
        };
        QQuickItem *card = waitItem("wbCard:Week plan");
        QVERIFY(card);
        const QString id = card->property("boardId").toString();

        // A search that finds nothing says so, with no new-board button.
        QQuickItem *search = waitItem("wbSearch");
        click(search);
        QTRY_VERIFY(search->hasActiveFocus());
        type("zzq");
        QTRY_COMPARE(store.listQuery(), QStringLiteral("zzq"));
        QQuickItem *emptyTitle = waitItem("wbEmptyTitle");
        QVERIFY(emptyTitle);
        QCOMPARE(emptyTitle->property("text").toString(), QString::fromUtf8("No results for \u201Czzq\u201D"));
        QCOMPARE(rgb(emptyTitle, "color"), dark ? 0xF5F5F5u : 0x16141Fu);
        QQuickItem *emptyBody = findItem(root(), "wbEmptyBody");
        QCOMPARE(emptyBody->property("text").toString(),
                 QStringLiteral("Try a different name, or press Enter to search all whiteboards."));
        QVERIFY(emptyBody->width() <= 420);
        QCOMPARE(rgb(emptyBody, "color"), dark ? 0xD0D0D0u : 0x6E7681u);
        QVERIFY(!findItem(root(), "wbNewBlank")->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-empty-search-" + look));
        // The board and its copy are kept in view by searching for them, whatever the sort.
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
        type("Week plan");
        QTRY_COMPARE(store.listQuery(), QStringLiteral("Week plan"));
        QVERIFY(waitItem("wbCard:Week plan"));

        // The list's column titles stand over the rows' columns.
        click(waitItem("wbRows"));
        QQuickItem *header = waitItem("wbRowHeader");
        QVERIFY(header);
        QQuickItem *row = waitItem("wbRow:Week plan");
        QVERIFY(row);
        QStringList titles;
        for (QQuickItem *child : header->childItems())
            if (!child->property("text").toString().isEmpty())
                titles << child->property("text").toString();
        QCOMPARE(titles, (QStringList{"Name", "Owner", "Modified"}));
        QCOMPARE(header->height(), 36.0);
        QCOMPARE(header->width(), row->width());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-rows-header-" + look));
        click(waitItem("wbGrid"));
        QTRY_VERIFY(store.listGrid());

        // Copy link: the portal address, and the list toast with its tick.
        card = waitItem("wbCard:Week plan");
        QTest::mouseMove(m_view.get(), card->mapToScene(QPointF(card->width() / 2, 40)).toPoint());
        m_paste->current.clear();
        click(waitItem("wbLink:Week plan"));
        QTRY_VERIFY(m_paste->current.endsWith("/whiteboards/" + id));
        QQuickItem *listToast = waitItem("wbListToast");
        QVERIFY(listToast);
        QCOMPARE(rgb(listToast, "color"), dark ? 0xE8E8EAu : 0x16141Fu);
        QQuickItem *page = waitItem("wbPage");
        QCOMPARE(listToast->mapToItem(page, QPointF(0, listToast->height())).y(), page->height() - 28);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-list-toast-" + look));

        // A duplicate: the success toast, 72 above the bottom.
        click(waitItem("wbMore:Week plan"));
        click(waitItem("wbCardMenu:Duplicate"));
        QQuickItem *pageToast = waitItem("wbPageToast");
        QVERIFY(pageToast);
        QTRY_COMPARE(store.pageToast(), QStringLiteral("Whiteboard duplicated"));
        QCOMPARE(rgb(pageToast, "color"), dark ? 0xF2F3F5u : 0x232333u);
        QCOMPARE(pageToast->mapToItem(page, QPointF(0, pageToast->height())).y(), page->height() - 72);
        QVERIFY(pageToast->width() <= 520);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-page-toast-" + look));
        const QString copy = QStringLiteral("Week plan (copy)");
        QVERIFY(waitItem("wbCard:" + copy));

        // The copy to the trash, then deleted forever through the dialog.
        click(waitItem("wbMore:" + copy));
        click(waitItem("wbCardMenu:Move to trash"));
        QTRY_COMPARE(store.pageToast(), QStringLiteral("Moved to Trash"));
        click(waitItem("wbFilter:Trash"));
        click(waitItem("wbMore:" + copy));
        click(waitItem("wbCardMenu:Delete forever"));
        QQuickItem *dialog = waitItem("wbDeleteDialog");
        QVERIFY(dialog);
        QCOMPARE(findItem(dialog, "wbDialogCard")->width(), 428.0);
        // "Cancel" is the accent button here.
        QCOMPARE(rgb(findItem(dialog, "wbDialog:Cancel"), "fill"), 0x4A35FFu);
        QCOMPARE(rgb(findItem(dialog, "wbDialog:Delete forever"), "fill"), dark ? 0x2D2D2Du : 0xF1F2F5u);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-delete-" + look));
        // The dimmed area takes clicks and keeps the dialog.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(20, m_view->height() - 20));
        QTest::qWait(50); // a span in which the dialog must not close
        QVERIFY(dialog->isVisible());
        QCOMPARE(store.listFilter(), 5);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(waitItem("wbCard:" + copy));
        click(waitItem("wbMore:" + copy));
        click(waitItem("wbCardMenu:Delete forever"));
        click(waitItem("wbDialog:Delete forever"));
        QTRY_COMPARE(store.pageToast(), QStringLiteral("Whiteboard deleted permanently"));
        QTRY_VERIFY(!findItem(root(), "wbCard:" + copy) || !findItem(root(), "wbCard:" + copy)->isVisible());

        // A failed action: the failure colours, also over the editor.
        click(waitItem("wbFilter:All whiteboards"));
        click(waitItem("wbCard:Week plan"));
        QVERIFY(waitItem("wbEditor"));
        store.action(QStringLiteral("no-such-board"), QStringLiteral("star"));
        QTRY_VERIFY(!store.pageToastOk() && !store.pageToast().isEmpty());
        pageToast = waitItem("wbPageToast");
        QTRY_COMPARE(rgb(pageToast, "color"), dark ? 0xE8384Fu : 0xB4232Eu);
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-editor-failure-" + look));
        // A failure stays up for four seconds, then goes by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!pageToast->isVisible(), 6000);
        QVERIFY(store.pageToast().isEmpty());
        click(waitItem("wbBack"));
        search = waitItem("wbSearch");
        click(search);
        QTRY_VERIFY(search->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        QTRY_VERIFY(store.listQuery().isEmpty());
        QVERIFY(waitItem("wbCard:Week plan"));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        ShThemeState::set(false, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue("light"));
    }

    // A board of about 3 MB, past what other requests may carry, is saved whole and reloads.
    void largeBoardSavesAndReloads()
    {
        QVERIFY(showPage());
        PgWbStore &store = PgWbStore::shared();
        click(waitItem("wbBig:New whiteboard"));
        QVERIFY(waitItem("wbCanvas"));
        QVERIFY(
            TestEnv::waitFor([&] { return !store.wb().id.isEmpty() && !store.loading() && !store.createPending(); }));
        const QString id = store.wb().id;
        QList<PgWbElement> strokes;
        for (int i = 0; i < 150; ++i) {
            PgWbElement e;
            e.id = QStringLiteral("big%1").arg(i);
            e.kind = PgWbKind::pen;
            e.z = quint64(i + 1);
            for (int k = 0; k < 1200; ++k)
                e.pts.append({1000.25 + k * 1.5, 2000.75 + i * 3.25 + (k % 7)});
            strokes << e;
        }
        store.localOp(PgWbOp::Add{strokes});
        QCOMPARE(store.wb().elements.size(), 150);
        QVERIFY(PgWb::toJson(store.wb()).toUtf8().size() > 2.5 * 1024 * 1024);
        QVERIFY(TestEnv::waitFor([&] { return !store.dirty() && !store.saving(); }, 20000));
        QCOMPARE(store.saveState(), 0);
        QVERIFY2(store.pageToast().isEmpty(), qPrintable(store.pageToast()));

        PgWbStore reader(AppState::shared());
        PgWbStoreProbe{reader}.open() = true;
        reader.load(id);
        QVERIFY(TestEnv::waitFor([&] { return !reader.loading(); }, 20000));
        QCOMPARE(reader.wb().id, id);
        QCOMPARE(reader.wb().elements, store.wb().elements);
        click(waitItem("wbBack"));
    }

    // The editor's chrome on the owner's board (violet initials disc, floating groups, the share
    // panel's buttons) and on a board shared with a student to view only: the note with its tip,
    // no tools, no undo, no rename, and a share panel that only lists and copies.
    void editorChromeOwnerAndViewer_data()
    {
        lightAndDarkRows();
    }
    void editorChromeOwnerAndViewer()
    {
        QFETCH(bool, dark);
        const QString look = dark ? "dark" : "light";
        PgWbStore &store = PgWbStore::shared();
        const auto rgb = [](QObject *item, const char *name) {
            return QQmlProperty::read(item, name).value<QColor>().rgb() & 0xFFFFFF;
        };
        const auto pixel = [this](QQuickItem *item, QPointF at) {
            return m_view->grabWindow().pixel(item->mapToScene(at).toPoint()) & 0xFFFFFF;
        };
        QVERIFY2(showPageIn(dark), qPrintable(QmlWarnings::collected().join(u'\n')));

        // A picture the list answer carries is shown on the card in place of the drawn document.
        searchList("Week plan");
        QImage carried(16, 10, QImage::Format_RGB32);
        carried.fill(0xFFCC3333);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        carried.save(&buffer, "PNG");
        for (PgWbMeta &m : PgWbStoreProbe{store}.wbList())
            if (m.title == QLatin1String("Week plan"))
                m.thumb = QString::fromLatin1("data:image/png;base64," + png.toBase64());
        store.publish();
        QQuickItem *thumb = waitItem("wbThumb:Week plan");
        QVERIFY(thumb);
        QTRY_COMPARE(pixel(thumb, QPointF(thumb->width() / 2, thumb->height() / 2)), 0xCC3333u);
        QVERIFY(thumb->property("drawn").toBool());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-carried-picture-" + look));

        openFromList("Week plan");
        QVERIFY(!store.readOnly());

        // The signed-in teacher's initials on the violet disc.
        QQuickItem *me = waitItem("wbMe");
        QVERIFY(me);
        const QString initials = PgWbAvatarKit::initials(store.meName());
        QVERIFY(initials != "?");
        QVERIFY(shownText(me, initials));
        QCOMPARE(pixel(me, QPointF(5, me->height() / 2)), 0x6D28D9u);

        // "All changes saved": a solid cloud with the tick cut out of it, not an outline.
        QQuickItem *cloud = waitItem("wbSaveState");
        QVERIFY(cloud);
        QTRY_COMPARE(store.saveState(), 0);
        const QColor ink(dark ? 0xF5F5F5 : 0x16141F), cut(dark ? 0x2B2B2B : 0xFFFFFF);
        const QImage shot = m_view->grabWindow();
        const QPoint corner = cloud->mapToScene(QPointF(0, 0)).toPoint();
        int inked = 0, cutOut = 0;
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 38; ++x) {
                const QRgb p = shot.pixel(corner + QPoint(x, y)) & 0xFFFFFF;
                inked += p == (ink.rgb() & 0xFFFFFF);
                // Pixels nearer the pill's fill than the ink, inside the cloud's middle, are the tick.
                const int toCut = std::abs(qGray(p) - qGray(cut.rgb())), toInk = std::abs(qGray(p) - qGray(ink.rgb()));
                cutOut += x > 14 && x < 27 && y > 16 && y < 25 && toCut < toInk;
            }
        QVERIFY2(inked > 120, qPrintable(QString::number(inked)));
        QVERIFY2(cutOut >= 4, qPrintable(QString::number(cutOut)));

        // Three floating groups for an editable board, rounded 16, at least 48 high.
        int pills = 0;
        TestEnv::waitFor([&] {
            pills = 0;
            for (QQuickItem *fill : findItems(root(), QStringLiteral("wbPillFill")))
                if (fill->isVisible() && fill->height() >= 48 && fill->property("radius").toReal() == 16 &&
                    rgb(fill, "color") == (dark ? 0x2B2B2Bu : 0xFFFFFFu))
                    ++pills;
            return pills == 3;
        });
        QCOMPARE(pills, 3);
        QVERIFY(waitItem("wbInsert") && waitItem("wbUndo"));

        // A click on the title's padding starts a rename; Escape ends it with nothing sent.
        QQuickItem *titleFrame = waitItem("wbTitle")->parentItem();
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, titleFrame->mapToScene(QPointF(3, 19)).toPoint());
        QQuickItem *renameField = waitItem("wbRename");
        QVERIFY(renameField);
        QTRY_VERIFY(renameField->hasActiveFocus());
        QCOMPARE(renameField->property("text").toString(), QStringLiteral("Week plan"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!renameField->isVisible());
        QCOMPARE(store.wb().title, QStringLiteral("Week plan"));

        // The shape options: a kind and the fill switch, which leaves the popover open.
        click(waitItem("wbTool:Shapes"));
        QTRY_COMPARE(store.tool(), 6);
        click(waitItem("wbTool:Shapes"));
        click(waitItem("wbShapeChoice:Ellipse"));
        QTRY_COMPARE(store.options().shape, 1);
        const bool filled = store.options().shapeFill;
        QQuickItem *fill = waitItem("wbShapeFill");
        click(fill);
        QTRY_COMPARE(store.options().shapeFill, !filled);
        QCOMPARE(store.tool(), 6);
        QVERIFY(fill->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboard-shape-options-" + look));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!fill->isVisible());
        click(waitItem("wbTool:Select"));

        // The share panel: the violet Invite button, the viewer listed, Copy link offered.
        click(waitItem("wbShare"));
        QQuickItem *invite = waitItem("wbShareInvite");
        QVERIFY(invite);
        QVERIFY(waitItem("wbSharePerson:Sam Rivera"));
        QQuickItem *people = waitItem("wbSharePeople");
        QVERIFY(people->height() > 0 && people->height() <= 240);
        QVERIFY(shownText(people, "Viewer"));
        QTRY_COMPARE(pixel(invite, QPointF(3, invite->height() / 2)), 0x6D28D9u);
        QVERIFY(shownText(invite, "Invite"));
        QVERIFY(waitItem("wbShareCopy")->isEnabled());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboard-share-owner-" + look));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findItem(root(), "wbShareInvite") || !findItem(root(), "wbShareInvite")->isVisible());
        click(waitItem("wbBack"));

        // The student, who may only view the board.
        QVERIFY(!m_service.signIn("student@northfield.test", "student-demo-2026").isEmpty());
        store.listLoad();
        openFromList("Week plan");
        QTRY_VERIFY(store.readOnly());
        QQuickItem *note = waitItem("wbViewOnly");
        QVERIFY(note);
        QVERIFY(shownText(note, "View only"));
        QTest::mouseMove(m_view.get(), note->mapToScene(QPointF(note->width() / 2, note->height() / 2)).toPoint());
        QTRY_VERIFY(shownText(root(), "You can view this whiteboard but not change it"));
        QVERIFY(!findItem(root(), "wbInsert")->isVisible());
        QVERIFY(!findItem(root(), "wbUndo")->isVisible());
        click(waitItem("wbTitle"));
        QTest::qWait(50); // a span in which no rename field may open
        QVERIFY(!findItem(root(), "wbRename")->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboard-view-only-" + look));

        // Their share panel lists the people and copies the link, but invites and removes no one.
        click(waitItem("wbShare"));
        QQuickItem *copy = waitItem("wbShareCopy");
        QVERIFY(copy && copy->isEnabled());
        QVERIFY(!findItem(root(), "wbShareEmail") || !findItem(root(), "wbShareEmail")->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboard-share-viewer-" + look));
        m_paste->current.clear();
        click(copy);
        QTRY_VERIFY(m_paste->current.endsWith("/whiteboards/" + store.wb().id));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        click(waitItem("wbBack"));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
        QVERIFY(!m_service.signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty());
        store.listLoad();
    }

    // The board's "..." menu and its secondary-click menu keep every entry inside the window
    // when the card stands at the window's bottom edge, in both looks.
    void boardMenusStayInTheWindow_data()
    {
        lightAndDarkRows();
    }
    void boardMenusStayInTheWindow()
    {
        QFETCH(bool, dark);
        const QString look = dark ? "dark" : "light";
        const QString title = QStringLiteral("Edge plan ") + look;
        QVERIFY(!boardOfTeacher(title).isEmpty());
        QVERIFY2(showPageIn(dark), qPrintable(QmlWarnings::collected().join(u'\n')));
        searchService(title);
        QQuickItem *card = waitItem("wbCard:" + title);
        QVERIFY(card);
        // The window ends just under the card.
        const QRectF frame = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        m_view->resize(m_view->width(), int(frame.bottom()) + 6);
        QTRY_COMPARE(m_view->height(), int(frame.bottom()) + 6);
        const QStringList entries = {"Open", "Rename", "Duplicate", "Star", "Copy link", "Move to trash"};
        UiDriver ui;
        UI_CLICK(ui, "wbMore:" + title);
        for (const QString &entry : entries)
            QVERIFY2(ui.reachable("wbCardMenu:" + entry, 5000), qPrintable(ui.error()));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-card-menu-at-edge-" + look));
        QVERIFY(ui.key(Qt::Key_Escape));
        QTRY_VERIFY(!ui.find("wbCardMenu:Open") || !ui.find("wbCardMenu:Open")->isVisible());

        // A secondary click near the bottom right corner of the window.
        const QPoint at = card->mapToScene(QPointF(card->width() * 0.6, card->height() - 6)).toPoint();
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, at);
        for (const QString &entry : entries)
            QVERIFY2(ui.reachable("wbContext:" + entry, 5000), qPrintable(ui.error()));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboards-context-at-edge-" + look));
        QVERIFY(ui.key(Qt::Key_Escape));
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }

    // An editor the owner invited opens the share panel: the owner is listed, and the editor
    // once, as "you".
    void sharePanelListsEachPersonOnce()
    {
        const QString title = QStringLiteral("Shared plan");
        const QString id = boardOfTeacher(title);
        QVERIFY(!id.isEmpty());
        const QString token = m_service.signIn("teacher@northfield.test", "teacher-demo-2026");
        QVERIFY(QCoro::waitFor(Api::call("POST", "/whiteboards/" + id + "/shares",
                                         QJsonObject{{"email", "student@northfield.test"}, {"role", "editor"}}, token)));
        QVERIFY(!m_service.signIn("student@northfield.test", "student-demo-2026").isEmpty());
        QVERIFY2(showPageIn(false), qPrintable(QmlWarnings::collected().join(u'\n')));
        searchService(title);
        QQuickItem *card = waitItem("wbCard:" + title);
        QVERIFY(card);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 60)).toPoint());
        QVERIFY(waitItem("wbEditor"));
        QTRY_VERIFY(!PgWbStore::shared().readOnly());
        UiDriver ui;
        UI_CLICK(ui, "wbShare");
        QQuickItem *panel = ui.reachable("wbSharePanel");
        QVERIFY2(panel, qPrintable(ui.error()));
        QStringList seen;
        QVERIFY(TestEnv::waitFor([&] {
            seen = UiDriver::drawnTexts(panel);
            return seen.contains("Owner");
        }));
        // The list under its heading; the invite row above has a role choice of its own.
        QVERIFY2(seen.contains("People with access"), qPrintable(seen.join(" | ")));
        const QStringList people = seen.mid(seen.indexOf("People with access") + 1);
        const QString shown = people.join(" | ");
        QVERIFY2(people.count("Daniel Okafor") == 1, qPrintable(shown));
        QVERIFY2(people.count("Sam Rivera (you)") == 1, qPrintable(shown));
        QVERIFY2(people.count("Sam Rivera") == 0, qPrintable(shown));
        QVERIFY2(people.count("Owner") == 1, qPrintable(shown));
        QVERIFY2(people.count("Editor") == 1, qPrintable(shown));
        QVERIFY(!seen.contains("Not shared with anyone yet."));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), "whiteboard-share-as-editor-light"));
        QVERIFY(ui.key(Qt::Key_Escape));
        PgWbStore::shared().closeEditor();
        QVERIFY(!m_service.signIn("teacher@northfield.test", "teacher-demo-2026").isEmpty());
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join('\n')));
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppWhiteboards>(argc, argv);
}
#include "tst_app_whiteboards.moc"
