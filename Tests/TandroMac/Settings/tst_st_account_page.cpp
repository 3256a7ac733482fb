// The My account page in the settings window, against the stand-in service: the role, the
// sign-in sessions with signing another device out, changing and removing the picture, and
// signing out of every session. With TANDRO_GRAB_DIR set, the page is saved in light and dark.
#include "Api.h"
#include "AppState.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "ShAuthModel.h"
#include "ShThemeCenter.h"
#include "ShellService.h"
#include "StAcctModel.h"
#include "StNotifModel.h"
#include "StC.h"
#include "StWindowController.h"
#include "UiDriver.h"
#include "XvfbMain.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

QQuickView *window()
{
    return StWindowController::shared().window();
}

QQuickItem *item(const QString &name)
{
    return window() ? findItem(window()->contentItem(), name) : nullptr;
}

StAcctModel *account()
{
    return window() ? window()->contentItem()->findChild<StAcctModel *>() : nullptr;
}

// Runs a control from the keyboard, as its focus stop does: a click's point would race the
// list's layout after each answer.
bool press(QQuickItem *target)
{
    if (!target || !target->isVisible() || !target->isEnabled())
        return false;
    target->forceActiveFocus();
    if (!target->hasActiveFocus())
        return false;
    QTest::keyClick(window(), Qt::Key_Space);
    return true;
}

const QString kOwner = QStringLiteral("owner@northfield.test");
const QString kPassword = QStringLiteral("owner-demo-2026");

// A second sign-in of the same user, as another computer would make it.
QString signInElsewhere()
{
    const Api::Result r =
        QCoro::waitFor(Api::call(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                                 QJsonObject{{QStringLiteral("email"), kOwner},
                                             {QStringLiteral("password"), kPassword},
                                             {QStringLiteral("deviceName"), QStringLiteral("Office PC")},
                                             {QStringLiteral("os"), QStringLiteral("Windows 11")},
                                             {QStringLiteral("client"), QStringLiteral("Tandro for Windows")}},
                                 QString()));
    return r ? QJsonDocument::fromJson(*r).object().value(QStringLiteral("accessToken")).toString() : QString();
}

} // namespace

class TestStAccountPage : public QObject
{
    Q_OBJECT

    ShellService m_service;
    QTemporaryDir m_dir;

