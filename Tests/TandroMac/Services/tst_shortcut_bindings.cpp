/*
 * Drives the shortcut table through the shared settings store and compares what comes back: a
 * row's chord, the row that holds a chord, whether a chord may be bound and whether a row is
 * global. The last test goes one layer up: it puts fake hot keys under StShortcutCenter and moves
 * the shared app route into a meeting and back. Settings and route belong to the whole process, so
 * a value written by one test would reach the next without a reset.
 */
#include "AppState.h"
#include "LogTail.h"
#include "SettingsStore.h"
#include "StShortcutCenter.h"
#include "TdxShortcuts.h"
#include "TestEnv.h"
#include "fake/FakeHotKeys.h"

#include <QTest>

namespace {

// The table calls take a row's position, not its id, so ids pass through here first.
int row(TdxShortcuts::Id id)
{
    return TdxShortcuts::index(id);
}

QKeyCombination alt(Qt::Key key)
{
    return QKeyCombination(Qt::AltModifier, key);
}

} // namespace

// The user's chords and global choices over the shortcut table, the conflict check, and the
// hot keys held while a meeting is on.
class TestShortcutBindings : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this after each data row as well as after each plain test, so a stored chord or
    // tick cannot change the defaults the next case expects.
    void cleanup() { TdxShortcuts::restoreDefaults(SettingsStore::shared()); }

    void bindingStored_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("shown");
        // A null value makes the test write nothing, so this row reads a setting that is absent.
        QTest::newRow("nothing") << QJsonValue() << "Alt+A";
        QTest::newRow("-1") << QJsonValue(-1) << "Alt+A";
        QTest::newRow("text") << QJsonValue("x") << "Alt+A";
        // Zero means the user removed the chord, while -1 above means no choice was made and gives
        // the default. The next row shows that -7 counts as removed too, so -1 is special among
        // the negatives.
        QTest::newRow("removed") << QJsonValue(0) << TdxShortcuts::kNotSet;
        QTest::newRow("negative") << QJsonValue(-7) << TdxShortcuts::kNotSet;
        // toCombined packs modifiers and key into one int: Alt is 0x08000000 and K is 0x4B, so
        // 0x0800004B is stored.
        QTest::newRow("a chord") << QJsonValue(alt(Qt::Key_K).toCombined()) << "Alt+K";
    }

    void bindingStored()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, shown);
        if (!stored.isUndefined() && !stored.isNull())
            SettingsStore::shared().set(QStringLiteral("shortcuts.mic"), stored);
        // The formatted text is compared because a row without a chord then has a value of its
        // own, kNotSet.
        QCOMPARE(TdxShortcuts::format(TdxShortcuts::binding(SettingsStore::shared(), row(TdxShortcuts::Id::mic))),
                 shown);
    }

    // Every row that runs something has a default chord, named as its keys are written.
    void defaultsShown_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("shown");
        using Id = TdxShortcuts::Id;
        // The second plus is the key itself, after the plus that joins it to Ctrl.
        QTest::newRow("chat text bigger") << int(Id::chatBigger) << "Ctrl++";
        QTest::newRow("chat text smaller") << int(Id::chatSmaller) << "Ctrl+-";
        QTest::newRow("chat text reset") << int(Id::chatReset) << "Ctrl+0";
        QTest::newRow("popup windows") << int(Id::popupNext) << "F6";
        // The modifiers come out in the order Ctrl, Alt, Shift.
        QTest::newRow("share log") << int(Id::shareLog) << "Ctrl+Alt+Shift+V";
        QTest::newRow("gallery page back") << int(Id::galleryPrev) << "Page Up";
        QTest::newRow("gallery page on") << int(Id::galleryNext) << "Page Down";
        QTest::newRow("previous tab") << int(Id::tabPrev) << "Ctrl+Shift+Tab";
    }

    void defaultsShown()
    {
        QFETCH(int, id);
        QFETCH(QString, shown);
        QCOMPARE(TdxShortcuts::format(TdxShortcuts::binding(SettingsStore::shared(), row(TdxShortcuts::Id(id)))), shown);
    }

    // A chord given to another row takes it from the row whose default it was.
    void takenDefault()
    {
        const int mic = row(TdxShortcuts::Id::mic);
        const int video = row(TdxShortcuts::Id::video);
        TdxShortcuts::setBinding(SettingsStore::shared(), video, alt(Qt::Key_A));
        QCOMPARE(TdxShortcuts::binding(SettingsStore::shared(), video), alt(Qt::Key_A));
        // No chord was written for mic here: it loses Alt+A because video now holds it, and has it
        // again below once video lets go.
        QCOMPARE(TdxShortcuts::binding(SettingsStore::shared(), mic), std::nullopt);
        QCOMPARE(TdxShortcuts::findActive(SettingsStore::shared(), alt(Qt::Key_A), true), video);
        // Back to its default, the setting goes.
        TdxShortcuts::setBinding(SettingsStore::shared(), video, alt(Qt::Key_V));
        // Alt+V is video's own default, so storing it would add nothing. An absent value keeps the
        // row on its default.
        QVERIFY(SettingsStore::shared().value(QStringLiteral("shortcuts.video")).isUndefined());
        QCOMPARE(TdxShortcuts::binding(SettingsStore::shared(), mic), alt(Qt::Key_A));
    }

    void conflicts_data()
    {
        QTest::addColumn<int>("chord");
        QTest::addColumn<int>("forRow");
        // The position of the row that already has the chord, or -1 when forRow may take it.
        QTest::addColumn<int>("holder");
        using Id = TdxShortcuts::Id;
        QTest::newRow("another meeting row's") << alt(Qt::Key_V).toCombined() << row(Id::mic) << row(Id::video);
        QTest::newRow("its own") << alt(Qt::Key_A).toCombined() << row(Id::mic) << -1;
        // A chord counts as taken only where both rows can be active together, so a home row's
        // Ctrl+Shift+J does not stop mic from using it.
        QTest::newRow("a home row's, out of a meeting's reach")
            << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_J).toCombined() << row(Id::mic) << -1;
        // The tab row answers for a digit chord, here Ctrl+3, so a single row can hold more than
        // one exact key.
        QTest::newRow("a tab number") << QKeyCombination(Qt::ControlModifier, Qt::Key_3).toCombined()
                                      << row(Id::calendar) << row(Id::tabN);
        QTest::newRow("free") << alt(Qt::Key_J).toCombined() << row(Id::mic) << -1;
    }

    void conflicts()
    {
        QFETCH(int, chord);
        QFETCH(int, forRow);
        QFETCH(int, holder);
        QCOMPARE(TdxShortcuts::find(SettingsStore::shared(), QKeyCombination::fromCombined(chord), forRow), holder);
    }

    void bindable_data()
    {
        QTest::addColumn<int>("chord");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Alt+K") << alt(Qt::Key_K).toCombined() << true;
        QTest::newRow("plain letter") << QKeyCombination(Qt::Key_K).toCombined() << false;
        // Shift does not count as a modifier here, since Shift+K is how a capital K is typed.
        QTest::newRow("Shift+letter") << QKeyCombination(Qt::ShiftModifier, Qt::Key_K).toCombined() << false;
        // Function and page keys type no text, so they pass without a modifier.
        QTest::newRow("F5 alone") << QKeyCombination(Qt::Key_F5).toCombined() << true;
        QTest::newRow("Page Down alone") << QKeyCombination(Qt::Key_PageDown).toCombined() << true;
        // Having a modifier is not enough: Ctrl+Q, Alt+Tab and Escape with Alt are refused all the
        // same.
        QTest::newRow("Ctrl+Q") << QKeyCombination(Qt::ControlModifier, Qt::Key_Q).toCombined() << false;
        QTest::newRow("Alt+Tab") << alt(Qt::Key_Tab).toCombined() << false;
        QTest::newRow("Escape") << QKeyCombination(Qt::AltModifier, Qt::Key_Escape).toCombined() << false;
    }

    void bindable()
    {
        QFETCH(int, chord);
        QFETCH(bool, ok);
        QCOMPARE(TdxShortcuts::bindable(QKeyCombination::fromCombined(chord)), ok);
    }

    void globalChoice()
    {
        using Id = TdxShortcuts::Id;
        QVERIFY(!TdxShortcuts::global(SettingsStore::shared(), row(Id::mic)));
        TdxShortcuts::setGlobal(SettingsStore::shared(), row(Id::mic), true);
        QVERIFY(TdxShortcuts::global(SettingsStore::shared(), row(Id::mic)));
        // Reactions never are; the floating bar always is.
        TdxShortcuts::setGlobal(SettingsStore::shared(), row(Id::react1), true);
        QVERIFY(!TdxShortcuts::global(SettingsStore::shared(), row(Id::react1)));
        TdxShortcuts::setGlobal(SettingsStore::shared(), row(Id::floatingBar), false);
        QVERIFY(TdxShortcuts::global(SettingsStore::shared(), row(Id::floatingBar)));
    }

    // In a meeting the global rows are held; a press runs the row; a chord another program
    // holds is logged and unticked; leaving the meeting lets go of everything.
    void hotKeysFollowTheMeeting()
    {
        using Id = TdxShortcuts::Id;
        // Declared before the center, so it is destroyed after the center that was given its
        // address.
        FakeHotKeys keys;
        StShortcutCenter center(AppState::shared(), SettingsStore::shared(), nullptr);
        center.setHotKeys(&keys);
        // The route is set before start(), so the check below sees a start outside a meeting,
        // whatever route was left behind.
        AppState::shared().setRoute(AppRoute::home());
        center.start();
        QVERIFY(keys.grabbed.isEmpty());

        TdxShortcuts::setGlobal(SettingsStore::shared(), row(Id::mic), true);
        TdxShortcuts::setGlobal(SettingsStore::shared(), row(Id::video), true);
        // The fake will refuse Alt+V, video's default. This must be in place before the route
        // changes, because entering the meeting is what makes the center grab.
        keys.taken = {alt(Qt::Key_V).toCombined()};
        LogTail log;
        AppState::shared().setRoute(AppRoute::meeting(MeetingJoin{}));
        QTRY_VERIFY(keys.grabbed.contains(row(Id::mic)));
        // The floating bar is held though the test never ticked it, as its row is global in any
        // case.
        QVERIFY(keys.grabbed.contains(row(Id::floatingBar)));
        QVERIFY(!keys.grabbed.contains(row(Id::video)));
        QTRY_VERIFY(!TdxShortcuts::global(SettingsStore::shared(), row(Id::video)));
        // The failure is remembered apart from the tick, so an unticked row can still be told from
        // one the user never chose.
        QVERIFY(TdxShortcuts::globalFailed(row(Id::video)));
        QVERIFY(log.lines().contains(QStringLiteral("shortcuts: global ") + TdxShortcuts::format(alt(Qt::Key_V)) +
                                     QStringLiteral(" (video) could not be registered - unticked")));

        QStringList fired;
        QObject::connect(&center, &StShortcutCenter::fired, &center, [&](const QString &id) { fired.append(id); });
        keys.fire(row(Id::mic));
        QTRY_COMPARE(fired, QStringList{QStringLiteral("mic")});

        // A capture holds none.
        center.setCapturing(true);
        // Checked at once, without polling: keys are let go and taken again inside setCapturing
        // itself, while a route change is given time to take effect.
        QVERIFY(keys.grabbed.isEmpty());
        center.setCapturing(false);
        QVERIFY(keys.grabbed.contains(row(Id::mic)));

        // A desktop that answers later and declines a chord: unticked the same way.
        QVERIFY(keys.refused);
        keys.refused(row(Id::mic));
        QTRY_VERIFY(!TdxShortcuts::global(SettingsStore::shared(), row(Id::mic)));
        QVERIFY(TdxShortcuts::globalFailed(row(Id::mic)));
        // Mic had been grabbed with success, so a late refusal must also drop the held key, not
        // just the tick.
        QTRY_VERIFY(!keys.grabbed.contains(row(Id::mic)));

        AppState::shared().setRoute(AppRoute::home());
        QTRY_VERIFY(keys.grabbed.isEmpty());
    }
};

TANDRO_TEST_MAIN(TestShortcutBindings)
#include "tst_shortcut_bindings.moc"
