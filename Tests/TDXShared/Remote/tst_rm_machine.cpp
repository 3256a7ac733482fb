// The viewer's control state machine: every state with every event, as one table.
#include "tdx_rm_core.h"

#include <QtTest>

// Drives the control state machine through its events and checks everything it reports: the new
// state, the message to send, the note to show and the keyboard, clipboard and given flags. Each
// table row starts from a fresh machine that enter() brings into the wanted state using ordinary
// events, so the rows do not depend on one another. The other two tests cover what the table
// cannot express: the clipboard setter and events outside the valid range.
class TstRmMachine : public QObject
{
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
    void setClip();
    void outsideEvents();
};

namespace {
constexpr int I = TDX_RM_IDLE, A = TDX_RM_ASKING, C = TDX_RM_CONTROLLING;

// Brings a fresh machine into a state: asking by a request, controlling by an asked grant
// with the keyboard and the clipboard on.
void enter(tdx_rm_machine *m, int state)
{
    // The comparison relies on the states being numbered in the order idle, asking, controlling,
    // since the way to controlling leads through asking. The two null pointers show that message
    // and note are optional outputs.
    if (state >= A)
        tdx_rm_machine_on(m, TDX_RM_EV_REQUEST, 0, nullptr, nullptr);
    if (state == C) {
        tdx_rm_machine_on(m, TDX_RM_EV_GRANTED, 1, nullptr, nullptr);
        tdx_rm_machine_set_clip(m, 1);
    }
}
} // namespace

// Events are written as plain numbers, 0 for request to 9 for reset, with their meaning in the row
// names; renumbering them would make the rows test something else. The column changed refers to
// the state alone, not to the flags.
void TstRmMachine::transitions_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("clip");
    QTest::addColumn<int>("given");
    QTest::addColumn<bool>("changed");
    using R = QByteArray;
    QTest::newRow("idle request") << I << 0 << 0 << R("rc_request") << 1 << A << 0 << 0 << 0 << true;
    QTest::newRow("idle cancel") << I << 1 << 0 << R() << 0 << I << 0 << 0 << 0 << false;
    QTest::newRow("idle give up") << I << 2 << 0 << R() << 0 << I << 0 << 0 << 0 << false;
    // A grant nobody asked for is taken from idle as well and sets given to 1. The event's flag
    // says whether the keyboard is included, which also selects the note: 3 with it, 4 without.
    QTest::newRow("idle grant keys") << I << 3 << 1 << R("rc_ack") << 3 << C << 1 << 0 << 1 << true;
    QTest::newRow("idle grant mouse") << I << 3 << 0 << R("rc_ack") << 4 << C << 0 << 0 << 1 << true;
    QTest::newRow("idle denied") << I << 4 << 0 << R() << 0 << I << 0 << 0 << 0 << false;
    QTest::newRow("idle revoked") << I << 5 << 0 << R() << 0 << I << 0 << 0 << 0 << false;
    QTest::newRow("idle paused") << I << 6 << 0 << R() << 0 << I << 0 << 0 << 0 << false;
    QTest::newRow("idle clipmode") << I << 7 << 1 << R() << 0 << I << 0 << 0 << 0 << false;
    QTest::newRow("idle timed out") << I << 8 << 0 << R() << 0 << I << 0 << 0 << 0 << false;
    QTest::newRow("idle reset") << I << 9 << 0 << R() << 0 << I << 0 << 0 << 0 << false;

    QTest::newRow("asking request") << A << 0 << 0 << R() << 0 << A << 0 << 0 << 0 << false;
    QTest::newRow("asking cancel") << A << 1 << 0 << R("rc_cancel") << 0 << I << 0 << 0 << 0 << true;
    QTest::newRow("asking give up") << A << 2 << 0 << R("rc_cancel") << 0 << I << 0 << 0 << 0 << true;
    // The same grant after a request leaves given at 0 and has its own note, 2. The clipboard
    // stays off until it is switched on separately.
    QTest::newRow("asking grant") << A << 3 << 1 << R("rc_ack") << 2 << C << 1 << 0 << 0 << true;
    QTest::newRow("asking denied") << A << 4 << 0 << R() << 5 << I << 0 << 0 << 0 << true;
    QTest::newRow("asking revoked") << A << 5 << 0 << R() << 6 << I << 0 << 0 << 0 << true;
    QTest::newRow("asking paused") << A << 6 << 0 << R() << 0 << A << 0 << 0 << 0 << false;
    QTest::newRow("asking clipmode ignored") << A << 7 << 1 << R() << 0 << A << 0 << 0 << 0 << false;
    // A request that runs out also sends rc_cancel, so the other side learns that it is no longer
    // wanted. Once controlling, the same event does nothing, so a timer that fires late cannot end
    // the control.
    QTest::newRow("asking timed out") << A << 8 << 0 << R("rc_cancel") << 8 << I << 0 << 0 << 0 << true;
    QTest::newRow("asking reset") << A << 9 << 0 << R("rc_cancel") << 0 << I << 0 << 0 << 0 << true;

    QTest::newRow("controlling request") << C << 0 << 0 << R() << 0 << C << 1 << 1 << 0 << false;
    QTest::newRow("controlling cancel") << C << 1 << 0 << R() << 0 << C << 1 << 1 << 0 << false;
    // Giving up sends rc_revoke here but rc_cancel while asking. Cancel, by contrast, works only
    // while asking and is ignored in this state.
    QTest::newRow("controlling give up") << C << 2 << 0 << R("rc_revoke") << 0 << I << 0 << 0 << 0 << true;
    // A second grant replaces the keyboard permission, here from 1 to 0, and is acknowledged, yet
    // keeps the clipboard setting. As the state stays the same, changed is false although a
    // message has to go out.
    QTest::newRow("controlling regrant") << C << 3 << 0 << R("rc_ack") << 0 << C << 0 << 1 << 0 << false;
    QTest::newRow("controlling denied") << C << 4 << 0 << R() << 5 << I << 0 << 0 << 0 << true;
    QTest::newRow("controlling revoked") << C << 5 << 0 << R() << 6 << I << 0 << 0 << 0 << true;
    QTest::newRow("controlling paused") << C << 6 << 0 << R() << 7 << C << 1 << 1 << 0 << false;
    QTest::newRow("controlling clip off") << C << 7 << 0 << R() << 0 << C << 1 << 0 << 0 << false;
    QTest::newRow("controlling timed out") << C << 8 << 0 << R() << 0 << C << 1 << 1 << 0 << false;
    QTest::newRow("controlling reset") << C << 9 << 0 << R("rc_revoke") << 0 << I << 0 << 0 << 0 << true;
}

