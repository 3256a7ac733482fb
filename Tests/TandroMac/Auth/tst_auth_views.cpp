/*
 * Loads the signed-out QML views in windows and checks that they raise no warnings and that
 * controls, keyboard focus and the shared models follow each other. Since ShAuthModel::shared()
 * outlives a test, prepare() first brings it to a known state; the view is built on top, and the
 * test then finds items by property or object name and acts on them. Warnings are collected
 * between init() and cleanup(), and each test ends by requiring that list to be empty. The last
 * test instead compares a window's pixels with a picture painted directly.
 */
#include "Api.h"
#include "AppState.h"
#include "fake/FakeKeychain.h"
#include "fake/FakeWorkspace.h"
#include "QmlWarnings.h"
#include "QmlWindow.h"
#include "ShAuthModel.h"
#include "ShHomeModel.h"
#include "ShSeverity.h"
#include "ShWelcomeArt.h"
#include "TestEnv.h"

#include <QDir>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

#include <functional>


namespace {

// A reference to the collector's own list, so warnings raised later are seen through it.
QStringList &g_warnings = QmlWarnings::collected();

const QString kBase = QStringLiteral("qrc:/qt/qml/Tandro/Auth/qml/");

// The sign-in model in the state a row asks for; the shared instance is what the views draw.
void prepare(const QString &state)
{
    ShAuthModel &auth = ShAuthModel::shared();
    // These four calls undo what an earlier row may have left: the open pane, a notice, an error
    // and an alert.
    auth.showSignedOut();
    auth.closeNotice();
    auth.setErrorText(QString());
    auth.dismissAlert();
    // Returns before showSignIn(), because the notice is drawn on the landing and the sign-in pane
    // would take its place.
    if (state == QLatin1String("notice")) {
        auth.setSignInNotice(
            ShAuthHost::Notice::warning,
            QStringLiteral("Couldn't switch to admin@northfield.test - check your connection and try again."));
        return;
    }
    if (state == QLatin1String("landing"))
        return;
    // The state "email" has no branch of its own: opening the pane is enough to reach the e-mail
    // step.
    auth.showSignIn();
    if (state == QLatin1String("error")) {
        auth.setEmail(QStringLiteral("owner@northfield"));
        auth.setErrorText(QStringLiteral("Enter your email address to continue."));
    } else if (state == QLatin1String("password")) {
        // The address has to be set before emailGo(), which refuses a text that is no address and
        // would stay on the e-mail step.
        auth.setEmail(QStringLiteral("owner@northfield.test"));
        auth.emailGo();
        auth.setPassword(QStringLiteral("secret"));
    } else if (state == QLatin1String("wait")) {
        auth.showSocialWait(true);
    } else if (state == QLatin1String("alert")) {
        // The alert is opened from the password step, so the same way there is taken first.
        auth.setEmail(QStringLiteral("owner@northfield.test"));
        auth.emailGo();
        auth.forgotPassword();
    }
}

} // namespace

// Every signed-out view loads with sample data and without a warning. With TANDRO_GRAB_DIR
// set, each one is also saved there as a picture.
class TestAuthViews : public QObject
{
    Q_OBJECT

    FakeWorkspace *m_workspace = nullptr;

    // A failed QVERIFY returns from this helper and not from its caller, but the running test is
    // still marked as failed.
    void grab(QQuickWindow *window, const QString &name) { QVERIFY(QmlWarnings::grabIfAsked(window, name)); }

    // The first visible item whose property has the value.
    static QQuickItem *find(QQuickItem *root, const char *property, const QString &value)
    {
        // Searches depth first and tests an item before its children. A hidden item ends the
        // search of its whole branch, and the root itself is not compared. The value must not be
        // empty: a property the item lacks also reads as an empty string and would match.
        for (QQuickItem *child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->property(property).toString() == value)
                return child;
            if (QQuickItem *found = find(child, property, value))
                return found;
        }
        return nullptr;
    }

    // The button around the visible text.
    static QObject *buttonOf(QQuickItem *root, const QString &text)
    {
        // Climbs from the text to the nearest item, itself included, that has a clicked() signal
        // without parameters. The result is null if the text is not visible or nothing around it
        // can be clicked.
        for (QQuickItem *item = find(root, "text", text); item; item = item->parentItem()) {
            if (item->metaObject()->indexOfSignal("clicked()") >= 0)
                return item;
        }
        return nullptr;
    }

    static bool focusedField(QQuickView &view, const QString &placeholder)
    {
        // There may be no focused item yet, which counts as "not focused", so callers can poll
        // this until it becomes true.
        const QQuickItem *focused = view.activeFocusItem();
        return focused && focused->property("placeholderText").toString() == placeholder;
    }

