/*
 * Checks the colour palette, the contact avatars and the start-with-video setting. PgPal turns
 * light colours into dark ones according to the stored colour mode and, in system mode, the
 * desktop's appearance, which a fake supplies here. Colour reads see a new mode at once, while the
 * store's change notice comes on a later event-loop turn, which matters where the changed signal
 * is awaited. PgAvatarKit derives initials and a badge colour from a name, and PgKit is tested
 * against a real file on disk.
 */
#include "Contrast.h"
#include "PgAvatarKit.h"
#include "PgKit.h"
#include "PgPal.h"

#include "Appearance.h"

#include "SettingsStore.h"
#include "TdxDarkMap.h"
#include "TdxPaths.h"
#include "TestEnv.h"
#include "fake/FakeAppearance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The contact initials over their badge.
const QList<Contrast::Pair> &badgePairs()
{
    // Static, so the reference handed out stays valid after the call. An entry holds a label, then
    // the functions that give the text colour and the colour behind it.
    static const QList<Contrast::Pair> all = {
        {"contact initials on their badge", &PgPal::avatarInkIn, &PgPal::avatarFillIn},
    };
    return all;
}

} // namespace

class TestPgPal : public QObject
{
    Q_OBJECT

    FakeAppearance *m_appearance = nullptr;
    // Over the process's settings, whose mode the cases set.
    std::unique_ptr<PgPal> m_pal;

    // Writes the process-wide store, so a mode outlives the case that set it; a case that depends
    // on the mode has to set it itself.
    static void setMode(const QString &mode)
    {
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(mode));
    }

    // QColor::rgb() carries 0xFF in its top byte, which is masked off to compare with six-digit
    // literals.
    static quint32 rgb(const QColor &c) { return c.rgb() & 0xFFFFFFu; }

