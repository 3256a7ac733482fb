/*
 * Checks how the colour mode and theme are chosen from settings and the desktop, and how that
 * choice reaches colours, gradients, the log and menu texts. Two inputs, the stored general.*
 * settings and a fake desktop appearance, resolve to a dark flag and a theme index held in
 * ShThemeState. TdxTheme answers its colour queries from that state, and ShThemeCenter updates it,
 * stepping a stamp when the result changes. Settings and state are shared by the whole process, so
 * they are put back to light classic before every test. Portal values and menu labels are checked
 * as plain conversions.
 */
#include "ShMenuLook.h"
#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "TdxDarkMap.h"
#include "TdxTheme.h"

#include "SettingsStore.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"
#include "fake/FakeAppearance.h"
#include "linux/LinuxAppearance.h"

#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// Flushes the logger before opening the file, so that lines just written can be found. It returns
// the whole file from its start, including what earlier tests logged, and an empty string when the
// file cannot be opened.
QString logText()
{
    TdxLog::flush();
    QFile f(TdxPaths::logFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Only writes the two settings, mode first and then theme. ShThemeState does not follow until a
// ShThemeCenter refreshes, either when called or, once started, on hearing of the change.
void setMode(const char *mode, const char *theme)
{
    SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(QLatin1String(mode)));
    SettingsStore::shared().set(QStringLiteral("general.theme"), QJsonValue(QLatin1String(theme)));
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot once for each row of its
// matching _data function. The order matters to the log check in refreshStepsOnceAndLogs.
class TestTheme : public QObject
{
    Q_OBJECT

    FakeAppearance *m_appearance = nullptr;

private slots:
    void initTestCase() { m_appearance = TestEnv::installFake<FakeAppearance>(); }

    // Qt Test calls this before every test function and again before every data row. Without it a
    // row such as chrome's theme index 7 would leave its state behind for the next one.
    void init()
    {
        m_appearance->dark = false;
        setMode("light", "classic");
        ShThemeState::set(false, 0);
    }

    // The system flag counts only for the exact word "system". The fallback rows set it to true on
    // purpose: "Dark", "midnight" and the empty string must give light even on a dark desktop, so
    // an unknown mode is not treated as "system".
    void selection_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << "light" << true << false;
        QTest::newRow("dark") << "dark" << false << true;
        QTest::newRow("system follows a dark system") << "system" << true << true;
        QTest::newRow("system with a light system") << "system" << false << false;
        QTest::newRow("case differs: light") << "Dark" << true << false;
        QTest::newRow("unknown value: light") << "midnight" << true << false;
        QTest::newRow("empty: light") << "" << true << false;
    }

    // Asks twice: first the plain function with both inputs passed in, then the path that reads
    // the setting store and the appearance object. Both must agree for each row.
    void selection()
    {
        QFETCH(QString, mode);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        QCOMPARE(ShThemeState::darkFor(mode, systemDark), dark);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(mode));
        m_appearance->dark = systemDark;
        QCOMPARE(ShThemeState::resolveDark(SettingsStore::shared(), *m_appearance), dark);
    }

    // Matching is exact, so "Rose" falls back to 0 and does not give 3. Unknown names also share
    // index 0 with classic.
    void themeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("classic") << "classic" << 0;
        QTest::newRow("bloom") << "bloom" << 1;
        QTest::newRow("agave") << "agave" << 2;
        QTest::newRow("rose") << "rose" << 3;
        QTest::newRow("case differs") << "Rose" << 0;
        QTest::newRow("unknown") << "ocean" << 0;
    }

    void themeNames()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QCOMPARE(ShThemeState::themeFor(name), index);
    }

    // init() has just written both keys, so they must be removed to reach the case of a store
    // without them.
    void missingSettingsAreLightClassic()
    {
        SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
        SettingsStore::shared().remove(QStringLiteral("general.theme"));
        QCOMPARE(ShThemeState::resolveDark(SettingsStore::shared(), *m_appearance), false);
        QCOMPARE(ShThemeState::resolveTheme(SettingsStore::shared()), 0);
    }

    // The dark map is looked up once and its result is not looked up again: 0x4A35FF becomes
    // 0xC2B8FF, although 0xC2B8FF is itself a key leading to 0x584585. Pure white has no entry and
    // stays, while the neighbouring 0xFFFFFE is the key that darkens. In light mode colours pass
    // through.
    void modeRemap_data()
    {
        QTest::addColumn<quint32>("in");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<quint32>("out");
        QTest::newRow("brand light") << 0x4A35FFu << false << 0x4A35FFu;
        QTest::newRow("brand dark") << 0x4A35FFu << true << 0xC2B8FFu;
        QTest::newRow("not transitive") << 0xC2B8FFu << true << 0x584585u;
        QTest::newRow("white stays") << 0xFFFFFFu << true << 0xFFFFFFu;
        QTest::newRow("page white darkens") << 0xFFFFFEu << true << 0x262626u;
        QTest::newRow("no key") << 0x123456u << true << 0x123456u;
        QTest::newRow("top byte ignored") << 0xFF4A35FFu << true << 0xC2B8FFu;
        QTest::newRow("top byte ignored light") << 0xFF4A35FFu << false << 0x4A35FFu;
        QTest::newRow("last pair") << 0xC64424u << true << 0xF0875Fu;
    }

    void modeRemap()
    {
        QFETCH(quint32, in);
        QFETCH(bool, dark);
        QFETCH(quint32, out);
        ShThemeState::set(dark, 0);
        const QColor c = TdxTheme::mode(in);
        QCOMPARE(c.rgb() & 0xFFFFFFu, out);
        // The result is opaque whatever the top byte of the input was; rows without one, such as
        // 0x4A35FF, would otherwise come out fully transparent.
        QCOMPARE(c.alpha(), 255);
    }

    void darkMapHoldsEightyUniquePairs()
    {
        const auto &pairs = TdxDarkMap::pairs();
        QCOMPARE(pairs.size(), 80);
        // Collecting the keys in a set makes a duplicate show up as a smaller size than the list.
        QSet<quint32> keys;
        for (const auto &p : pairs)
            keys.insert(p.first);
        QCOMPARE(keys.size(), 80);
        QCOMPARE(pairs.first(), qMakePair(0xFFFFFEu, 0x262626u));
    }

    // Unlike mode(), argb() reads the top byte as opacity and leaves the colour alone in dark
    // mode. A zero top byte therefore means clear, not a missing alpha.
    void argbKeepsOpacity()
    {
        ShThemeState::set(true, 0);
        QCOMPARE(TdxTheme::argb(0xFF16141F).alpha(), 255);
        QCOMPARE(TdxTheme::argb(0xFF16141F).rgb() & 0xFFFFFFu, 0x16141Fu); // no remap
        QCOMPARE(TdxTheme::argb(0x00FFFFFF).alpha(), 0);
        QCOMPARE(TdxTheme::argb(0x12000000).alpha(), 0x12);
    }

    // In dark mode the colour is 0x1E2050 for classic and agave alike. Index 7 borrows classic's
    // light colour but is not reported as light, so the two answers do not share one fallback.
    void chrome_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("theme");
        QTest::addColumn<quint32>("color");
        QTest::addColumn<bool>("light");
        QTest::newRow("classic") << false << 0 << 0xE9E7FCu << true;
        QTest::newRow("bloom") << false << 1 << 0x173380u << false;
        QTest::newRow("agave") << false << 2 << 0x185C5Au << false;
        QTest::newRow("rose") << false << 3 << 0x790A2Du << false;
        QTest::newRow("agave dark") << true << 2 << 0x1E2050u << false;
        QTest::newRow("classic dark") << true << 0 << 0x1E2050u << false;
        QTest::newRow("index out of range: classic colour") << false << 7 << 0xE9E7FCu << false;
    }

    void chrome()
    {
        QFETCH(bool, dark);
        QFETCH(int, theme);
        QFETCH(quint32, color);
        QFETCH(bool, light);
        ShThemeState::set(dark, theme);
        QCOMPARE(TdxTheme::chrome().rgb() & 0xFFFFFFu, color);
        QCOMPARE(TdxTheme::chromeIsLight(), light);
    }

    // Start and end points are fractions of the painted area, so (0, 0) to (1, 1) is the diagonal.
    // The mesh gradients depend on the mode: the first stop of HomeMesh goes from 0xD6CCFF to
    // 0x1E1A3D.
    void gradients()
    {
        const TdxGradient g = TdxTheme::gradient(TdxTheme::Clock);
        QCOMPARE(g.stops.size(), 3);
        QCOMPARE(g.stops.at(1).first, 0.6);
        QCOMPARE(g.start, QPointF(0, 0));
        QCOMPARE(g.end, QPointF(1, 1));
        QCOMPARE(TdxTheme::gradient(TdxTheme::BrandGradPrimaryH).end, QPointF(1, 0.5));

        ShThemeState::set(false, 0);
        QCOMPARE(TdxTheme::gradient(TdxTheme::HomeMesh).stops.first().second.rgb() & 0xFFFFFFu, 0xD6CCFFu);
        const TdxGradient tint = TdxTheme::gradient(TdxTheme::HomeMesh2);
        QCOMPARE(tint.stops.at(0).second.alpha(), 0x55);
        QCOMPARE(tint.stops.at(1).second.alpha(), 0); // the middle stop is clear
        QCOMPARE(tint.start, QPointF(0, 1));
        ShThemeState::set(true, 0);
        QCOMPARE(TdxTheme::gradient(TdxTheme::HomeMesh).stops.first().second.rgb() & 0xFFFFFFu, 0x1E1A3Du);
        QCOMPARE(TdxTheme::gradient(TdxTheme::HomeMesh2).stops.at(2).second.alpha(), 0x22);
    }

    // Every colour a view binds that can change is told of a change of mode, and of theme for
    // the chrome; one whose signal stays quiet keeps the old colour on screen.
    void boundColoursAreTold()
    {
        TdxTheme theme;
        const QMetaObject *mo = theme.metaObject();
        int notifiable = 0;
        // Starting at propertyOffset() leaves out what QObject itself declares, such as
        // objectName.
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty prop = mo->property(i);
            if (!prop.hasNotifySignal())
                continue;
            ++notifiable;
            // Each property starts again from light, and the spy is made only after that, so it
            // counts nothing but the switch to dark.
            ShThemeState::set(false, 0);
            const QVariant light = prop.read(&theme);
            QSignalSpy told(&theme, prop.notifySignal());
            ShThemeState::set(true, 0);
            QVERIFY2(told.count() >= 1, prop.name());
            if (QByteArray(prop.name()) == "chrome") {
                QVERIFY(prop.read(&theme) != light);
                // Cleared so that the next count belongs to the theme change alone. Under dark the
                // chrome colour is the same for themes 0 and 2, so the signal is expected even
                // though the value does not move.
                told.clear();
                ShThemeState::set(true, 2);
                QVERIFY2(told.count() >= 1, prop.name());
            }
        }
        // Keeps the test from passing on an empty loop if no property had a notify signal.
        QVERIFY(notifiable > 0);
    }

    void refreshStepsOnceAndLogs()
    {
        ShThemeCenter center(SettingsStore::shared(), *m_appearance, nullptr);
        QSignalSpy stamp(&center, &ShThemeCenter::stampChanged);
        center.refresh(); // initialised from the same values: nothing changes
        QCOMPARE(center.stamp(), 0);
        // The log is read from its start, so this holds only as long as no test declared earlier
        // has made a centre change mode or theme.
        QVERIFY(!logText().contains(QLatin1String("general: colour mode")));

        int hookRuns = 0;
        bool darkDuringHook = false;
        ShThemeCenter::setModeHook([&] {
            ++hookRuns;
            // Records the state as seen from inside the hook: ShThemeState must already be dark
            // when the hook runs, not just after refresh() returns.
            darkDuringHook = ShThemeState::dark();
        });
        setMode("dark", "classic");
        center.refresh();
        QCOMPARE(center.stamp(), 1);
        QCOMPARE(stamp.count(), 1);
        QVERIFY(center.isDark());
        QCOMPARE(hookRuns, 1);
        QVERIFY(darkDuringHook);
        QVERIFY(logText().contains(QLatin1String("general: colour mode dark, theme 0")));

        setMode("dark", "agave");
        center.refresh();
        QCOMPARE(center.stamp(), 2);
        QCOMPARE(center.themeIndex(), 2);
        QVERIFY(logText().contains(QLatin1String("general: colour mode dark, theme 2")));

        center.refresh(); // unchanged
        QCOMPARE(center.stamp(), 2);
        // The first run came from the mode and the second from the theme alone, so the hook
        // answers to either; the unchanged refresh added none.
        QCOMPARE(hookRuns, 2);
        // The hook is static and outlives the centre, while the lambda refers to locals of this
        // function, so it has to be emptied before they go away.
        ShThemeCenter::setModeHook({});
    }

    // Follows one started centre through an unrelated key, system mode, a desktop change and back
    // to light, with the stamp showing which of these changed the result.
    void startFollowsSettingsAndSystem()
    {
        ShThemeCenter center(SettingsStore::shared(), *m_appearance, nullptr);
        center.start();
        // The light mode leaves the desktop unwatched (no session bus at start).
        QCOMPARE(m_appearance->watchers(), 0);
        QCOMPARE(center.stamp(), 0);

        SettingsStore::shared().set(QStringLiteral("unrelated.key"), QJsonValue(1));
        // Lets the event loop run, so a reaction that is merely queued would have time to show in
        // the stamp.
        QTest::qWait(50);
        QCOMPARE(center.stamp(), 0);

        setMode("system", "classic");
        QTest::qWait(50);
        QCOMPARE(center.stamp(), 0); // the system is light
        // Watching begins when the mode becomes "system", even though start() ran earlier in light
        // mode.
        QCOMPARE(m_appearance->watchers(), 1);
        center.start(); // a second start adds no second watch
        center.refresh();
        QCOMPARE(m_appearance->watchers(), 1);

        QElapsedTimer timer;
        timer.start();
        m_appearance->change(true);
        QVERIFY(TestEnv::waitFor([&] { return center.stamp() == 1; }));
        // A desktop change is applied only after a delay. The 5 ms of slack allows for a timer
        // that fires slightly early.
        QVERIFY(timer.elapsed() >= ShThemeCenter::kSystemDelayMs - 5);
        QVERIFY(center.isDark());

        setMode("light", "classic");
        // The fake desktop is still dark here, so the step to 2 comes from the setting alone.
        QVERIFY(TestEnv::waitFor([&] { return center.stamp() == 2; }));
        m_appearance->change(false);
        QTest::qWait(ShThemeCenter::kSystemDelayMs + 100);
        QCOMPARE(center.stamp(), 2); // light mode ignores the system
    }

    void portalScheme_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected"); // -1 none, 0 light, 1 dark
        QTest::newRow("prefer dark") << QVariant(uint(1)) << 1;
        QTest::newRow("prefer light") << QVariant(uint(2)) << 0;
        QTest::newRow("no preference") << QVariant(uint(0)) << -1;
        // A D-Bus variant can hold another variant, so the value has to be unwrapped until the
        // number is reached.
        QTest::newRow("wrapped twice") << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1)))))
                                       << 1;
        QTest::newRow("not a number") << QVariant(QStringLiteral("dark")) << -1;
    }

    void portalScheme()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        const std::optional<bool> dark = LinuxAppearance::schemeDark(value);
        // Folds the optional into one int, so that "no preference" stays distinct from light:
        // empty gives -1, false 0 and true 1.
        QCOMPARE(dark ? int(*dark) : -1, expected);
    }

    // A menu text keeps every ampersand as written; a shortcut reads as the platform writes it.
    void menuTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("one") << "Test speaker & microphone"
                             << "Test speaker && microphone";
        QTest::newRow("leading and doubled") << "&Q && A"
                                             << "&&Q &&&& A";
        QTest::newRow("none") << "Share log"
                              << "Share log";
        QTest::newRow("empty") << ""
                               << "";
    }

    void menuTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QCOMPARE(ShMenuLook::label(text), label);
    }

    // Missing input, whether an invalid variant or an empty list, gives an empty string. Qt
    // reports Shift with Tab as Key_Backtab, which must read as plain Tab here, and of several
    // shortcuts only the first is shown.
    void menuKeys()
    {
        QCOMPARE(ShMenuLook::keys(QStringLiteral("Ctrl+,")), QStringLiteral("Ctrl+,"));
        QCOMPARE(ShMenuLook::keys(QVariant()), QString());
        QCOMPARE(ShMenuLook::keysOf({}), QString());
        QCOMPARE(ShMenuLook::keysOf({QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab)}),
                 QStringLiteral("Ctrl+Shift+Tab"));
        QCOMPARE(ShMenuLook::keysOf({QKeyCombination(Qt::ControlModifier, Qt::Key_1),
                                     QKeyCombination(Qt::ControlModifier, Qt::Key_2)}),
                 QStringLiteral("Ctrl+1"));
    }
};

TANDRO_TEST_MAIN(TestTheme)
#include "tst_kit_theme.moc"
