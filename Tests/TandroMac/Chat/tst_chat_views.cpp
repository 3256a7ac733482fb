// The chat page against the stand-in service, in light and dark: it loads without a QML warning,
// lists the academy's conversations, opens one, shows its messages with markup and direction
// marks as typed, and a link card from one of the stand-in's own pages. With TANDRO_GRAB_DIR
// set, each look is saved there as a picture.
#include "AppState.h"
#include "PgChatKeys.h"
#include "PgChatModel.h"
#include "QmlWarnings.h"
#include "ServiceTeamChat.h"
#include "SettingsStore.h"
#include "ShThemeState.h"
#include "ShellService.h"
#include "QuickFind.h"
#include "TestEnv.h"
#include "fake/FakePasteboard.h"
#include "LightDark.h"
#include "Workspace.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>


namespace {

QStringList &g_warnings = QmlWarnings::collected();

QStringList texts(QQuickItem *item)
{
    QStringList out;
    if (!item)
        return out;
    const QVariant t = item->property("text");
    if (t.isValid() && item->isVisible())
        out << t.toString();
    for (QQuickItem *c : item->childItems())
        out << texts(c);
    return out;
}

} // namespace

QQuickItem *itemWithText(QQuickItem *item, const QString &text)
{
    if (!item)
        return nullptr;
    if (item->isVisible() && item->property("text").toString() == text)
        return item;
    for (QQuickItem *c : item->childItems())
        if (QQuickItem *found = itemWithText(c, text))
            return found;
    return nullptr;
}

void clickOn(QQuickView &view, QQuickItem *item)
{
    QTest::mouseClick(&view, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// The chat page in `view`, at the size these tests look at it.
void loadChatPage(QQuickView &view)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1000, 680);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Chat/qml/ChatPageView.qml")));
}

// Opens the plus button's menu and chooses one of its rows.
bool chooseNew(QQuickView &view, const QString &title)
{
    QQuickItem *plus = findItem(view.rootObject(), QStringLiteral("chatNew"));
    if (!plus || !plus->isVisible())
        return false;
    clickOn(view, plus);
    QQuickItem *menu = nullptr;
    if (!TestEnv::waitFor([&] {
            return (menu = findItem(view.contentItem(), QStringLiteral("chatNewMenu"))) && menu->isVisible() &&
                   menu->width() > 0;
        }))
        return false;
    QQuickItem *row = itemWithText(menu, title);
    if (!row)
        return false;
    clickOn(view, row);
    return true;
}

class TestChatViews : public QObject
{
    Q_OBJECT

    ShellService m_shell;
    QString m_general;
    // Installed before the chat model is made: the model keeps the pasteboard it was given.
    FakePasteboard *m_pasteboard = nullptr;

    // The chat of the demo class's meeting.
    QString meetingChatId()
    {
        return m_shell.service()
            .db()
            .scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE kind = 2 AND meetingId = '7290461385'"))
            ->toString();
    }

private slots:
    void initTestCase()
    {
        m_pasteboard = new FakePasteboard;
        Pasteboard::install(std::unique_ptr<Pasteboard>(m_pasteboard));
        QVERIFY(m_shell.start());
        TandroService &s = m_shell.service();
        s.keepRequestLog(4096);
        m_general = s.db().scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE name = 'General'"))->toString();
        ServiceTeamChat::addMessage(s, m_general, QStringLiteral("u-teacher1"),
                                    QStringLiteral("<b>Room 4</b> is free \u202Eafter lunch"));
        ServiceTeamChat::addMessage(s, m_general, QStringLiteral("u-admin"),
                                    QStringLiteral("Notes: ") + s.baseUrl() + QStringLiteral("/chat/pages/notes"));
        QVERIFY(!m_shell.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")).isEmpty());
    }

    void thePageInBothLooks_data()
    {
        lightAndDarkRows();
    }

    void thePageInBothLooks()
    {
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        g_warnings.clear();
        QQuickView view;
        loadChatPage(view);
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        view.show();
        PgChatModel &m = PgChatModel::shared();
        QTRY_VERIFY(m.sidebar()->rowCount() > 2);
        QTRY_VERIFY(texts(view.rootObject()).contains(QStringLiteral("General")));
        m.open(1, m_general, false);
        QTRY_VERIFY(m.rows()->rowCount() >= 3);
        QTRY_VERIFY(m.unfurlFor(m_shell.service().baseUrl() + QStringLiteral("/chat/pages/notes"))
                        .value(QStringLiteral("ok"))
                        .toBool());
        const QStringList shown = texts(view.rootObject());
        // Markup and a direction override show as typed, the override written out.
        QVERIFY2(shown.contains(QStringLiteral("<b>Room 4</b> is free [U+202E]after lunch")),
                 qPrintable(shown.join(u'|')));
        QVERIFY(shown.contains(QStringLiteral("Staff briefing notes")));
        QVERIFY(QmlWarnings::grabIfAsked(&view, dark ? QStringLiteral("chat-dark") : QStringLiteral("chat-light")));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));

