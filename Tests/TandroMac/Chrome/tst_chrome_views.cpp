#include "AppState.h"
#include "HomeHostDouble.h"
#include "QmlWarnings.h"
#include "UiDriver.h"
#include "QmlWindow.h"
#include "SettingsStore.h"
#include "ShAuthModel.h"
#include "ShCardState.h"
#include "ShChrome.h"
#include "ShPageTable.h"
#include "ShHistory.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "ShRowModel.h"
#include "ShPresenceFeed.h"
#include "ShSearchKeys.h"
#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "TdxPaths.h"
#include "TdxTheme.h"
#include "../Meetings/MeetingsQuietDeps.h"
#include "QuickFind.h"
#include "TestEnv.h"
#include "fake/FakeAppearance.h"

#include <QFile>
#include <QTextLayout>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>


namespace {

QStringList &g_warnings = QmlWarnings::collected();

const QUrl kShell(QStringLiteral("qrc:/qt/qml/Tandro/Chrome/qml/ShShellView.qml"));

template <typename T = QObject> T *named(QObject *root, const QString &name)
{
    return root->findChild<T *>(name);
}

// Items by name in the visual tree under an item, or under a popover's content.
QList<QQuickItem *> itemsNamed(QObject *under, const QString &name)
{
    auto *item = qobject_cast<QQuickItem *>(under);
    if (!item)
        item = under->property("contentItem").value<QQuickItem *>();
    return findItems(item, name);
}

bool isOpen(QObject *popup)
{
    return popup && popup->property("opened").toBool();
}

// Whether a view has been built in one of the loaders under the item.
bool loadedUnder(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickLoader") == 0 && child->property("item").value<QObject *>())
            return true;
        if (loadedUnder(child))
            return true;
    }
    return false;
}

// A signed-in sample user with one meeting on the agenda and a personal room.
void signIn()
{
    AppState::shared().setUser(TdxUser{QStringLiteral("u-1"), QStringLiteral("Daniel Okafor"),
                                       QStringLiteral("owner@northfield.test"), {}});
    AppState::shared().setRoute(AppRoute::home());
    AppState::shared().setToken(QStringLiteral("sample-token"));
    ShAgendaItem meeting;
    meeting.iso = QStringLiteral("2026-12-21T09:00:00Z");
    meeting.start = QDateTime::fromString(meeting.iso, Qt::ISODate);
    meeting.meetingId = QStringLiteral("1234567890");
    meeting.idFormatted = QStringLiteral("123 456 7890");
    meeting.topic = QStringLiteral("Year 9 Physics");
    meeting.durationMin = 45;
    ShPmi pmi{QStringLiteral("5551234567"), QStringLiteral("555 123 4567"), QStringLiteral("Daniel's room"),
              QStringLiteral("https://web.tandro.test/j/5551234567"), QStringLiteral("Join my room"), QString()};
    ShHomeModel::shared().shotSample(QStringLiteral("Daniel Okafor"), QStringLiteral("owner@northfield.test"),
                                     QStringLiteral("Northfield Academy"), QStringLiteral("OWNER"), {meeting}, pmi);
}

} // namespace

// The chrome's views in light and dark, each menu opened and used from the keyboard.
class TestChromeViews : public QObject
{
    Q_OBJECT

    FakeAppearance *m_appearance = nullptr;
    MeetingsQuietDeps m_meetingsDeps;
    std::unique_ptr<QQuickView> m_view;
    // The home model's way up, as the app's: shown pages reach the visit history, the search
    // index adds its hits.
    HomeHostDouble m_home;

    void setDark(bool dark)
    {
        m_appearance->dark = dark;
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(QStringLiteral("system")));
        ShThemeCenter::shared().refresh();
    }

    QQuickItem *show(bool signedIn)
    {
        if (!loadAppView(m_view, kShell, {{QStringLiteral("signedIn"), signedIn}}, {1280, 800}))
            return nullptr;
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            return nullptr;
        m_view->requestActivate();
        if (!QTest::qWaitForWindowActive(m_view.get()))
            return nullptr;
        return m_view->rootObject();
    }

    void key(int k)
    {
        QTest::keyClick(m_view.get(), Qt::Key(k));
        QTest::qWait(20);
    }

    // Opens a popover from its button with the keyboard-free click the button runs.
    void click(QObject *button)
    {
        QVERIFY(button);
        QMetaObject::invokeMethod(button, "clicked");
        QTest::qWait(30);
    }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_view.get(), c.toLatin1());
        QTest::qWait(20);
    }

    QString focusedText()
    {
        QQuickItem *f = m_view->activeFocusItem();
        return f ? f->property("text").toString() : QString();
    }

    void grab(const QString &name) { QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), name)); }

    // The profile popover opened from the avatar, then the submenu its row `row` opens: that
    // submenu, or null when either did not open.
    QObject *openFromProfile(QQuickItem *root, const QString &row, const QString &sub)
    {
        QObject *profile = named(root, QStringLiteral("profileMenu"));
        click(named(root, QStringLiteral("avatar")));
        if (!TestEnv::waitFor([&] { return isOpen(profile); }))
            return nullptr;
        QMetaObject::invokeMethod(named(root, row), "activated");
        QObject *menu = named(root, sub);
        return TestEnv::waitFor([&] { return isOpen(menu); }) ? menu : nullptr;
    }