private slots:
    void initTestCase()
    {
        // Nothing leaves the machine: no keychain, no browser, no outside web portal.
        Keychain::install(std::make_unique<FakeKeychain>());
        m_workspace = TestEnv::installFake<FakeWorkspace>();
        // landingButtons expects this base in front of "/signup".
        qputenv("TANDRO_WEB_BASE", "http://127.0.0.1:1");
        Api::setBase(QStringLiteral("http://127.0.0.1:1/v1"));
    }

    void init()
    {
        QmlWarnings::install();
    }

    // Runs after each row, also after one that failed, so the collector does not stay installed
    // between tests.
    void cleanup() { QmlWarnings::uninstall(); }

    void view_data()
    {
        // The columns are the QML file under kBase, a state word for prepare(), the values given
        // to the root item when it is created, and the window size, which the root item takes on.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QSize>("size");
        const QSize window(1280, 800);
        const QVariantMap owner{{"email", "owner@northfield.test"}, {"name", "Alex Morgan"}, {"avatarUrl", ""}};
        // An account without a name, for the row that has just the address to show.
        const QVariantMap nameless{{"email", "lena.fischer@northfield.test"}, {"name", ""}, {"avatarUrl", "/a/l.png"}};

        QTest::newRow("landing") << "ShLandingView.qml"
                                 << "landing" << QVariantMap{} << window;
        QTest::newRow("landing with a notice") << "ShLandingView.qml"
                                               << "notice" << QVariantMap{} << window;
        QTest::newRow("landing, narrow") << "ShLandingView.qml"
                                         << "landing" << QVariantMap{} << QSize(420, 800);
        QTest::newRow("sign-in pane, e-mail step") << "ShSignInPane.qml"
                                                   << "email" << QVariantMap{} << window;
        QTest::newRow("sign-in pane, error") << "ShSignInPane.qml"
                                             << "error" << QVariantMap{} << window;
        QTest::newRow("sign-in pane, password step") << "ShSignInPane.qml"
                                                     << "password" << QVariantMap{} << window;
        QTest::newRow("sign-in pane, browser wait") << "ShSignInPane.qml"
                                                    << "wait" << QVariantMap{} << window;
        QTest::newRow("sign-in pane, password reset") << "ShSignInPane.qml"
                                                      << "alert" << QVariantMap{} << window;
        for (const char *id : {"google", "microsoft", "facebook", "apple", "zoomly"}) {
            // Makes the label from the id by raising its first letter: "google" becomes "Google".
            const QString label = QString::fromLatin1(id).at(0).toUpper() + QString::fromLatin1(id).mid(1);
            QTest::addRow("provider tile %s", id)
                << "ShProviderTile.qml"
                << "landing" << QVariantMap{{"providerId", id}, {"label", label}} << QSize(80, 90);
        }
        QTest::newRow("provider tile, empty label")
            << "ShProviderTile.qml"
            << "landing" << QVariantMap{{"providerId", "x"}, {"label", ""}} << QSize(80, 90);
        QTest::newRow("provider mark") << "ShProviderMark.qml"
                                       << "landing" << QVariantMap{{"providerId", "google"}, {"label", "Google"}}
                                       << QSize(22, 22);
        QTest::newRow("link")
            << "ShLinkButton.qml"
            << "landing" << QVariantMap{{"text", "Sign up"}, {"size", 14}, {"color", QColor(0x4A35FF)}, {"weight", 400}}
            << QSize(80, 24);
        QTest::newRow("account row, current")
            << "ShAccountRow.qml"
            << "landing" << QVariantMap{{"account", owner}, {"current", true}} << QSize(300, 48);
        QTest::newRow("account row, no name")
            << "ShAccountRow.qml"
            << "landing" << QVariantMap{{"account", nameless}, {"current", false}} << QSize(300, 48);
        QTest::newRow("confirm card") << "ShConfirmCard.qml"
                                      << "landing"
                                      << QVariantMap{{"title", "Remove account?"},
                                                     {"words", "Remove Priya?"},
                                                     {"cardWidth", 280},
                                                     {"ok", "Remove"}}
                                      << QSize(300, 140);
        QTest::newRow("sign-out card") << "ShSignOutCard.qml"
                                       << "landing" << QVariantMap{} << QSize(300, 140);
        QTest::newRow("remove-account card")
            << "ShRemoveAccountCard.qml"
            << "landing" << QVariantMap{{"payloadEmail", "admin@northfield.test"}, {"payloadName", "Priya Shah"}}
            << QSize(300, 160);
    }

    void view()
    {
        QFETCH(QString, file);
        QFETCH(QString, state);
        QFETCH(QVariantMap, properties);
        QFETCH(QSize, size);
        // Done before the QML is loaded, so its bindings find the wanted state from their first
        // evaluation.
        prepare(state);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Must come before setSource(), which creates the root item; values set later would be too
        // late for required properties.
        view.setInitialProperties(properties);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setColor(QColor(0xF6F5FC));
        view.setSource(QUrl(kBase + file));
        // A qrc file is loaded within setSource(), so the status is already final here. On failure
        // the collected warnings serve as the message.
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        QVERIFY(view.rootObject());
        view.show();
        // Waits for a drawn frame before the warnings are checked, since some bindings and images
        // are not evaluated until the view is shown.
        QVERIFY(QmlWarnings::waitFrame(&view));
        // Turns the row name into a file name: "landing, narrow" becomes "landing-narrow".
        grab(&view, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The sign-in pane on a window of its own, shown.
    static bool showPane(QQuickView &view)
    {
        // The model must have been prepared by the caller. The view belongs to the caller as well,
        // so it stays open while the test works with it.
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(800, 700);
        view.setSource(QUrl(kBase + QStringLiteral("ShSignInPane.qml")));
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // The pane calls the model and follows it: "Next" with a text the model refuses shows its
    // error; with an address the password step shows and its field takes the keyboard focus.
    void paneDrivesTheModel()
    {
        prepare(QStringLiteral("email"));
        ShAuthModel &auth = ShAuthModel::shared();
        auth.setEmail(QStringLiteral("no-at-sign"));
        QQuickView view;
        QVERIFY(showPane(view));
        // Focus arrives through the event loop some time after the window shows, so it is polled
        // instead of checked once.
        QVERIFY(TestEnv::waitFor([&] { return focusedField(view, QStringLiteral("Email address")); }));

        QQuickItem *next = find(view.rootObject(), "title", QStringLiteral("Next"));
        QVERIFY(next);
        // Emits the button's signal directly, without a mouse event, so the button's position
        // plays no part. The model answers within the call, which is why its error can be read on
        // the next line.
        QVERIFY(QMetaObject::invokeMethod(next, "clicked"));
        QCOMPARE(auth.errorText(), ShAuthModel::kEnterEmail);
        // The model holding the error is not enough; a visible item must show the same message.
        QVERIFY(find(view.rootObject(), "message", ShAuthModel::kEnterEmail));

        // The address is set on the model while the pane is open, and the same button is pressed
        // again, as a refused text leaves the pane on its first step.
        auth.setEmail(QStringLiteral("owner@northfield.test"));
        QVERIFY(QMetaObject::invokeMethod(next, "clicked"));
        QCOMPARE(auth.step(), ShAuthModel::Password);
        QVERIFY(TestEnv::waitFor([&] { return focusedField(view, QStringLiteral("Password")); }));
        QVERIFY(find(view.rootObject(), "text", QStringLiteral("Signing in as owner@northfield.test")));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The password-reset alert takes the keyboard and closes on the keys a dialog's default
    // button answers to, and gives the keyboard back to the step it was opened from.
    void alertClosesFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        // Keys are kept as int to fit the table column and are turned back into Qt::Key where the
        // key is pressed.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void alertClosesFromTheKeyboard()
    {
        QFETCH(int, key);
        prepare(QStringLiteral("password"));
        QQuickView view;
        QVERIFY(showPane(view));
        // Opened by a click, as a person opens it: the click itself moves the keyboard.
        QQuickItem *forgot = find(view.rootObject(), "text", QStringLiteral("Forgot password?"));
        QVERIFY(forgot);
        // The middle of the text is computed in the item's own coordinates and mapped to the
        // scene, because the click is given in window coordinates.
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          forgot->mapToScene(QPointF(forgot->width() / 2, forgot->height() / 2)).toPoint());
        // Key events go to the focused item. Without this wait the key could reach the password
        // field while the alert is still opening.
        QVERIFY(TestEnv::waitFor([&] {
            QQuickItem *focused = view.activeFocusItem();
            return focused && focused->objectName() == QLatin1String("alertButton-0") && focused->isVisible();
        }));
        QTest::keyClick(&view, Qt::Key(key));
        QVERIFY2(TestEnv::waitFor([] { return ShAuthModel::shared().alertText().isEmpty(); }),
                 "the alert is still open");
        // Closing the alert and returning the focus are checked one after the other, so a failure
        // tells which of the two did not happen.
        QVERIFY2(TestEnv::waitFor([&] {
                     QQuickItem *focused = view.activeFocusItem();
                     return focused && focused->objectName() == QLatin1String("signInPassword");
                 }),
                 "the keyboard did not go back to the password field");
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The landing's buttons reach the sign-in model, the home model and the browser.
    void landingButtons()
    {
        prepare(QStringLiteral("landing"));
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 800);
        view.setSource(QUrl(kBase + QStringLiteral("ShLandingView.qml")));
        // The window is never shown here. An item's visibility depends on the item tree and not on
        // the window being open, so the buttons can still be found.
        QVERIFY(view.rootObject());
        // The fake serves the whole run, so addresses opened earlier must not count towards the
        // exact list expected below.
        m_workspace->opened.clear();

        QVERIFY(QMetaObject::invokeMethod(buttonOf(view.rootObject(), QStringLiteral("Create an account")), "clicked"));
        QCOMPARE(m_workspace->opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:1/signup"))});

        QVERIFY(QMetaObject::invokeMethod(buttonOf(view.rootObject(), QStringLiteral("Join a meeting")), "clicked"));
        QVERIFY(ShHomeModel::shared().joinOpen());
        // Puts the shared home model back, as nothing else in this class closes the join window.
        ShHomeModel::shared().closeJoin();

        // Pressed last because it moves the model from the landing to the sign-in pane.
        QVERIFY(QMetaObject::invokeMethod(buttonOf(view.rootObject(), QStringLiteral("Sign in")), "clicked"));
        QCOMPARE(ShAuthModel::shared().pane(), ShAuthModel::SignIn);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // The welcome card's picture is drawn on a worker thread as the card is built; the window
    // shows the picture of the card's size when its frame comes, also when the card changed size
    // in between.
    void welcomeCardDrawnAhead_data()
    {
        // The card is built 480 wide. The first row sets that same width again and changes
        // nothing; the second narrows the card to 300 after it was built.
        QTest::addColumn<qreal>("width");
        QTest::newRow("as built") << qreal(480);
        QTest::newRow("resized before its first frame") << qreal(300);
    }

    void welcomeCardDrawnAhead()
    {
        QFETCH(qreal, width);
        // The Loader starts inactive, so the window can be on screen before the card exists.
        // Setting "built" later creates the card inside the running window.
        QmlWindow view("import QtQuick\nimport Tandro.Auth\n"
                       "Window { width: 520; height: 280; color: 'white'; property alias built: card.active; "
                       "Loader { id: card; objectName: 'card'; x: 10; y: 10; active: false; "
                       "sourceComponent: ShWelcomeArt { width: 480; height: 250 } } }",
                       QStringLiteral("welcome.qml"));
        QVERIFY2(view.window(), qPrintable(view.errorString()));
        QVERIFY(view.show());
        QSignalSpy frames(view.window(), &QQuickWindow::frameSwapped);
        // Built inside the shown window, as the sign-in window builds it; resized, if the row
        // says so, before a frame could show it.
        QVERIFY(view.window()->setProperty("built", true));
        // The Loader is not asynchronous, so its item exists as soon as "built" is true. The width
        // can then be changed before control returns to the event loop.
        auto *loader = view.window()->findChild<QQuickItem *>(QStringLiteral("card"));
        QVERIFY(loader);
        auto *art = loader->property("item").value<QQuickItem *>();
        QVERIFY(art);
        art->setWidth(width);
        // wait() notices only signals that arrive after it is called; the count covers a frame
        // that was swapped before that.
        QVERIFY(frames.wait(5000) || frames.count() > 0);

        QImage expected(QSize(int(width), 250), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            // Painted on a transparent picture first and then laid over white, the window's
            // colour, so half-transparent edges are blended with what lies behind the card. The
            // painter must end before the picture is used as a source.
            QImage picture(expected.size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            qobject_cast<ShWelcomeArt *>(art)->drawIn(&painter, QRectF(QPointF(0, 0), QSizeF(expected.size())));
            painter.end();
            QPainter over(&expected);
            over.drawImage(0, 0, picture);
        }
        // Starts at (10, 10), where the Loader stands, and takes 20 columns and 10 rows more than
        // the full 480 by 250 card.
        const QImage shown =
            view.window()->grabWindow().convertToFormat(QImage::Format_RGB32).copy(QRect(QPoint(10, 10), QSize(500, 260)));
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // Everything outside the expected card must be white. In the 300 wide row that
                // includes columns 300 to 479, so an outdated picture of the first size would be
                // counted as wrong.
                const QRgb want = x < expected.width() && y < expected.height() ? expected.pixel(x, y) : qRgb(255, 255, 255);
                const QRgb got = shown.pixel(x, y);
                // One step per channel is allowed for rounding in the blending: 254 against 255
                // passes, 253 does not. Not one pixel may be further off.
                if (std::abs(qRed(want) - qRed(got)) > 1 || std::abs(qGreen(want) - qGreen(got)) > 1 ||
                    std::abs(qBlue(want) - qBlue(got)) > 1)
                    ++differing;
            }
        }
        QCOMPARE(differing, 0);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

TANDRO_TEST_MAIN(TestAuthViews)
#include "tst_auth_views.moc"