private slots:
    void initTestCase()
    {
        // The fake goes in first, so that the pal finds it when it asks Appearance::shared. The
        // pointer is kept to steer the fake from the cases.
        m_appearance = TestEnv::installFake<FakeAppearance>();
        m_pal = std::make_unique<PgPal>(SettingsStore::shared(), &Appearance::shared, nullptr);
    }

    void isDark_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << "dark" << false << true;
        // The desktop's setting counts only in "system" mode: "light" on a dark desktop stays
        // light, and so does an unknown value such as "sepia".
        QTest::newRow("system dark") << "system" << true << true;
        QTest::newRow("system light") << "system" << false << false;
        QTest::newRow("light") << "light" << true << false;
        QTest::newRow("other value") << "sepia" << true << false;
    }

    void isDark()
    {
        QFETCH(QString, mode);
        QFETCH(bool, system);
        QFETCH(bool, dark);
        setMode(mode);
        m_appearance->dark = system;
        QCOMPARE(m_pal->isDark(), dark); // read afresh, no refresh step needed
    }

    void colours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<quint32>("in");
        QTest::addColumn<quint32>("out");
        // 0xFFFFFE and 0xFFFFFF differ by one step, yet only the first is replaced in dark mode.
        // Mixing them up changes which surfaces turn dark.
        QTest::newRow("page white dark") << true << 0xFFFFFEu << 0x262626u;
        QTest::newRow("page white light") << false << 0xFFFFFEu << 0xFFFFFEu;
        QTest::newRow("white stays white") << true << 0xFFFFFFu << 0xFFFFFFu;
        QTest::newRow("top byte ignored") << true << 0xFF4A35FFu << 0xC2B8FFu;
        QTest::newRow("one lookup only") << true << 0x4A35FFu << 0xC2B8FFu;
        QTest::newRow("accent stays") << true << 0x5B21B6u << 0x5B21B6u;
    }

    void colours()
    {
        QFETCH(bool, dark);
        QFETCH(quint32, in);
        QFETCH(quint32, out);
        setMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QCOMPARE(rgb(m_pal->c(in)), out);
        // The colour is opaque even though inputs such as 0x4A35FF have a zero top byte.
        QCOMPARE(m_pal->c(in).alpha(), 255);
    }

    void pairsChooseWithoutTheTable()
    {
        setMode(QStringLiteral("dark"));
        // c2 takes the light value first and the dark one second, and returns the chosen one as
        // given.
        QCOMPARE(rgb(m_pal->c2(0x16141F, 0xFFFFFF)), 0xFFFFFFu);
        // c() would turn 0x4A35FF into 0xC2B8FF in this mode; c2 must not.
        QCOMPARE(rgb(m_pal->c2(0xFFFFFE, 0x4A35FF)), 0x4A35FFu); // the dark value is not remapped
        setMode(QStringLiteral("light"));
        QCOMPARE(rgb(m_pal->c2(0x16141F, 0xFFFFFF)), 0x16141Fu);
    }

    void sameTableAsTheTheme()
    {
        setMode(QStringLiteral("dark"));
        // Walks the whole table, so a new entry is covered without a change here.
        for (const auto &[light, dark] : TdxDarkMap::pairs())
            QCOMPARE(rgb(m_pal->c(light)), dark);
    }

    void announcesChanges()
    {
        setMode(QStringLiteral("light"));
        // The store announces the mode on a later turn.
        QCoreApplication::sendPostedEvents(&SettingsStore::shared(), QEvent::MetaCall);
        // The pal shared by the cases may already be watching, so later counts are compared with
        // this baseline and not with zero.
        const int watchersBefore = m_appearance->watchers();
        PgPal pal(SettingsStore::shared(), &Appearance::shared, nullptr);
        QSignalSpy spy(&pal, &PgPal::changed);
        // The light mode leaves the desktop unwatched (no session bus at start).
        QCOMPARE(m_appearance->watchers(), watchersBefore);
        setMode(QStringLiteral("system"));
        // wait runs the event loop until the first signal or for one second; the store's notice is
        // delivered in here.
        QVERIFY(spy.wait(1000));
        // Counted afresh, because the signals so far don't matter. The desktop change must then
        // add exactly one, before change() returns.
        const int before = spy.count();
        const int watching = m_appearance->watchers();
        QVERIFY(watching > watchersBefore);
        m_appearance->change(true);
        QCOMPARE(spy.count(), before + 1);
        // Back to light and to system again: still one watch.
        setMode(QStringLiteral("light"));
        // A second watch would make the pal announce each desktop change twice, so the count has
        // to end where it was.
        setMode(QStringLiteral("system"));
        QCoreApplication::sendPostedEvents(&SettingsStore::shared(), QEvent::MetaCall);
        QCOMPARE(m_appearance->watchers(), watching);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // At most two words count, so the third is dropped, and the letters are upper-cased.
        QTest::newRow("three words") << "maya anna lindqvist"
                                     << "MA";
        QTest::newRow("leading blanks") << "  priya"
                                        << "P";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blanks only") << "   "
                                     << "?";
        QTest::newRow("tab separates") << "tom\tbecker"
                                       << "TB";
        QTest::newRow("line break does not") << "tom\nbecker"
                                             << "T";
        // Upper-casing the sharp s gives two letters, which already fill the initials, so "omar"
        // adds nothing.
        QTest::newRow("sharp s ends the walk") << "\u00DFeta omar"
                                               << "SS";
        // U+1F600 takes two UTF-16 units; counting units instead of characters would end the walk
        // before "bob".
        QTest::newRow("two-unit character counts once") << "\U0001F600 bob"
                                                        << "\U0001F600B";
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(PgAvatarKit::initials(name), initials);
    }

    void palette()
    {
        // An empty name still gets a colour, and below, letter case makes no difference to the
        // choice.
        QCOMPARE(PgAvatarKit::palette(QString()), 0xD35400u);
        QCOMPARE(PgAvatarKit::palette(QStringLiteral("Maya Lindqvist")),
                 PgAvatarKit::palette(QStringLiteral("MAYA LINDQVIST")));
        // "b" is 98, and 98 % 8 == 2.
        QCOMPARE(PgAvatarKit::palette(QStringLiteral("b")), 0x16A085u);
        // "ab": 97 * 31 + 98 = 3105, and 3105 % 8 == 1.
        QCOMPARE(PgAvatarKit::palette(QStringLiteral("AB")), 0xF39C12u);
    }

    // The initials read on their badge, light and dark, at WCAG AA.
    void initialsReadOnTheirBadge_data() { Contrast::addRows(badgePairs()); }

    // Takes the same list as the data slot, so the rows and the pairs checked belong together.
    void initialsReadOnTheirBadge() { Contrast::check(badgePairs()); }

    void startWithVideo_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<bool>("on");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("true") << QByteArray(R"({"startWithVideo":true})") << true;
        QTest::newRow("false") << QByteArray(R"({"startWithVideo":false})") << false;
        // Only a JSON true switches it on: the number 1 is not converted, and broken JSON or an
        // array reads as false.
        QTest::newRow("number 1") << QByteArray(R"({"startWithVideo":1})") << false;
        QTest::newRow("invalid json") << QByteArray("{nope") << false;
        QTest::newRow("not an object") << QByteArray("[true]") << false;
    }

    void startWithVideo()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, on);
        const QString path = TdxPaths::appFile(QStringLiteral("devices.json"));
        // The cases share one path, so the file of the case before has to go first; otherwise
        // "missing" could read a leftover.
        QFile::remove(path);
        if (!file.isEmpty()) {
            TdxPaths::ensureDir(TdxPaths::appSupport());
            // f is closed at the end of this block, which flushes the bytes before startWithVideo
            // reads the path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        // The cases run in one process, so the file must be read on each call; a value kept from
        // "missing" would fail "true".
        QCOMPARE(PgKit::startWithVideo(), on);
    }
};

TANDRO_TEST_MAIN_CORE(TestPgPal)
#include "tst_pg_pal.moc"