    int sessionsOf(const QString &userId)
    {
        QSqlQuery q =
            m_service.service().db().query(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE userId = ?"), {userId});
        return q.next() ? q.value(0).toInt() : -1;
    }

    void grab(const QString &name)
    {
        for (const bool dark : {false, true}) {
            SettingsStore::shared().setValue(QStringLiteral("general.colorMode"), dark ? "dark" : "light");
            QTRY_COMPARE(StC::shared().isDark(), dark);
            // The window is built again in the new mode and loads the account once more.
            QTRY_VERIFY(window() && window()->isExposed() && account() && account()->sessions()->rowCount() > 0 &&
                        !account()->roleLine().isEmpty());
            // A frame drawn in the new mode.
            QSignalSpy drawn(window(), &QQuickWindow::frameSwapped);
            window()->update();
            QTRY_VERIFY(drawn.count() > 0);
            QmlWarnings::grabIfAsked(window(), name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        ShThemeCenter::shared().start();
    }

    void cleanup()
    {
        if (window())
            StWindowController::shared().close();
        QTRY_VERIFY(!window());
    }

    // The list names both computers; the other one is signed out from its row.
    void sessionsAndSigningOneOut()
    {
        QVERIFY(!m_service.signIn(kOwner, kPassword).isEmpty());
        const QString elsewhere = signInElsewhere();
        QVERIFY(!elsewhere.isEmpty());
        const QString userId = AppState::shared().user()->id;
        QCOMPARE(sessionsOf(userId), 2);

        StWindowController::shared().open(QStringLiteral("My account"), {});
        QVERIFY(window() && QTest::qWaitForWindowExposed(window()));
        StAcctModel *model = account();
        QVERIFY(model);
        QTRY_COMPARE(model->sessions()->rowCount(), 2);
        QCOMPARE(model->sessionsNote(), QString());
        QQuickItem *role = item(QStringLiteral("accountRole"));
        QVERIFY(role);
        QTRY_COMPARE(role->property("text").toString(), QStringLiteral("Owner"));
        const QList<StSession> rows = model->sessions()->rows();
        const auto other = std::find_if(rows.cbegin(), rows.cend(), [](const StSession &s) { return !s.current; });
        QVERIFY(other != rows.cend());
        QCOMPARE(other->device, QStringLiteral("Office PC"));
        QVERIFY(other->seenLine.startsWith(QStringLiteral("Last seen ")) ||
                other->seenLine == QStringLiteral("Active now"));

        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = item(QStringLiteral("session:") + other->id)));
        QQuickItem *revoke = findItem(row, QStringLiteral("revoke"));
        QVERIFY(revoke && revoke->isEnabled());
        // The sign-out control is a symbol, not a character of the font.
        QVERIFY(!UiDriver::drawnTexts(revoke).contains(QStringLiteral("\u2192")));
        {
            // Inside the button's edge, only the symbol's strokes differ from its fill.
            const QImage shot = window()->grabWindow();
            const qreal dpr = shot.devicePixelRatio();
            const QPointF centre = revoke->mapToScene(QPointF(revoke->width() / 2, revoke->height() / 2));
            QSet<QRgb> colours;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx)
                    colours.insert(shot.pixel(int((centre.x() + dx) * dpr), int((centre.y() + dy) * dpr)));
            QVERIFY2(colours.size() > 1, "the sign-out button draws no symbol");
        }
        QVERIFY(press(revoke));
        QTRY_COMPARE(model->sessions()->rowCount(), 1);
        QVERIFY(model->sessions()->rows().first().current);
        QCOMPARE(sessionsOf(userId), 1);
        // The computer signed out elsewhere is refused from then on.
        const Api::Result refused = QCoro::waitFor(
            Api::call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, elsewhere, {{}, false}));
        QVERIFY(!refused && refused.error().failure.status == 401);
        // The colour mode rebuilds the window: last.
        grab(QStringLiteral("app-settings-account"));
    }

    // A picture that is no picture is refused; a PNG is uploaded as a square JPEG, shown and
    // taken by the app state's user; removing it clears both.
    void changeAndRemoveThePicture()
    {
        if (!AppState::shared().signedIn())
            QVERIFY(!m_service.signIn(kOwner, kPassword).isEmpty());
        StWindowController::shared().open(QStringLiteral("My account"), {});
        QVERIFY(window() && QTest::qWaitForWindowExposed(window()));
        StAcctModel *model = account();
        QVERIFY(model);
        QTRY_COMPARE(model->sessionsNote(), QString());
        QQuickItem *remove = item(QStringLiteral("photoRemove"));
        QVERIFY(remove && !remove->isVisible());

        const QString text = m_dir.filePath(QStringLiteral("me.png"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a picture") > 0);
        f.close();
        model->uploadPhoto(text);
        QCOMPARE(model->photoNote(), QStringLiteral("That picture could not be read. Choose a JPG or PNG file."));

        const QString png = m_dir.filePath(QStringLiteral("wide.png"));
        QImage wide(400, 200, QImage::Format_ARGB32);
        wide.fill(QColor(20, 160, 90));
        QVERIFY(wide.save(png));
        model->uploadPhoto(png);
        QCOMPARE(model->photoNote(), QStringLiteral("Uploading your picture..."));
        QTRY_VERIFY(model->hasPhoto());
        QCOMPARE(model->photoNote(), QString());
        QCOMPARE(model->photo().size(), QSize(256, 256));
        const auto user = AppState::shared().user();
        QVERIFY(user && user->avatarUrl && user->avatarUrl->startsWith(m_service.service().baseUrl()));
        QTRY_VERIFY(remove->isVisible());
        QQuickItem *photo = item(QStringLiteral("accountPhoto"));
        QVERIFY(photo && photo->isVisible());

        QVERIFY(press(remove));
        QTRY_VERIFY(!model->hasPhoto());
        QVERIFY(!AppState::shared().user()->avatarUrl);
        QCOMPARE(model->photoNote(), QString());
    }

    // The exceptions and contacts flyouts list the academy's chats and people from the
    // service; a choice in them is stored at once and counted on the page.
    void notificationFlyouts()
    {
        if (!AppState::shared().signedIn())
            QVERIFY(!m_service.signIn(kOwner, kPassword).isEmpty());
        for (const char *key : {"notifications.chatExceptions", "notifications.chatContacts"})
            SettingsStore::shared().remove(QString::fromLatin1(key));
        StWindowController::shared().open(QStringLiteral("Notifications & sounds"), {});
        QVERIFY(window() && QTest::qWaitForWindowExposed(window()));
        auto *lists = window()->contentItem()->findChild<StNotifModel *>();
        QVERIFY(lists);

        QQuickItem *groupsRow = item(QStringLiteral("groupsRow"));
        QVERIFY(groupsRow);
        QVERIFY(QMetaObject::invokeMethod(groupsRow, "manage"));
        QObject *flyout = window()->contentItem()->findChild<QObject *>(QStringLiteral("groupsFlyout"));
        QVERIFY(flyout);
        QTRY_VERIFY(flyout->property("visible").toBool());
        QTRY_VERIFY(!lists->groups().isEmpty());
        QCOMPARE(lists->groupsNote(), QString());
        const StNotifGroup first = lists->groups().first();
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = item(QStringLiteral("group:") + first.id)));
        QQuickItem *mode = findItem(row, QStringLiteral("mode"));
        QVERIFY(mode && QMetaObject::invokeMethod(mode, "chosen", Q_ARG(int, 2)));
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("notifications.chatExceptions"), {}),
                 QString::number(first.kind) + u':' + first.id + QStringLiteral("=2"));
        QTRY_COMPARE(groupsRow->property("count").toInt(), 1);
        QTRY_COMPARE(mode->property("selected").toInt(), 2);

        QQuickItem *contactsRow = item(QStringLiteral("contactsRow"));
        QVERIFY(contactsRow && QMetaObject::invokeMethod(contactsRow, "manage"));
        QTRY_VERIFY(!lists->contacts().isEmpty());
        const QString me = AppState::shared().user()->id;
        for (const StNotifContact &c : lists->contacts())
            QVERIFY(c.id != me);
        const StNotifContact person = lists->contacts().first();
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = item(QStringLiteral("contact:") + person.id)));
        QVERIFY(QMetaObject::invokeMethod(box, "flip", Q_ARG(bool, true)));
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("notifications.chatContacts"), {}), person.id);
        QTRY_COMPARE(contactsRow->property("count").toInt(), 1);
        QTRY_VERIFY(box->property("isOn").toBool());
        QVERIFY(QMetaObject::invokeMethod(item(QStringLiteral("contactsReset")), "clicked"));
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("notifications.chatContacts"), QStringLiteral("x")),
                 QString());
        QTRY_COMPARE(contactsRow->property("count").toInt(), 0);
    }

    // After the question, every session goes, this one included, and the app signs out.
    void signOutEverywhere()
    {
        if (!AppState::shared().signedIn())
            QVERIFY(!m_service.signIn(kOwner, kPassword).isEmpty());
        QVERIFY(!signInElsewhere().isEmpty());
        const QString userId = AppState::shared().user()->id;
        StWindowController::shared().open(QStringLiteral("My account"), {});
        QVERIFY(window() && QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(account() && account()->sessions()->rowCount() >= 2);
        QQuickItem *confirm = item(QStringLiteral("signOutAllConfirm"));
        QVERIFY(confirm && !confirm->isVisible());
        QQuickItem *all = item(QStringLiteral("signOutAll"));
        QVERIFY(all);
        QVERIFY(press(all));
        QTRY_VERIFY(confirm->isVisible());
        QVERIFY(press(confirm));
        QTRY_VERIFY(!AppState::shared().signedIn());
        QTRY_VERIFY(!window());
        QCOMPARE(sessionsOf(userId), 0);
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestStAccountPage>(argc, argv);
}
#include "tst_st_account_page.moc"
