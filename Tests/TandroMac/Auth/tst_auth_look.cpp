/*
 * Feeds fixed inputs to the functions behind the sign-in and account views and compares the
 * returned texts, addresses, sizes and colours; no view is built. Most tests come in pairs: the
 * function ending in _data fills a table, and Qt Test runs its partner once for each row, with
 * QFETCH and QTEST reading the columns by name. The functions under test are called directly with
 * the mode or the account as arguments. Only the avatar address and the portal links also depend
 * on a setting, which the test sets just before the call.
 */
#include "Api.h"
#include "ShAccountLook.h"
#include "ShAuthLinks.h"
#include "ShAvatarPicture.h"
#include "ShProviderArt.h"
#include "ShSignInLook.h"
#include "TestEnv.h"

#include <QTest>

// What the signed-out views and the account rows show, decided in C++: the account texts and
// avatar address, the cards' explanations, the provider marks, the portal host and the colours
// that change with the mode.
class TestAuthLook : public QObject
{
    Q_OBJECT

private slots:
    void accountRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("twoLines");
        QTest::addColumn<QString>("label");
        const QString lena = QStringLiteral("lena@x.test");
        // An empty name falls back to the e-mail for display. The row then has one line, but its
        // label still names display and e-mail both, hence the repeated address.
        QTest::newRow("no name: the e-mail once") << "" << lena << lena << "L" << false << "lena@x.test, lena@x.test";
        QTest::newRow("name equals the e-mail") << lena << lena << lena << "L" << false << "lena@x.test, lena@x.test";
        QTest::newRow("differs only in case: two lines") << "Lena@x.test" << lena << "Lena@x.test"
                                                         << "L" << true << "Lena@x.test, lena@x.test";
        QTest::newRow("a name") << "priya Shah" << lena << "priya Shah"
                                << "P" << true << "priya Shah, lena@x.test";
        // With neither name nor e-mail the initial becomes "?" and the label shrinks to its
        // separator, ", ".
        QTest::newRow("nothing at all") << ""
                                        << ""
                                        << ""
                                        << "?" << false << ", ";
    }

    void accountRow()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, display);
        // The later calls take the display text that was just confirmed, so each row checks the
        // whole chain from name and e-mail to label.
        QCOMPARE(ShAccountLook::displayText(name, email), display);
        QTEST(ShAccountLook::initial(display), "initial");
        QTEST(ShAccountLook::showsEmail(display, email), "twoLines");
        QTEST(ShAccountLook::rowLabel(display, email, false), "label");
        // Being the current account only adds a suffix to the label, so the table needs no column
        // for it.
        QCOMPARE(ShAccountLook::rowLabel(display, email, true),
                 ShAccountLook::rowLabel(display, email, false) + QStringLiteral(", current account"));
    }

    void rowTexts()
    {
        QCOMPARE(ShAccountLook::rowTip(QStringLiteral("a@b.cc"), true), QStringLiteral("a@b.cc"));
        QCOMPARE(ShAccountLook::rowTip(QStringLiteral("a@b.cc"), false), QStringLiteral("Switch to a@b.cc"));
        QCOMPARE(ShAccountLook::removeLabel(QStringLiteral("Priya")), QStringLiteral("Remove Priya from the list"));
        // The token never reaches a view.
        const ShAccountLook::AccountRow row = ShAccountLook::rowAccount({"a@b.cc", "A", "secret-token", "/p.png"}, true);
        QStringList shown;
        // The fields are read as a list model would read them, by consecutive roles from
        // Qt::UserRole. Four values come out of the row: e-mail, name, picture path and the
        // current flag; the third input, the token, has no role.
        for (int role = Qt::UserRole; role < Qt::UserRole + ShAccountLook::AccountRow::fields.size(); ++role)
            shown << ShAccountLook::AccountRow::fields.value(row, role).toString();
        QCOMPARE(shown, (QStringList{"a@b.cc", "A", "/p.png", "true"}));
    }

    void avatarSource_data()
    {
        QTest::addColumn<QString>("avatarUrl");
        QTest::addColumn<QString>("source");
        QTest::newRow("none") << ""
                              << "";
        // A path from the server replaces the path of the base instead of being appended to it:
        // "/v1/files/a.png" on a base ending in "/v1" gives a single "/v1".
        QTest::newRow("a server path") << "/v1/files/a.png"
                                       << "http://127.0.0.1:9/v1/files/a.png";
        QTest::newRow("a full address") << "https://cdn.test/a.png"
                                        << "https://cdn.test/a.png";
        // Text that is no address gives an empty source, the same as having no picture.
        QTest::newRow("not an address") << "not a url"
                                        << "";
    }

    void avatarSource()
    {
        QFETCH(QString, avatarUrl);
        // The base is set for each row, so the expected host does not depend on what ran before.
        Api::setBase(QStringLiteral("http://127.0.0.1:9/v1"));
        QTEST(ShAccountLook::avatarSource(avatarUrl).toString(), "source");
    }

    void avatarCover()
    {
        // A wide picture keeps its middle; a tall one its centre band.
        QCOMPARE(ShAvatarPicture::coverSource({200, 100}, {28, 28}), QRectF(50, 0, 100, 100));
        // For a square target the cut is a square with the shorter side, centred on the longer
        // one: 100 by 300 leaves 300 - 100 = 200 over, half of it above, so y is 100.
        QCOMPARE(ShAvatarPicture::coverSource({100, 300}, {28, 28}), QRectF(0, 100, 100, 100));
        // A picture without a size gives an empty rectangle, so a division by its width or height
        // must not be reached.
        QCOMPARE(ShAvatarPicture::coverSource({0, 0}, {28, 28}), QRectF());
    }

    void signOutWords_data()
    {
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("words");
        // The empty next account selects this wording, which says nothing of a switch.
        QTest::newRow("only the signed-in account") << "a@b.cc"
                                                    << ""
                                                    << "You can sign in again any time with your email.";
        QTest::newRow("another takes over") << "a@b.cc"
                                            << "c@d.ee"
                                            << "Only a@b.cc is signed out. Tandro switches to c@d.ee.";
        // Without an own address the sentence says "this account" instead of leaving a gap.
        QTest::newRow("nobody known") << ""
                                      << "c@d.ee"
                                      << "Only this account is signed out. Tandro switches to c@d.ee.";
    }

    void signOutWords()
    {
        QFETCH(QString, me);
        QFETCH(QString, next);
        QTEST(ShAccountLook::signOutWords(me, next), "words");
    }

    void removeWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("words");
        // Both rows end alike; only the way the account is named in front of this tail changes
        // with the name.
        const QString tail = QStringLiteral(
            " from the Switch account list on this computer? You can add it again any time with Add account.");
        QTest::newRow("a name") << "Priya"
                                << "Remove Priya (p@x.test)" + tail;
        QTest::newRow("no name: no parenthesis") << ""
                                                 << "Remove p@x.test" + tail;
    }

    void removeWords()
    {
        QFETCH(QString, name);
        QTEST(ShAccountLook::removeWords(QStringLiteral("p@x.test"), name), "words");
    }

    void providerMarks_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("layers");
        QTest::addColumn<QString>("letter");
        // The letter is derived from the label alone, so it is expected even for providers that
        // have a mark of their own. The layers column counts the drawn parts; Microsoft has none
        // here and still keeps its own kind.
        QTest::newRow("google") << "google"
                                << "Google" << int(ShProviderArt::Google) << 4 << "G";
        QTest::newRow("microsoft") << "microsoft"
                                   << "Microsoft" << int(ShProviderArt::Microsoft) << 0 << "M";
        QTest::newRow("facebook") << "facebook"
                                  << "Facebook" << int(ShProviderArt::Facebook) << 1 << "F";
        QTest::newRow("apple") << "apple"
                               << "Apple" << int(ShProviderArt::Apple) << 1 << "A";
        QTest::newRow("another: its letter, upper-cased") << "zoomly"
                                                          << "zoomly" << int(ShProviderArt::Letter) << 0 << "Z";
        // The id "google" has a mark, but "Google" does not match it and is treated as an unknown
        // provider with a letter.
        QTest::newRow("ids compare exactly") << "Google"
                                             << "Google" << int(ShProviderArt::Letter) << 0 << "G";
        QTest::newRow("empty label: no letter") << "x"
                                                << "" << int(ShProviderArt::Letter) << 0 << "";
    }

    void providerMarks()
    {
        QFETCH(QString, id);
        QFETCH(QString, label);
        QTEST(ShProviderArt::kind(id), "kind");
        // QTEST looks a column up under the type of the value it is given, so the size is cast to
        // int, the type the column was added with.
        QTEST(int(ShProviderArt::layers(id, false).size()), "layers");
        QTEST(ShProviderArt::letter(label), "letter");
        for (const ShProviderArt::Layer &layer : ShProviderArt::layers(id, false))
            QVERIFY(!layer.data.isEmpty());
    }

    void providerColours()
    {
        // The layer colours are compared as plain RGB, without an alpha byte.
        QCOMPARE(ShProviderArt::layers(QStringLiteral("google"), false).constFirst().rgb, 0xEA4335u);
        QCOMPARE(ShProviderArt::layers(QStringLiteral("apple"), false).constFirst().rgb, 0x16141Fu);
        // Apple's mark changes with the mode, and its two values are the same as those in the mark
        // column of tileColours_data().
        QCOMPARE(ShProviderArt::layers(QStringLiteral("apple"), true).constFirst().rgb, 0xF5F5F5u);
        // Two squares and a gap of 22/21 fill a side of 22: the gap is about 1.048, which leaves
        // about 10.476 for each square.
        QVERIFY(qFuzzyCompare(ShProviderArt::squareSide(), (22.0 - 22.0 / 21.0) / 2));
    }

    void tileColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("edge");
        QTest::addColumn<QColor>("label");
        QTest::addColumn<QColor>("mark");
        // QColor ignores the alpha byte of a plain RGB number and makes the colour opaque, so six
        // hex digits are enough here.
        QTest::newRow("light") << false << QColor(0xFFFFFF) << QColor(0xE8EAEE) << QColor(0x4B4860) << QColor(0x16141F);
        QTest::newRow("dark") << true << QColor(0x2B2B2B) << QColor(0x474747) << QColor(0xA6A6A6) << QColor(0xF5F5F5);
    }

    void tileColours()
    {
        QFETCH(bool, dark);
        QTEST(ShSignInLook::colorFor(ShSignInLook::TileFace, dark), "face");
        QTEST(ShSignInLook::colorFor(ShSignInLook::TileEdge, dark), "edge");
        QTEST(ShSignInLook::colorFor(ShSignInLook::TileLabel, dark), "label");
        QTEST(ShProviderArt::inkFor(dark), "mark");
    }

    void stepButton_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        QTest::newRow("ready") << true << false << QColor(0x4A35FF) << QColor(Qt::white);
        // A button that is not ready changes both fill and text with the mode, hence a row for
        // each.
        QTest::newRow("not ready") << false << false << QColor(0xE6EAEE) << QColor(0xA9B1BB);
        QTest::newRow("not ready, dark") << false << true << QColor(0x2D2D2D) << QColor(0xA6A6A6);
    }

    void stepButton()
    {
        QFETCH(bool, ready);
        QFETCH(bool, dark);
        QTEST(ShSignInLook::stepFillFor(ready, dark), "fill");
        QTEST(ShSignInLook::stepTextFor(ready, dark), "text");
    }

    void portalHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::newRow("scheme and path") << "https://web.tandro.app/signup"
                                         << "web.tandro.app";
        // The port belongs to the host text; only the scheme and everything from the path's slash
        // onwards are dropped.
        QTest::newRow("with a port") << "http://127.0.0.1:8080/signup"
                                     << "127.0.0.1:8080";
        QTest::newRow("no scheme") << "web.tandro.app/signup"
                                   << "web.tandro.app";
        QTest::newRow("nothing left") << "https:///signup"
                                      << "";
    }

    void portalHost()
    {
        QFETCH(QString, url);
        QTEST(ShAuthLinks::hostOf(url), "host");
    }

    void links()
    {
        qputenv("TANDRO_WEB_BASE", "http://127.0.0.1:7/");
        QCOMPARE(ShAuthLinks::signUpUrl(), QStringLiteral("http://127.0.0.1:7/signup"));
        QCOMPARE(ShAuthLinks::termsProbeUrl(), QStringLiteral("http://127.0.0.1:7/terms"));
        // The variable is removed again so that the calls below do not run with the test's base;
        // of the terms address only the ending is checked.
        qunsetenv("TANDRO_WEB_BASE");
        QVERIFY(ShAuthLinks::supportUrl().startsWith(QLatin1String("mailto:")));
        QVERIFY(ShAuthLinks::termsUrl().endsWith(QLatin1String("/terms")));
        QVERIFY(ShSignInLook::linkFont(14, 400, true).underline());
        QVERIFY(!ShSignInLook::linkFont(14, 400, false).underline());
    }
};

TANDRO_TEST_MAIN(TestAuthLook)
#include "tst_auth_look.moc"