private slots:
    void initTestCase()
    {
        // The shell's pages host reaches the Meetings page's model, which the app installs at start.
        ShMeetingsModel::install(m_meetingsDeps, SettingsStore::shared());
        m_appearance = TestEnv::installFake<FakeAppearance>();
        m_home.visited = [](int page) {
            ShHistory::shared().notePage(page);
        };
        m_home.historyCleared = [] {
            ShHistory::shared().clear();
        };
        m_home.indexHits = [](const QString &query, QList<ShHomeModel::SearchHit> &hits) {
            ShLib::shared().appendSearch(query, hits);
        };
    }

    void cleanupTestCase() { ShHomeModel::shared().setHost(nullptr); }

    void init()
    {
        ShHomeModel::shared().setHost(&m_home);
        QmlWarnings::install();
        signIn();
    }

    void cleanup()
    {
        m_view.reset();
        QmlWarnings::uninstall();
        setDark(false);
    }

    // Every view and every menu, signed in and out, in light and dark, without a warning.
    void everyMenu_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("light, signed in") << false << true;
        QTest::newRow("dark, signed in") << true << true;
        QTest::newRow("light, landing") << false << false;
        QTest::newRow("dark, landing") << true << false;
    }

    void everyMenu()
    {
        QFETCH(bool, dark);
        QFETCH(bool, signedIn);
        setDark(dark);
        QCOMPARE(ShThemeState::dark(), dark);
        QQuickItem *root = show(signedIn);
        QVERIFY2(root, qPrintable(g_warnings.join(u'\n')));
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
        grab(QStringLiteral("chrome-") + tag);
        QVERIFY(named(root, QStringLiteral("titleBar")));
        if (!signedIn) {
            QVERIFY(named(root, QStringLiteral("outHome")));
            QVERIFY(!named(root, QStringLiteral("searchPill")) || !named<QQuickItem>(root, QStringLiteral("searchPill"))->isVisible());
            // What only a signed-in shell shows is not built.
            for (const char *name : {"historyMenu", "createMenu", "profileMenu", "cardPop", "searchPop"})
                QVERIFY2(!named(root, QString::fromLatin1(name)), name);
            QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
            return;
        }
        const QStringList menus = {"historyMenu", "createMenu", "profileMenu", "moreMenu"};
        const QStringList buttons = {"history", "create", "avatar", "railMore"};
        for (qsizetype i = 0; i < menus.size(); ++i) {
            QObject *pop = named(root, menus[i]);
            QVERIFY2(pop, qPrintable(menus[i]));
            click(named(root, buttons[i]));
            QVERIFY2(TestEnv::waitFor([&] { return isOpen(pop); }, 2000), qPrintable(menus[i]));
            grab(QStringLiteral("chrome-") + tag + u'-' + menus[i]);
            if (menus[i] == u"profileMenu") {
                for (const char *sub : {"presenceRow", "profileRow", "helpRow", "switchRow", "signOutRow"}) {
                    QObject *row = named(root, QString::fromLatin1(sub));
                    QVERIFY2(row, sub);
                    QMetaObject::invokeMethod(row, "activated");
                    QTest::qWait(60);
                    grab(QStringLiteral("chrome-") + tag + u'-' + QString::fromLatin1(sub));
                    QMetaObject::invokeMethod(row, "activated");
                    QTest::qWait(30);
                }
            }
            key(Qt::Key_Escape);
            QVERIFY2(TestEnv::waitFor([&] { return !isOpen(pop); }, 2000), qPrintable(menus[i]));
        }
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Arrows move through a menu's rows, Return runs one, Escape closes.
    void createMenuKeys()
    {
        QQuickItem *root = show(true);
        QVERIFY(root);
        QObject *pop = named(root, QStringLiteral("createMenu"));
        click(named(root, QStringLiteral("create")));
        QVERIFY(TestEnv::waitFor([&] { return isOpen(pop); }));
        // The first row that can act takes the keyboard; Down skips rows that cannot.
        QCOMPARE(focusedText(), QStringLiteral("Instant meeting"));
        key(Qt::Key_Down);
        QCOMPARE(focusedText(), QStringLiteral("Note"));
        key(Qt::Key_Up);
        QCOMPARE(focusedText(), QStringLiteral("Instant meeting"));
        key(Qt::Key_Escape);
        QVERIFY(TestEnv::waitFor([&] { return !isOpen(pop); }));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Typing searches; Down highlights, Return opens the highlighted hit; Escape clears.
    void searchKeys()
    {
        QQuickItem *root = show(true);
        QVERIFY(root);
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        // The app's Search command reaches the shell.
        QMetaObject::invokeMethod(root, "focusSearch");
        QTRY_VERIFY(ShSearchKeys::shared().monitoring());
        auto *pop = named<QQuickItem>(root, QStringLiteral("searchPop"));
        QVERIFY(pop);
        QVERIFY(!pop->isVisible());
        type(QStringLiteral("physics"));
        QTRY_COMPARE(ShHomeModel::shared().searchText(), QStringLiteral("physics"));
        QTRY_VERIFY(pop->isVisible());
        grab(QStringLiteral("chrome-search"));
        QCOMPARE(ShHomeModel::shared().searchHits().constFirst().title, QStringLiteral("Year 9 Physics"));
        QCOMPARE(ShSearchKeys::shared().sel(), -1);
        key(Qt::Key_Down);
        QCOMPARE(ShSearchKeys::shared().sel(), 0);
        key(Qt::Key_Up);
        QCOMPARE(ShSearchKeys::shared().sel(), 0);

        // A query that matches nothing shows no popover at all; the field keeps the keyboard.
        type(QStringLiteral("zzz"));
        QTRY_COMPARE(ShHomeModel::shared().searchText(), QStringLiteral("physicszzz"));
        QVERIFY(ShHomeModel::shared().searchHits().isEmpty());
        QTRY_VERIFY(!pop->isVisible());
        QVERIFY(ShSearchKeys::shared().monitoring());

        // Escape clears the text and gives up the focus.
        key(Qt::Key_Escape);
        QCOMPARE(ShHomeModel::shared().searchText(), QString());
        QTRY_VERIFY(!ShSearchKeys::shared().monitoring());

        // Return with nothing highlighted opens the first hit: the Tasks page.
        QMetaObject::invokeMethod(named(root, QStringLiteral("titleBar")), "focusSearch");
        QTRY_VERIFY(ShSearchKeys::shared().monitoring());
        type(QStringLiteral("tasks"));
        QTRY_VERIFY(pop->isVisible());
        key(Qt::Key_Return);
        QTRY_COMPARE(ShHomeModel::shared().page(), int(ShHomeModel::kTasks));
        QCOMPARE(ShHomeModel::shared().searchText(), QString());
        QTRY_VERIFY(!pop->isVisible());
        QVERIFY(!ShSearchKeys::shared().monitoring());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Presence chosen in the menus reaches the home model, the presence feed and home.json.
    void presence()
    {
        QQuickItem *root = show(true);
        QVERIFY(root);
        ShHomeModel::shared().setPresence(0, 0);
        QObject *profile = named(root, QStringLiteral("profileMenu"));
        QObject *presence = openFromProfile(root, QStringLiteral("presenceRow"), QStringLiteral("presenceMenu"));
        QVERIFY(presence);
        QCOMPARE(focusedText(), QStringLiteral("Available"));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QCOMPARE(focusedText(), QStringLiteral("Away"));
        key(Qt::Key_Return);
        QCOMPARE(ShHomeModel::shared().presence(), 1);
        QCOMPARE(ShPresenceFeed::shared().value(), 1);
        QVERIFY(TestEnv::waitFor([&] { return !isOpen(presence); }));
        // The profile popover stays, its row showing the new presence.
        QVERIFY(isOpen(profile));
        QCOMPARE(named(root, QStringLiteral("presenceRow"))->property("text").toString(), QStringLiteral("Away"));
        // Its dot is drawn in the presence's colour.
        const auto dotColour = [&] {
            QQuickItem *dot = named<QQuickItem>(named(root, QStringLiteral("presenceRow")), QStringLiteral("menuRowDot"));
            return dot && dot->isVisible() && dot->width() > 0 ? dot->property("color").value<QColor>() : QColor();
        };
        QCOMPARE(dotColour(), ShHomeModel::presenceColor(1));

        // Do not disturb for two hours, from the duration list.
        QMetaObject::invokeMethod(named(root, QStringLiteral("presenceRow")), "activated");
        QVERIFY(TestEnv::waitFor([&] { return isOpen(presence); }));
        key(Qt::Key_Down);
        QCOMPARE(focusedText(), QStringLiteral("Do not disturb"));
        key(Qt::Key_Return);
        QObject *dnd = named(root, QStringLiteral("dndMenu"));
        QVERIFY(TestEnv::waitFor([&] { return isOpen(dnd); }));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QCOMPARE(focusedText(), QStringLiteral("2 hours"));
        const QDateTime before = QDateTime::currentDateTime();
        key(Qt::Key_Return);
        QCOMPARE(ShHomeModel::shared().presence(), 2);
        QCOMPARE(ShPresenceFeed::shared().value(), 2);
        QVERIFY(ShHomeModel::shared().dndUntil().has_value());
        QVERIFY(qAbs(before.secsTo(*ShHomeModel::shared().dndUntil()) - 7200) <= 2);
        QFile file(TdxPaths::appFile(QStringLiteral("home.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("presence")).toInt(), 2);
        QVERIFY(TestEnv::waitFor([&] { return !isOpen(dnd) && !isOpen(presence); }));
        QVERIFY(isOpen(profile));
        QCOMPARE(dotColour(), ShHomeModel::presenceColor(2));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The history menu lists the visits, newest first; choosing one opens it again.
    void historyMenu()
    {
        QQuickItem *root = show(true);
        QVERIFY(root);
        ShHistory::shared().clear();
        ShHomeModel::shared().navTo(ShHomeModel::kMeetings);
        ShHomeModel::shared().navTo(ShHomeModel::kTasks);
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        QObject *pop = named(root, QStringLiteral("historyMenu"));
        click(named(root, QStringLiteral("history")));
        QVERIFY(TestEnv::waitFor([&] { return isOpen(pop); }));
        QList<QQuickItem *> rows = itemsNamed(pop, QStringLiteral("historyRow"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(focusedText().isEmpty(), true); // the rows carry their visit, not a text
        // The focused row is the newest (Home); Down moves to Tasks; Return opens it.
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QVERIFY(TestEnv::waitFor([&] { return !isOpen(pop); }));
        QCOMPARE(ShHomeModel::shared().page(), int(ShHomeModel::kTasks));
        QCOMPARE(ShHistory::shared().entries().constFirst().page, int(ShHomeModel::kTasks));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Switching to another saved account and signing out go through the menus to the account
    // service; signing out of all accounts asks first.
    void accounts()
    {
        QQuickItem *root = show(true);
        QVERIFY(root);
        QObject *profile = named(root, QStringLiteral("profileMenu"));
        QObject *sw = openFromProfile(root, QStringLiteral("switchRow"), QStringLiteral("switchSub"));
        QVERIFY(sw);
        QTest::qWait(200); // the saved list's read from the keychain settles (none here)
        auto rows = [](int n) {
            QList<ShAccountLook::AccountRow> out;
            const QStringList emails = {"owner@northfield.test", "teacher@northfield.test", "admin@northfield.test"};
            for (int i = 0; i < n; ++i)
                out.append({emails[i], QStringLiteral("Account %1").arg(i), QString(), i == 0});
            return out;
        };
        ShAuthModel::shared().accountsModel()->setRows(rows(2));
        QTRY_COMPARE(itemsNamed(sw, QStringLiteral("accountRow")).size(), 2);
        grab(QStringLiteral("chrome-switch-accounts"));
        // The other account: the switch looks it up among the saved ones, and says it is gone.
        QQuickItem *other = itemsNamed(sw, QStringLiteral("accountRow")).at(1);
        QMetaObject::invokeMethod(other, "picked");
        QVERIFY(TestEnv::waitFor([&] { return !isOpen(profile); }));
        QTRY_COMPARE(ShHomeModel::shared().hintText(),
                     QStringLiteral("That account is no longer saved on this computer - use Add account."));

        // Sign out: the card under the avatar, 0.15 s after the popover went.
        QVERIFY(openFromProfile(root, QStringLiteral("signOutRow"), QStringLiteral("signOutSub")));
        QTest::qWait(200);
        ShAuthModel::shared().accountsModel()->setRows(rows(3));
        QObject *all = named(root, QStringLiteral("signOutAll"));
        QTRY_VERIFY(all->property("visible").toBool());
        QMetaObject::invokeMethod(named(root, QStringLiteral("signOutOne")), "activated");
        QTRY_COMPARE(ShCardState::shared().kind(), int(ShCardState::SignOut));
        QObject *card = named(root, QStringLiteral("cardPop"));
        QTRY_VERIFY(isOpen(card));
        grab(QStringLiteral("chrome-sign-out-card"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(ShCardState::shared().kind(), int(ShCardState::None));
        QVERIFY(AppState::shared().user().has_value());

        // Sign out of all three: the alert counts them; Cancel keeps everyone signed in.
        QVERIFY(openFromProfile(root, QStringLiteral("signOutRow"), QStringLiteral("signOutSub")));
        QTest::qWait(200);
        ShAuthModel::shared().accountsModel()->setRows(rows(3));
        QTRY_VERIFY(all->property("visible").toBool());
        QMetaObject::invokeMethod(all, "activated");
        QObject *alert = named(root, QStringLiteral("alert"));
        QTRY_VERIFY(isOpen(alert));
        QCOMPARE(alert->property("words").toString(),
                 QStringLiteral("All 3 accounts saved on this computer are signed out of Tandro. You can sign in again any "
                                "time with your email."));
        grab(QStringLiteral("chrome-sign-out-all"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!isOpen(alert));
        QTest::qWait(100);
        QVERIFY(AppState::shared().user().has_value());

        // Again, and confirm: every account out and the device signed out.
        QVERIFY(openFromProfile(root, QStringLiteral("signOutRow"), QStringLiteral("signOutSub")));
        QTest::qWait(200);
        ShAuthModel::shared().accountsModel()->setRows(rows(3));
        QTRY_VERIFY(all->property("visible").toBool());
        QMetaObject::invokeMethod(all, "activated");
        QTRY_VERIFY(isOpen(alert));
        key(Qt::Key_Return);
        QTRY_VERIFY(!AppState::shared().user().has_value());
        QVERIFY(AppState::shared().route().kind == AppRoute::Kind::SignIn);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // A page button dragged up moves on the rail and is saved; the release does not also open
    // it, nor does a click right after; a click a moment later does.
    void railDrag()
    {
        SettingsStore::shared().set(QStringLiteral("general.navOrder"), std::nullopt);
        SettingsStore::shared().set(QStringLiteral("general.navMore"), std::nullopt);
        ShHomeModel::shared().loadRailOrder();
        QQuickItem *root = show(true);
        QVERIFY(root);
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        auto ids = [] {
            QList<int> out;
            for (const ShRailPage &p : ShHomeModel::shared().railPages())
                out.append(p.id);
            return out;
        };
        const QList<int> before = ids();
        QVERIFY(before.size() >= 4);
        const int moved = before.at(3);
        auto centre = [&](int id) {
            QQuickItem *item = itemsNamed(root, QStringLiteral("railItem-%1").arg(id)).value(0);
            return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
        };
        const QPoint from = centre(moved);
        const QPoint to = centre(before.at(1)) - QPoint(0, 10);
        QVERIFY(!from.isNull() && !to.isNull());
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 12; ++i)
            QTest::mouseMove(m_view.get(), from + (to - from) * i / 12, 10);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, to);
        QList<int> expected = before;
        expected.move(3, 1);
        QTRY_COMPARE(ids(), expected);
        QCOMPARE(ShHomeModel::shared().page(), int(ShHomeModel::kHome));
        QVERIFY(SettingsStore::shared()
                    .stringValue(QStringLiteral("general.navOrder"), QString())
                    .startsWith(QStringLiteral("0,%1,").arg(moved)));

        // Right after the drag a click is swallowed; a moment later it opens the page.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre(moved));
        QCOMPARE(ShHomeModel::shared().page(), int(ShHomeModel::kHome));
        QTest::qWait(350);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre(moved));
        QTRY_COMPARE(ShHomeModel::shared().page(), moved);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // A rail item's tip, once the pointer rests on it, shows beside the item and level with it:
    // never over the item above, as a tip above its item would.
    void railTipBesideItsItem()
    {
        SettingsStore::shared().set(QStringLiteral("general.navOrder"), std::nullopt);
        ShHomeModel::shared().loadRailOrder();
        QQuickItem *root = show(true);
        QVERIFY(root);
        const QList<ShRailPage> pages = ShHomeModel::shared().railPages();
        QVERIFY(pages.size() >= 3);
        QQuickItem *above = itemsNamed(root, QStringLiteral("railItem-%1").arg(pages.at(1).id)).value(0);
        QQuickItem *item = itemsNamed(root, QStringLiteral("railItem-%1").arg(pages.at(2).id)).value(0);
        QVERIFY(above && item);
        const QRectF itemRect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF aboveRect = above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
        QTest::mouseMove(m_view.get(), QPoint(640, 400));
        QTest::mouseMove(m_view.get(), itemRect.center().toPoint());
        QQuickItem *tip = nullptr;
        // The tip as the window draws it, in its popup layer.
        QTRY_VERIFY_WITH_TIMEOUT((tip = drawnInPopupLayer(m_view.get(), pages.at(2).label)) != nullptr, 5000);
        const QRectF tipRect = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
        QVERIFY2(!tipRect.intersects(aboveRect), qPrintable(QStringLiteral("tip %1,%2 %3x%4 over the item above")
                                                                .arg(tipRect.x()).arg(tipRect.y())
                                                                .arg(tipRect.width()).arg(tipRect.height())));
        QVERIFY(tipRect.left() >= itemRect.right());
        QVERIFY(tipRect.top() < itemRect.bottom() && tipRect.bottom() > itemRect.top());
        grab(QStringLiteral("chrome-rail-tip"));
        QTest::mouseMove(m_view.get(), QPoint(640, 400));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Pointing at a signed-out rail item lays its hover veil over the item's face, whose picture
    // the window makes only then; taking the pointer away takes the veil off again.
    void railVeilShowsOnHover()
    {
        ShAuthModel::shared().showSignedOut();
        QQuickItem *root = show(false);
        QVERIFY(root);
        UiDriver driver;
        QQuickItem *item = driver.reachable(QStringLiteral("outTab-Chat"));
        QVERIFY2(item, qPrintable(driver.error()));
        const QRect face = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
        const auto shown = [&] { return m_view->grabWindow().convertToFormat(QImage::Format_RGB32).copy(face); };
        // Pixels that moved by more than a text's edge does when its region is drawn again.
        const auto changed = [](const QImage &a, const QImage &b) {
            int count = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y);
                    const QRgb q = b.pixel(x, y);
                    count += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))}) > 3;
                }
            return count;
        };
        QTest::mouseMove(m_view.get(), QPoint(640, 400));
        QTRY_VERIFY(!item->property("hovered").toBool());
        const QImage away = shown();
        QTest::mouseMove(m_view.get(), face.center());
        QTRY_VERIFY(item->property("hovered").toBool());
        // The veil covers the face but for its rounded corners.
        QTRY_VERIFY(changed(away, shown()) > face.width() * face.height() * 3 / 4);
        QTest::mouseMove(m_view.get(), QPoint(640, 400));
        QTRY_VERIFY(!item->property("hovered").toBool());
        QTRY_COMPARE(changed(away, shown()), 0);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The side panel docks beside the card from 808 pt of row width on, and floats over the
    // card's right-hand part below that. Its view is built when it is first shown.
    void sidePanel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("open");
        QTest::addColumn<qreal>("card");
        QTest::addColumn<bool>("floating");
        QTest::newRow("1280, hidden") << 1280 << false << 1189.0 << false;
        QTest::newRow("1280, docked") << 1280 << true << 832.0 << false;
        QTest::newRow("808 docks") << 808 << true << 360.0 << false;
        QTest::newRow("807 floats") << 807 << true << 716.0 << true;
    }

    void sidePanel()
    {
        QFETCH(int, width);
        QFETCH(bool, open);
        QFETCH(qreal, card);
        QFETCH(bool, floating);
        QQuickItem *root = show(true);
        QVERIFY(root);
        root->setWidth(width);
        ShHomeModel::shared().setActOpen(open);
        auto *pageCard = named<QQuickItem>(root, QStringLiteral("pageCard"));
        auto *panel = named<QQuickItem>(root, QStringLiteral("sidePanel"));
        QTRY_COMPARE(pageCard->width(), card);
        QCOMPARE(panel->isVisible(), open);
        QCOMPARE(loadedUnder(panel), open);
        if (open) {
            QCOMPARE(panel->width(), 349.0);
            QCOMPARE(panel->property("outlined").toBool(), floating);
            const qreal right = pageCard->x() + pageCard->width();
            QCOMPARE(panel->x(), floating ? right - 349 : right + 2);
        }
        ShHomeModel::shared().setActOpen(false);
        // Hidden again, it keeps what it built.
        QCOMPARE(loadedUnder(panel), open);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The hint bar on a page other than Home moves the page below it, so it hides none of the
    // page's controls; without it the page starts at the top of its card.
    void hintBarLeavesThePageUncovered_data()
    {
        QTest::addColumn<bool>("hint");
        QTest::newRow("nothing over the page") << false;
        QTest::newRow("hint bar") << true;
    }

    void hintBarLeavesThePageUncovered()
    {
        QFETCH(bool, hint);
        QQuickItem *root = show(true);
        QVERIFY(root);
        ShHomeModel::shared().navTo(ShHomeModel::kMeetings);
        if (hint)
            ShHomeModel::shared().setHint(QStringLiteral("The meeting was deleted."), ShSeverity::Informational);
        auto *pageCard = named<QQuickItem>(root, QStringLiteral("pageCard"));
        auto *pageArea = named<QQuickItem>(root, QStringLiteral("pageArea"));
        auto *bar = named<QQuickItem>(root, QStringLiteral("hintBar"));
        QVERIFY(pageCard && pageArea && bar);
        QTRY_COMPARE(bar->isVisible(), hint);
        const qreal top = pageArea->mapToItem(root, QPointF(0, 0)).y();
        const qreal cardTop = pageCard->mapToItem(root, QPointF(0, 0)).y();
        if (hint)
            QVERIFY2(top >= bar->mapToItem(root, QPointF(0, bar->height())).y(), qPrintable(QString::number(top)));
        else
            QCOMPARE(top, cardTop);
        // The page keeps the rest of the card.
        QCOMPARE(top + pageArea->height(), pageCard->mapToItem(root, QPointF(0, pageCard->height())).y());
        grab(QStringLiteral("chrome-notices-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        ShHomeModel::shared().clearHint();
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // A notice shows once: in the Home page's own bar on Home, in the shell's bar elsewhere.
    void noticeShownOnce()
    {
        AppState::shared().setUser(TdxUser{
            QStringLiteral("u-1"), QStringLiteral("Daniel Okafor"), QStringLiteral("teacher@northfield.test"), {}});
        ShHomeModel &home = ShHomeModel::shared();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{"signedIn", true}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 800);
        view.setSource(kShell);
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Pages are made by a repeater, so items are found through the item tree; a page
        // that is not current is kept with opacity 0.
        std::function<QQuickItem *(QQuickItem *, const QString &)> find = [&](QQuickItem *under, const QString &name) {
            for (QQuickItem *child : under->childItems()) {
                if (child->objectName() == name)
                    return child;
                if (QQuickItem *found = find(child, name))
                    return found;
            }
            return static_cast<QQuickItem *>(nullptr);
        };
        auto seen = [&](const QString &name) {
            QQuickItem *item = find(view.rootObject(), name);
            if (!item || !item->isVisible())
                return false;
            for (QQuickItem *up = item; up; up = up->parentItem())
                if (up->opacity() <= 0)
                    return false;
            return true;
        };
        auto shownBars = [&] { return int(seen(QStringLiteral("hintBar"))) + int(seen(QStringLiteral("homeHint"))); };
        home.navTo(0);
        home.setHint(QStringLiteral("Invite link copied."), ShSeverity::Informational);
        QTRY_COMPARE(shownBars(), 1);
        QVERIFY(seen(QStringLiteral("homeHint")));
        // The line stays with its page; one given on another page shows in that page's bar.
        home.navTo(1);
        QTRY_COMPARE(shownBars(), 0);
        home.setHint(QStringLiteral("Invite link copied."), ShSeverity::Informational);
        QTRY_VERIFY(seen(QStringLiteral("hintBar")));
        QCOMPARE(shownBars(), 1);
        home.clearHint();
        QTRY_COMPARE(shownBars(), 0);
        home.navTo(0);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Presence chosen with the pointer, as a person does: the avatar, the presence row, Away. The
    // row then draws its dot in Away's colour.
    void presenceChosenByPointer()
    {
        QQuickItem *root = show(true);
        QVERIFY(root);
        ShHomeModel::shared().setPresence(0, 0);
        UiDriver ui;
        UI_CLICK(ui, QStringLiteral("avatar"));
        UI_CLICK(ui, QStringLiteral("presenceRow"));
        UI_CLICK(ui, QStringLiteral("presenceAway"));
        QTRY_COMPARE(ShHomeModel::shared().presence(), 1);
        QQuickItem *row = ui.reachable(QStringLiteral("presenceRow"));
        QVERIFY2(row, qPrintable(ui.error()));
        QTRY_COMPARE(row->property("text").toString(), QStringLiteral("Away"));
        QQuickItem *dot = named<QQuickItem>(row, QStringLiteral("menuRowDot"));
        QVERIFY(dot);
        const QColor want = ShHomeModel::presenceColor(1);
        // What the window shows at the dot's centre.
        const auto drawn = [&] {
            const QImage shot = m_view->grabWindow();
            const QPointF centre = dot->mapToScene(QPointF(dot->width() / 2, dot->height() / 2));
            const qreal dpr = shot.devicePixelRatio();
            return shot.pixelColor(QPoint(int(centre.x() * dpr), int(centre.y() * dpr)));
        };
        QTRY_VERIFY2(std::abs(drawn().red() - want.red()) <= 8 && std::abs(drawn().green() - want.green()) <= 8 &&
                         std::abs(drawn().blue() - want.blue()) <= 8,
                     qPrintable(drawn().name() + QStringLiteral(" drawn where ") + want.name() + QStringLiteral(" was wanted")));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // A rail item shows its "New" and count badges only while they are wanted, and they come
    // and go with the values.
    void railBadges()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tandro.Chrome\n"
                          "ShRailItem { glyph: 0xE712; label: \"More\"; selected: false; ink: \"black\";"
                          " selectedFill: \"white\" }",
                          QUrl(QStringLiteral("qrc:/check/Rail.qml")));
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(made.get());
        // The texts shown under the item, but for its label.
        std::function<void(QQuickItem *, QStringList &)> texts = [&](QQuickItem *under, QStringList &out) {
            for (QQuickItem *child : under->childItems()) {
                if (!child->isVisible())
                    continue;
                if (child->inherits("QQuickText") && child->property("text").toString() != u"More")
                    out.append(child->property("text").toString());
                texts(child, out);
            }
        };
        const auto shown = [&] {
            QStringList out;
            texts(item, out);
            out.sort();
            return out;
        };
        QCOMPARE(shown(), QStringList());
        item->setProperty("badgeNew", true);
        QCOMPARE(shown(), QStringList{QStringLiteral("New")});
        item->setProperty("count", QStringLiteral("3"));
        QCOMPARE(shown(), (QStringList{QStringLiteral("3"), QStringLiteral("New")}));
        item->setProperty("badgeNew", false);
        QCOMPARE(shown(), QStringList{QStringLiteral("3")});
        item->setProperty("count", QStringLiteral("12"));
        QCOMPARE(shown(), QStringList{QStringLiteral("12")});
        item->setProperty("count", QString());
        QCOMPARE(shown(), QStringList());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Signed out, the page entries lead to the sign-in pane and Home back to the landing.
    void signedOutRail()
    {
        ShAuthModel::shared().showSignedOut();
        QQuickItem *root = show(false);
        QVERIFY(root);
        QCOMPARE(ShAuthModel::shared().pane(), ShAuthModel::Landing);
        // Ctrl+E leaves the keyboard where it is while nobody is signed in.
        QMetaObject::invokeMethod(root, "focusSearch");
        QTest::qWait(30);
        QVERIFY(!ShSearchKeys::shared().monitoring());
        QObject *chat = itemsNamed(root, QStringLiteral("outTab-Chat")).value(0);
        QVERIFY(chat);
        QMetaObject::invokeMethod(chat, "clicked");
        QTRY_COMPARE(ShAuthModel::shared().pane(), ShAuthModel::SignIn);
        grab(QStringLiteral("chrome-sign-in-pane"));
        QMetaObject::invokeMethod(named(root, QStringLiteral("outHome")), "clicked");
        QTRY_COMPARE(ShAuthModel::shared().pane(), ShAuthModel::Landing);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // A control's tooltip shows over the window after the pointer rests on it: the tips load the
    // controls' tooltip only then, signed out as signed in.
    void tooltipsOnHover_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("words");
        QTest::newRow("signed-out rail") << false << QStringLiteral("outSettings") << QString();
        QTest::newRow("signed-out assistant") << false << QStringLiteral("assistant") << QString();
        QTest::newRow("search pill") << true << QStringLiteral("searchPill")
                                     << QStringLiteral("Search your meetings and pages (Ctrl+E)");
    }

    void tooltipsOnHover()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, control);
        QFETCH(QString, words);
        if (!signedIn)
            ShAuthModel::shared().showSignedOut();
        QQuickItem *root = show(signedIn);
        QVERIFY(root);
        auto *item = itemsNamed(root, control).value(0);
        QVERIFY(item);
        // The rail's and the bar's buttons say their label or their state.
        if (words.isEmpty() && item->property("tip").isValid()) {
            words = item->property("tip").toString();
        } else if (words.isEmpty()) {
            const QString why = item->property("why").toString();
            words = item->property("label").toString() + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        }
        QVERIFY(!words.isEmpty());
        const auto shownTip = [&] {
            QList<QQuickItem *> texts;
            // Not the control's own label.
            std::function<void(QQuickItem *)> look = [&](QQuickItem *at) {
                if (at == item)
                    return;
                if (at->isVisible() && at->property("text").toString() == words
                    && qstrcmp(at->metaObject()->className(), "QQuickText") == 0)
                    texts.append(at);
                for (QQuickItem *child : at->childItems())
                    look(child);
            };
            look(m_view->contentItem());
            return !texts.isEmpty();
        };
        QVERIFY(!shownTip());
        QTest::mouseMove(m_view.get(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(shownTip(), 3000);
        // It goes with the pointer.
        QTest::mouseMove(m_view.get(), QPoint(m_view->width() / 2, m_view->height() - 4));
        QTRY_VERIFY_WITH_TIMEOUT(!shownTip(), 3000);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The signed-out shell's logos (title bar and landing card) show their navy plates: the
    // kit's drawn pictures reach the window through the scene graph.
    void signedOutLogosShowTheirPlates()
    {
        ShAuthModel::shared().showSignedOut();
        QQuickItem *root = show(false);
        QVERIFY(root);
        QList<QQuickItem *> plates;
        std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("ShLogoArt")) &&
                item->isVisible())
                plates.append(item);
            for (QQuickItem *child : item->childItems())
                find(child);
        };
        find(m_view->contentItem());
        QCOMPARE(plates.size(), 2);
        const QImage shot = m_view->grabWindow();
        for (QQuickItem *plate : plates) {
            // Inside the plate, beside the letter drawn over it.
            const QPoint at = plate->mapToScene(QPointF(plate->width() * 0.12, plate->height() * 0.6)).toPoint();
            QCOMPARE(shot.pixelColor(at).rgb() & 0xFFFFFFu, 0x141543u);
            // Outside its rounded corner the card or background shows.
            const QPoint corner = plate->mapToScene(QPointF(0.5, 0.5)).toPoint();
            QVERIFY(shot.pixelColor(corner).rgb() != shot.pixelColor(at).rgb());
        }
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The faces made while the views load are the ones the signed-out window's texts use: a
    // face missing there is matched in the first frame, one no text uses is made for nothing.
    void signedOutFacesMadeAhead()
    {
        ShAuthModel::shared().showSignedOut();
        QQuickItem *root = show(false);
        QVERIFY(root);
        const qreal dpi = m_view->screen()->logicalDotsPerInch();
        const auto face = [](qreal points, int weight) { return QString::asprintf("%.2f/%d", points, weight); };
        QStringList used;
        QStringList wrong;
        std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
            // The app builds the assistant's panel and the rail after the first frame.
            if (item->objectName() == QLatin1String("assistantPanel") ||
                item->objectName() == QLatin1String("signedOutRail"))
                return;
            // Hidden texts are laid out too, so they count.
            if (item->inherits("QQuickText")) {
                const QFont font = item->property("font").value<QFont>();
                const TdxTheme::Face f{font.pointSizeF() * dpi / 72.0, font.weight()};
                used.append(face(f.points, f.weight));
                // Laid out in the font made for its face.
                const QString text = item->property("text").toString();
                QTextLayout layout(text, TdxTheme::textFont(f));
                layout.beginLayout();
                QTextLine line = layout.createLine();
                line.setLineWidth(1e6);
                const qreal made = line.naturalTextWidth();
                layout.endLayout();
                if (std::abs(made - item->implicitWidth()) > 0.01)
                    wrong.append(text + u' ' + QString::number(made) + u' ' + QString::number(item->implicitWidth()));
                // Shown at that size: a text fitted smaller would need a face of its own.
                const qreal shown = item->property("contentWidth").toReal();
                if (!text.isEmpty() && std::abs(shown - made) > 0.01)
                    wrong.append(text + QStringLiteral(" shown ") + QString::number(shown) + u' ' + QString::number(made));
            }
            for (QQuickItem *child : item->childItems())
                find(child);
        };
        find(m_view->contentItem());
        QVERIFY(!used.isEmpty());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QStringList made;
        for (const TdxTheme::Face &f : ShChrome::signedOutFaces())
            made.append(face(f.points, f.weight));
        used.sort();
        used.removeDuplicates();
        made.sort();
        QVERIFY2(used == made, qPrintable(used.join(u' ') + QStringLiteral(" against ") + made.join(u' ')));
    }

    // Controls that lead to areas this build lacks say so and do nothing when clicked.
    void notBuiltControls()
    {
        QQuickItem *root = show(true);
        QVERIFY(root);
        ShHomeModel &home = ShHomeModel::shared();
        const bool act = home.actOpen();
        const bool docked = home.agendaDocked();
        const bool help = SettingsStore::shared().boolValue(QStringLiteral("home.assistant"), false);
        // The calendar side panel exists now: its toggle says what it does.
        QObject *calendar = named(root, QStringLiteral("calendar"));
        QVERIFY(calendar);
        QVERIFY(!calendar->property("tip").toString().endsWith(ShChrome::kNotBuilt));
        // The Activity Center and the assistant exist now: their toggles say what they do.
        for (const char *name : {"bell", "assistant"}) {
            QObject *control = named(root, QString::fromLatin1(name));
            QVERIFY2(control, name);
            QVERIFY2(!control->property("tip").toString().endsWith(ShChrome::kNotBuilt), name);
        }
        QObject *settings = named(root, QStringLiteral("railSettings"));
        QCOMPARE(settings->property("why").toString(), ShChrome::kNotBuilt);
        QMetaObject::invokeMethod(settings, "clicked");
        QTest::qWait(50);
        QCOMPARE(home.actOpen(), act);
        QCOMPARE(home.agendaDocked(), docked);
        QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("home.assistant"), false), help);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // A page switch keeps the other pages' views; a view this build lacks is never handed out.
    void pagesKeepTheirViews()
    {
        QQuickItem *root = show(true);
        QVERIFY(root);
        ShHomeModel::shared().navTo(ShHomeModel::kScheduler);
        QTRY_COMPARE(itemsNamed(root, QStringLiteral("page-4")).size(), 1);
        ShHomeModel::shared().navTo(ShHomeModel::kHome);
        QQuickItem *scheduler = itemsNamed(root, QStringLiteral("page-4")).constFirst();
        // Out of sight and out of the accessibility tree, but kept.
        QVERIFY(!scheduler->isVisible());
        QVERIFY(!scheduler->isEnabled());
        ShHomeModel::shared().navTo(ShHomeModel::kScheduler);
        QCOMPARE(itemsNamed(root, QStringLiteral("page-4")), QList<QQuickItem *>{scheduler});
        QCOMPARE(scheduler->opacity(), 1.0);
        QVERIFY(ShPageTable::present(QStringLiteral("/qt/qml/Tandro/Nowhere/qml/Missing.qml")).isEmpty());
        for (int page : {0, 1, 2, 4, 5, 6, 7, 23})
            QVERIFY2(!ShPageTable::pageView(page).isEmpty(), qPrintable(QString::number(page)));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestChromeViews)
#include "tst_chrome_views.moc"