        // A meeting chat: its members and the meeting behind it.
        const QString meetingChat = meetingChatId();
        m.open(2, meetingChat, false);
        QTRY_COMPARE(m.meetingIdText(), QStringLiteral("729 046 1385"));
        QCOMPARE(m.passcode(), QStringLiteral("brief.2026"));
        auto *members = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("chatMembersButton"));
        QVERIFY(members && members->isVisible());
        QMetaObject::invokeMethod(members, "clicked");
        QTRY_VERIFY(texts(view.contentItem()).contains(QStringLiteral("Members (1)")));
        QVERIFY(texts(view.contentItem()).contains(QStringLiteral("Host")));
        QVERIFY(QmlWarnings::grabIfAsked(&view, dark ? QStringLiteral("chat-members-dark")
                                                     : QStringLiteral("chat-members-light")));
        const qsizetype copiedBefore = m_pasteboard->copied.size();
        m.copyJoinLink();
        QCOMPARE(m_pasteboard->copied.size(), copiedBefore + 1);
        QCOMPARE(m_pasteboard->text(), m.joinUrl());
        QVERIFY(m.joinUrl().endsWith(QStringLiteral("/j/7290461385")));
        // Its resources: the meeting's recording, 1,820 s long.
        m.setTab(1);
        QTRY_COMPARE(m.resRecordings()->count(), 1);
        const QString label = m.resRecordings()->get(0).value(QStringLiteral("label")).toString();
        QVERIFY2(label.startsWith(QStringLiteral("Recording \u00b7 ")) &&
                     label.endsWith(QStringLiteral(" \u00b7 30 min")),
                 qPrintable(label));
        QTRY_VERIFY(texts(view.rootObject()).contains(label));
        m.setTab(0);
        // Link previews switched off hide the card already loaded.
        SettingsStore::shared().set(QStringLiteral("chat.linkPreview"), QJsonValue(false));
        m.open(1, m_general, false);
        QTRY_VERIFY(texts(view.rootObject()).contains(QStringLiteral("<b>Room 4</b> is free [U+202E]after lunch")));
        QVERIFY(!texts(view.rootObject()).contains(QStringLiteral("Staff briefing notes")));
        SettingsStore::shared().remove(QStringLiteral("chat.linkPreview"));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        m.onHide();
    }

    // With nothing open the pane says how to start; the new-channel form refuses a name that is
    // too short before asking the service and keeps at most 60 characters; the picker finds
    // people by any part of their name in any case.
    void theEmptyPaneTheNewChannelFormAndThePicker()
    {
        g_warnings.clear();
        QQuickView view;
        loadChatPage(view);
        view.show();
        PgChatModel &m = PgChatModel::shared();
        QTRY_VERIFY(m.contextOk() && !m.listBusy());
        m.showEmpty();
        QTRY_VERIFY(texts(view.rootObject())
                        .contains(QStringLiteral("Start chatting by clicking or creating a chat in the left sidebar.")));

        // The plus button's menu: a new chat, and a new channel for an owner.
        QVERIFY(chooseNew(view, QStringLiteral("New channel")));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = findItem(view.contentItem(), QStringLiteral("chatChannelName"))) && name->isVisible());
        name->setProperty("text", QStringLiteral("  x "));
        const qsizetype posted = m_shell.count(QStringLiteral("POST"), QStringLiteral("/v1/orgs/org-northfield/chat/channels"));
        QMetaObject::invokeMethod(findItem(view.contentItem(), QStringLiteral("chatCreateChannel")), "clicked");
        QTRY_VERIFY(texts(view.contentItem()).contains(QStringLiteral("A channel name needs at least 2 characters.")));
        QCOMPARE(m_shell.count(QStringLiteral("POST"), QStringLiteral("/v1/orgs/org-northfield/chat/channels")), posted);
        name->forceActiveFocus();
        name->setProperty("text", QString());
        for (int i = 0; i < 70; ++i)
            QTest::keyClick(&view, Qt::Key_A);
        QCOMPARE(name->property("text").toString().size(), 60);
        name->setProperty("text", QStringLiteral(" Staff room "));
        QMetaObject::invokeMethod(findItem(view.contentItem(), QStringLiteral("chatCreateChannel")), "clicked");
        QTRY_COMPARE(m_shell.count(QStringLiteral("POST"), QStringLiteral("/v1/orgs/org-northfield/chat/channels")),
                     posted + 1);
        QTRY_COMPARE(m.curTitle(), QStringLiteral("Staff room"));

        // "More filters" offers unread and starred only; choosing one filters the list.
        QMetaObject::invokeMethod(findItem(view.rootObject(), QStringLiteral("chatMoreFilters")), "clicked");
        QQuickItem *filters = nullptr;
        QTRY_VERIFY((filters = findItem(view.contentItem(), QStringLiteral("chatFilterMenu"))) &&
                    filters->isVisible() && filters->width() > 0);
        QVERIFY(texts(filters).contains(QStringLiteral("Unread")));
        QVERIFY(!texts(filters).contains(QStringLiteral("All")));
        const std::function<QQuickItem *(QQuickItem *)> starred = [&](QQuickItem *item) -> QQuickItem * {
            if (item->property("text").toString() == QLatin1String("Starred"))
                return item;
            for (QQuickItem *c : item->childItems())
                if (QQuickItem *found = starred(c))
                    return found;
            return nullptr;
        };
        QQuickItem *row = starred(filters);
        QVERIFY(row);
        QTest::mouseClick(&view, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        QTRY_COMPARE(m.filter(), 3);
        QTRY_COMPARE(m.listEmptyNote(), QStringLiteral("No starred chats."));
        m.setFilter(0);

        QVERIFY(chooseNew(view, QStringLiteral("New chat")));
        QQuickItem *people = nullptr;
        QTRY_VERIFY((people = findItem(view.contentItem(), QStringLiteral("chatPeople"))) &&
                    people->property("count").toInt() > 1);
        QQuickItem *search = findItem(view.contentItem(), QStringLiteral("chatPeopleSearch"));
        QVERIFY(search);
        search->setProperty("text", QStringLiteral("KAFO"));
        QMetaObject::invokeMethod(search, "textEdited");
        QTRY_COMPARE(people->property("count").toInt(), 1);
        QVERIFY(texts(people).contains(QStringLiteral("Daniel Okafor")));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        m.onHide();
    }

    // The search shortcut opens a meeting chat's search row with the keyboard in its field and
    // the text already there chosen whole, so what is typed next replaces it.
    void theSearchShortcutChoosesTheSearchText()
    {
        g_warnings.clear();
        QQuickView view;
        loadChatPage(view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.requestActivate();
        PgChatModel &m = PgChatModel::shared();
        QTRY_VERIFY(m.contextOk() && !m.listBusy());
        const QString meetingChat = meetingChatId();
        m.open(2, meetingChat, false);
        QVERIFY(m.keys()->run(QStringLiteral("chatSearch")));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findItem(view.rootObject(), QStringLiteral("chatSearchField"))) &&
                    field->hasActiveFocus());
        // Typing straight after the shortcut keeps every key, however long it takes.
        for (const char c : QByteArray("recordin"))
            QTest::keyClick(&view, c);
        QTest::qWait(120);
        QTest::keyClick(&view, 'g');
        QCOMPARE(m.searchText(), QStringLiteral("recording"));
        // The keyboard elsewhere, then the shortcut again.
        findItem(view.rootObject(), QStringLiteral("chatMessages"))->forceActiveFocus();
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(m.keys()->run(QStringLiteral("chatSearch")));
        QVERIFY(field->hasActiveFocus());
        QTRY_COMPARE(field->property("selectedText").toString(), QStringLiteral("recording"));
        QTest::keyClick(&view, 'x');
        QCOMPARE(m.searchText(), QStringLiteral("x"));
        m.closeSearch();
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        m.onHide();
    }

    // A heading dragged up the list: a drop line shows where it will land while the pointer
    // moves, the order is saved on release, and a click right after the drop leaves the
    // section as it is; a moment later a click toggles it again.
    void aDraggedHeadingShowsWhereItLands()
    {
        SettingsStore::shared().remove(QStringLiteral("chat.sectionOrder"));
        g_warnings.clear();
        QQuickView view;
        loadChatPage(view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        PgChatModel &m = PgChatModel::shared();
        QTRY_VERIFY(m.contextOk() && !m.listBusy());
        QQuickItem *recents = nullptr;
        QQuickItem *starred = nullptr;
        // "Recents" dragged above "Starred".
        QTRY_VERIFY((recents = findItem(view.rootObject(), QStringLiteral("chatEntry-sec-4"))) &&
                    (starred = findItem(view.rootObject(), QStringLiteral("chatEntry-sec-0"))));
        QQuickItem *line = findItem(view.rootObject(), QStringLiteral("chatDropLine-0"));
        QVERIFY(line && !line->isVisible());
        const QPoint from = recents->mapToScene(QPointF(60, 18)).toPoint();
        const QPoint to = starred->mapToScene(QPointF(60, 4)).toPoint();
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i) {
            QTest::mouseMove(&view, from + (to - from) * i / 10);
            QTest::qWait(10);
        }
        QTRY_VERIFY(line->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("chat-drop-line")));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        QTRY_COMPARE(SettingsStore::shared().stringValue(QStringLiteral("chat.sectionOrder"), QString()),
                     QStringLiteral("4,1,2,3,0"));
        QTRY_VERIFY(!line->isVisible());
        // The click that comes with the drop's settle does nothing. The rows are drawn again as
        // the list settles, so the heading is looked up afresh each time.
        const auto heading = [&] {
            return findItem(view.rootObject(), QStringLiteral("chatEntry-sec-4"));
        };
        const auto clickHeading = [&] {
            QQuickItem *h = heading();
            QVERIFY(h);
            QTest::mouseClick(&view, Qt::LeftButton, {}, h->mapToScene(QPointF(60, 18)).toPoint());
        };
        QTRY_VERIFY(heading());
        const bool open = heading()->property("open").toBool();
        clickHeading();
        QTRY_VERIFY(heading());
        QCOMPARE(heading()->property("open").toBool(), open);
        QTest::qWait(300);
        QTRY_VERIFY(heading());
        clickHeading();
        QTRY_VERIFY(heading() && heading()->property("open").toBool() == !open);
        m.expandAll();
        SettingsStore::shared().remove(QStringLiteral("chat.sectionOrder"));
        m.renderList();
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        m.onHide();
    }

    // Screenshot mode shows the sample academy without asking the service.
    void screenshotSamples()
    {
        PgChatModel m(AppState::shared(), SettingsStore::shared(), *m_pasteboard, &Workspace::shared, nullptr);
        m.fillShot();
        QCOMPARE(m.selId(), QStringLiteral("sample-ch-1"));
        QCOMPARE(m.curTitle(), QStringLiteral("Teachers' room"));
        QVERIFY(m.sidebar()->rowCount() >= 6);
        QVERIFY(m.rows()->rowCount() >= 3);
    }
};

TANDRO_TEST_MAIN(TestChatViews)
#include "tst_chat_views.moc"