void TstRmMachine::transitions()
{
    QFETCH(int, from);
    QFETCH(int, event);
    QFETCH(int, flag);
    QFETCH(QByteArray, message);
    QFETCH(int, note);
    QFETCH(int, to);
    QFETCH(int, keys);
    QFETCH(int, clip);
    QFETCH(int, given);
    QFETCH(bool, changed);
    tdx_rm_machine *m = tdx_rm_machine_new();
    enter(m, from);
    QCOMPARE(tdx_rm_machine_state(m), from);
    // Both outputs start with values the machine would not give, so the test notices if a call
    // leaves them unwritten. With nothing to send the pointer must become null, which QByteArray
    // turns into the empty value of the table.
    const char *msg = "unset";
    int gotNote = -1;
    QCOMPARE(tdx_rm_machine_on(m, event, flag, &msg, &gotNote) == 1, changed);
    QCOMPARE(QByteArray(msg), message);
    QCOMPARE(gotNote, note);
    QCOMPARE(tdx_rm_machine_state(m), to);
    QCOMPARE(tdx_rm_machine_keys(m), keys);
    QCOMPARE(tdx_rm_machine_clip(m), clip);
    QCOMPARE(tdx_rm_machine_given(m), given);
    tdx_rm_machine_free(m);
}

// The clipboard can be switched on only while controlling: the call made while asking has no
// effect and is not remembered. The grant here comes without the keyboard, showing that the
// clipboard does not depend on it.
void TstRmMachine::setClip()
{
    tdx_rm_machine *m = tdx_rm_machine_new();
    enter(m, A);
    tdx_rm_machine_set_clip(m, 1);
    QCOMPARE(tdx_rm_machine_clip(m), 0);
    tdx_rm_machine_on(m, TDX_RM_EV_GRANTED, 0, nullptr, nullptr);
    tdx_rm_machine_set_clip(m, 1);
    QCOMPARE(tdx_rm_machine_clip(m), 1);
    tdx_rm_machine_free(m);
}

void TstRmMachine::outsideEvents()
{
    tdx_rm_machine *m = tdx_rm_machine_new();
    // The valid events end at 0 and 9, so these are the first numbers outside. They must leave the
    // state alone but still reset both outputs, to null and 0.
    for (int ev : {10, -1}) {
        const char *msg = "unset";
        int note = -1;
        QCOMPARE(tdx_rm_machine_on(m, ev, 1, &msg, &note), 0);
        QVERIFY(msg == nullptr);
        QCOMPARE(note, 0);
        QCOMPARE(tdx_rm_machine_state(m), int(TDX_RM_IDLE));
    }
    tdx_rm_machine_free(m);
    // A null machine accepts no event and reports state 0.
    QCOMPARE(tdx_rm_machine_on(nullptr, 0, 0, nullptr, nullptr), 0);
    QCOMPARE(tdx_rm_machine_state(nullptr), 0);
}

QTEST_APPLESS_MAIN(TstRmMachine)
#include "tst_rm_machine.moc"
