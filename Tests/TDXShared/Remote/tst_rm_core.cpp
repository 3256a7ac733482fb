// The remote-control core's rules and its menu builder, case by case.
#include "tdx_rm_core.h"

#include <QtTest>

#include <string>

// Checks the C functions behind remote control against tables of small inputs, with no window or
// connection involved. Qt Test runs a slot whose name ends in _data first, then calls its partner
// once for each row, and QFETCH reads the row's columns by name and type, so both halves of a pair
// must agree on them. The functions mostly answer 1 or 0, which the tests turn into a bool before
// comparing. The throttle and the menu are handles that a test creates, uses and frees itself, so
// no state passes from one test to another.
class TstRmCore : public QObject
{
    Q_OBJECT
private slots:
    void canOffer_data();
    void canOffer();
    void sharerOf_data();
    void sharerOf();
    void mapPoint_data();
    void mapPoint();
    void injectPoint_data();
    void injectPoint();
    void wheelClamp_data();
    void wheelClamp();
    void keyAllowed_data();
    void keyAllowed();
    void hostKeyAllowed_data();
    void hostKeyAllowed();
    void throttle();
    void clip_data();
    void clip();
    void keyMaps_data();
    void keyMaps();
    void barButton_data();
    void barButton();
    void menu_data();
    void menu();
    void menuOutsideRows();
};

// An id may be offered control when it ends in exactly "-native", in small letters, with at least
// one byte in front. The first two rows sit on either side of that length rule: "-native" alone
// fails and "a-native" passes.
void TstRmCore::canOffer_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("ok");
    QTest::newRow("suffix alone") << QByteArray("-native") << false;
    QTest::newRow("one char") << QByteArray("a-native") << true;
    QTest::newRow("capitals") << QByteArray("abc-NATIVE") << false;
    QTest::newRow("web seat") << QByteArray("abc-web") << false;
    // The two bytes before the suffix are one UTF-8 character, so what precedes the suffix need
    // not be ASCII.
    QTest::newRow("multibyte before") << QByteArray("\xC3\xA9-native") << true;
}

void TstRmCore::canOffer()
{
    QFETCH(QByteArray, id);
    QFETCH(bool, ok);
    QCOMPARE(tdx_rm_can_offer(id.constData()) == 1, ok);
}

// The sharer's name is what stands before "|screen". The column n is its length in bytes without
// the closing NUL, and 0 stands for every refusal: nothing before the suffix, another kind of
// tile, or a buffer that is too small.
void TstRmCore::sharerOf_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("suffix alone") << QByteArray("|screen") << 64 << 0 << QByteArray();
    QTest::newRow("two chars") << QByteArray("ab|screen") << 64 << 2 << QByteArray("ab");
    // "ab" needs three bytes with its NUL. Size 2 therefore gives 0 and an empty text rather than
    // "a", since a shortened name could be taken for somebody else's; size 3 in the next row is
    // just enough.
    QTest::newRow("too small, no truncation") << QByteArray("ab|screen") << 2 << 0 << QByteArray();
    QTest::newRow("exact fit") << QByteArray("ab|screen") << 3 << 2 << QByteArray("ab");
    QTest::newRow("camera tile") << QByteArray("ab-native") << 64 << 0 << QByteArray();
    // A character in more bytes than it needs is not the character it imitates: an overlong
    // NUL must not cut the sharer's name short, an overlong letter must not name another.
    QTest::newRow("overlong NUL") << QByteArray("ab\xc0\x80"
                                                "c|screen")
                                  << 64 << 6
                                  << QByteArray("ab\xef\xbf\xbd"
                                                "c");
    // The bytes C1 A1 carry the bits of 0x61, the letter a, so a lax decoder would read "ab" here.
    // The pair becomes one U+FFFD of three bytes, and with the b that makes 4. The literals are
    // split because a hex escape runs on through every hex digit, so a b or c directly behind it
    // would be swallowed.
    QTest::newRow("overlong letter") << QByteArray("\xc1\xa1"
                                                   "b|screen")
                                     << 64 << 4
                                     << QByteArray("\xef\xbf\xbd"
                                                   "b");
    // ED A0 80 would decode to U+D800, half of a surrogate pair, which is not valid in UTF-8. All
    // three bytes together give a single U+FFFD, hence 4 bytes and not 10.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80"
                                             "b|screen")
                               << 64 << 4
                               << QByteArray("\xef\xbf\xbd"
                                             "b");
}

void TstRmCore::sharerOf()
{
    QFETCH(QByteArray, id);
    QFETCH(int, size);
    QFETCH(int, n);
    QFETCH(QByteArray, text);
    // The buffer has to be longer than the largest size in the table (64), because buf[size] is
    // read below. Filling it with x makes both a missing NUL and a write past the size show up.
    char buf[80];
    std::memset(buf, 'x', sizeof buf);
    QCOMPARE(tdx_rm_sharer_of(id.constData(), buf, size), n);
    // A refused call must still leave a terminated empty string: QByteArray(buf) reads up to the
    // first NUL and would otherwise pick up the filling.
    QCOMPARE(QByteArray(buf), text);
    QCOMPARE(buf[size], 'x'); // nothing written past the size
}

// The results u and v are fractions of the shared picture, 0 to 1 from its left and top edges,
// whatever the size of the view.
void TstRmCore::mapPoint_data()
{
    QTest::addColumn<double>("px");
    QTest::addColumn<double>("py");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    // 1920x1080 in a 960x960 view: drawn 960x540 from top 210.
    QTest::newRow("top edge") << 480.0 << 210.0 << false << true << 0.5 << 0.0;
    // The picture is scaled by 960 / 1920 = 0.5 and centred, so v = (480 - 210) / 540 = 0.5. The
    // bottom edge lies at 210 + 540 = 750, which the next row maps to 1.
    QTest::newRow("centre") << 480.0 << 480.0 << false << true << 0.5 << 0.5;
    QTest::newRow("bottom right") << 960.0 << 750.0 << false << true << 1.0 << 1.0;
    // At y = 200 the point is 10 pixels above the picture. Without the clamp it is refused; with
    // it, the next row gets the nearest edge, v = 0, while u stays 0.5.
    QTest::newRow("bar above, no clamp") << 480.0 << 200.0 << false << false << -1.0 << -1.0;
    QTest::newRow("bar above, clamp") << 480.0 << 200.0 << true << true << 0.5 << 0.0;
    QTest::newRow("far outside, clamp") << -5000.0 << 9000.0 << true << true << 0.0 << 1.0;
}

void TstRmCore::mapPoint()
{
    QFETCH(double, px);
    QFETCH(double, py);
    QFETCH(bool, clamp);
    QFETCH(bool, ok);
    QFETCH(double, u);
    QFETCH(double, v);
    // The start value -1 lies outside the valid range and is what the refused row expects to find
    // afterwards, so a refusal must not leave a usable point behind.
    double gotU = -1, gotV = -1;
    QCOMPARE(tdx_rm_map_point(1920, 1080, clamp, &gotU, &gotV, 960, 960, 1, 0, 0, px, py) == 1, ok);
    // QCOMPARE on doubles allows a small relative error, but against 0 that margin vanishes, so
    // the rows expecting 0 need it exactly.
    QCOMPARE(gotU, u);
    QCOMPARE(gotV, v);
}

void TstRmCore::injectPoint_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Rectangle (100, 50, 1920, 1080).
    QTest::newRow("origin") << 0.0 << 0.0 << 100.0 << 50.0;
    // A fraction of 1 must land on the last pixel inside the rectangle, not one past it, so the
    // span is the size less one: 100 + 1919 = 2019 and 50 + 1079 = 1129. The centre row follows
    // from the same rule: 100 + 959.5 = 1059.5.
    QTest::newRow("last pixel") << 1.0 << 1.0 << 2019.0 << 1129.0;
    QTest::newRow("centre") << 0.5 << 0.5 << 1059.5 << 589.5;
    // Fractions outside 0 to 1 are brought back first: 7 counts as 1 and gives x = 2019, -3 counts
    // as 0 and gives y = 50. The pointer cannot leave the rectangle through a bad value.
    QTest::newRow("beyond is clamped") << 7.0 << -3.0 << 2019.0 << 50.0;
}

void TstRmCore::injectPoint()
{
    QFETCH(double, u);
    QFETCH(double, v);
    QFETCH(double, x);
    QFETCH(double, y);
    double gx = 0, gy = 0;
    tdx_rm_inject_point(&gx, &gy, 100, 50, 1920, 1080, u, v);
    QCOMPARE(gx, x);
    QCOMPARE(gy, y);
}

// Wheel distances are limited to 1200 in either direction. The value -1199, just inside the limit,
// must come through unchanged with its sign.
void TstRmCore::wheelClamp_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("out");
    QTest::newRow("big") << 5000 << 1200;
    QTest::newRow("big negative") << -5000 << -1200;
    QTest::newRow("inside") << -1199 << -1199;
}

void TstRmCore::wheelClamp()
{
    QFETCH(int, d);
    QFETCH(int, out);
    QCOMPARE(tdx_rm_wheel_clamp(d), out);
}

// Whether a key is refused depends on the modifiers held with it, so most refused combinations
// stand next to a permitted one with the same key: Tab is refused with Alt but not with Ctrl,
// Escape with Ctrl but not with Alt.
void TstRmCore::keyAllowed_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ok");
    QTest::newRow("Alt+Tab") << 9 << false << true << false;
    QTest::newRow("Ctrl+Tab") << 9 << true << false << true;
    QTest::newRow("Ctrl+Esc") << 27 << true << false << false;
    QTest::newRow("Alt+Esc") << 27 << false << true << true;
    QTest::newRow("Ctrl+Alt+Del") << 46 << true << true << false;
    QTest::newRow("Ctrl+Del") << 46 << true << false << true;
    QTest::newRow("Alt+F4") << 115 << false << true << false;
    // 0 and 255 are refused as key codes in themselves, with no modifier involved, and so are the
    // two Windows keys below.
    QTest::newRow("255") << 255 << false << false << false;
    QTest::newRow("0") << 0 << false << false << false;
    QTest::newRow("left Windows") << 91 << false << false << false;
    QTest::newRow("right Windows") << 92 << false << false << false;
    QTest::newRow("A") << 65 << false << false << true;
    QTest::newRow("F1 alone") << 112 << false << false << true;
}

// A separate rule from keyAllowed, and the two must not be merged: Alt+Tab passes here and is
// refused there. Both refuse Alt+F4, Ctrl+Esc and Ctrl+Alt+Delete.
void TstRmCore::hostKeyAllowed_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ok");
    QTest::newRow("Ctrl+Alt+F1 switches terminals") << 112 << true << true << false;
    // Codes 112 and 123 are the two ends of the function keys F1 to F12, so these two rows check
    // both edges of the refused range.
    QTest::newRow("Ctrl+Alt+F12") << 123 << true << true << false;
    QTest::newRow("Ctrl+Alt+Backspace ends X") << 8 << true << true << false;
    QTest::newRow("Ctrl+Alt+Delete logs out") << 46 << true << true << false;
    QTest::newRow("Alt+F4") << 115 << false << true << false;
    QTest::newRow("Ctrl+Esc") << 27 << true << false << false;
    QTest::newRow("Ctrl+F1") << 112 << true << false << true;
    QTest::newRow("Alt+F2") << 113 << false << true << true;
    // Ctrl and Alt together are not refused as such, only with particular keys; a letter still
    // passes.
    QTest::newRow("Ctrl+Alt+T") << 84 << true << true << true;
    QTest::newRow("Alt+Tab is the presenter's window switch") << 9 << false << true << true;
    QTest::newRow("Backspace") << 8 << false << false << true;
    QTest::newRow("Windows key") << 91 << false << false << false;
}

void TstRmCore::hostKeyAllowed()
{
    QFETCH(int, vk);
    QFETCH(bool, ctrl);
    QFETCH(bool, alt);
    QFETCH(bool, ok);
    QCOMPARE(tdx_rm_host_key_allowed(vk, ctrl, alt) == 1, ok);
}

void TstRmCore::keyAllowed()
{
    QFETCH(int, vk);
    QFETCH(bool, ctrl);
    QFETCH(bool, alt);
    QFETCH(bool, ok);
    QCOMPARE(tdx_rm_key_allowed(vk, ctrl, alt) == 1, ok);
}

void TstRmCore::throttle()
{
    tdx_rm_throttle *t = tdx_rm_throttle_new();
    QVERIFY(t);
    double x = 0, y = 0;
    // Before any point has been accepted, last returns 0 but still writes its outputs: x changes
    // from 0 to 0.5, the middle.
    QCOMPARE(tdx_rm_throttle_last(t, &x, &y), 0);
    QCOMPARE(x, 0.5);
    QCOMPARE(tdx_rm_throttle_want(t, 1000, 0.1, 0.1), 1);
    QCOMPARE(tdx_rm_throttle_want(t, 1010, 0.2, 0.2), 0); // too soon
    QCOMPARE(tdx_rm_throttle_want(t, 1100, 0.1, 0.1), 0); // the same point again
    // The interval counts from the last accepted point, at 1000, so 33 ms are enough here. The two
    // refused calls in between must leave both the stored time and the stored point alone; had the
    // one at 1100 been recorded, this call would fail.
    QCOMPARE(tdx_rm_throttle_want(t, 1033, 0.3, 0.3), 1);
    QCOMPARE(tdx_rm_throttle_last(t, &x, &y), 1);
    QCOMPARE(x, 0.3);
    tdx_rm_throttle_reset(t);
    // Only 1 ms later and at the same point, this would be refused on both counts. It passes
    // because the reset forgets the time as well as the position.
    QCOMPARE(tdx_rm_throttle_want(t, 1034, 0.3, 0.3), 1);
    tdx_rm_throttle_free(t);
    // Without a throttle nothing is held back: the answer is 1, and reset and free accept null
    // too.
    QCOMPARE(tdx_rm_throttle_want(nullptr, 0, 0, 0), 1);
    tdx_rm_throttle_reset(nullptr);
    tdx_rm_throttle_free(nullptr);
}

// Three separate questions are asked of each text: whether it fits the limit, whether to send it
// given the last one, and whether to accept it on arrival. An empty text fits but is neither sent
// nor accepted.
void TstRmCore::clip_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("accept");
    QTest::newRow("empty") << QByteArray() << QByteArray("x") << true << false << false;
    // The limit of 65536 is inclusive and counts bytes, not characters. The three-byte text
    // further down has only 21,846 characters but 21,846 * 3 = 65,538 bytes, so it is over.
    QTest::newRow("exact limit") << QByteArray(65536, 'a') << QByteArray() << true << true << true;
    QTest::newRow("one over") << QByteArray(65537, 'a') << QByteArray() << false << false << false;
    QByteArray threes;
    for (int i = 0; i < 21846; ++i)
        threes += "\xE2\x82\xAC"; // 65,538 bytes
    QTest::newRow("three-byte over") << threes << QByteArray() << false << false << false;
    // Being equal to the last text stops only the sending; the accepting side is not given a last
    // text and takes it.
    QTest::newRow("same as last") << QByteArray("hi") << QByteArray("hi") << true << false << true;
    // Malformed bytes count as U+FFFD (3 bytes each): 21,846 of them are over.
    QTest::newRow("malformed over") << QByteArray(21846, char(0xFF)) << QByteArray() << false << false << false;
}

void TstRmCore::clip()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, last);
    QFETCH(bool, fits);
    QFETCH(bool, send);
    QFETCH(bool, accept);
    QCOMPARE(tdx_rm_clip_fits(text.constData()) == 1, fits);
    QCOMPARE(tdx_rm_clip_should_send(1, 1, text.constData(), last.constData()) == 1, send);
    QCOMPARE(tdx_rm_clip_should_accept(1, 1, text.constData()) == 1, accept);
    // With one of the two leading switches off, the answer is 0 for every row, even for texts that
    // passed just above. Sending is tried with the first switch off and accepting with the second.
    QCOMPARE(tdx_rm_clip_should_send(0, 1, text.constData(), last.constData()), 0);
    QCOMPARE(tdx_rm_clip_should_accept(1, 0, text.constData()), 0);
}

// The two directions have different values for "no such key". A Mac code of 0 is the real key A,
// so vk_to_mac has to return -1 for none, while mac_to_vk returns 0.
void TstRmCore::keyMaps_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<int>("mac");
    QTest::addColumn<bool>("forward");
    QTest::newRow("A") << 65 << 0 << true;
    // The left Shift's Mac code 56 comes back as the general code 16, while the right Shift keeps
    // a code of its own, 161. Every row marked forward has to survive the round trip.
    QTest::newRow("left Shift reverse") << 16 << 56 << true;
    QTest::newRow("right Shift") << 161 << 60 << true;
    QTest::newRow("F12") << 123 << 111 << true;
    QTest::newRow("Num Lock") << 144 << 71 << true;
    QTest::newRow("Command unmapped") << 0 << 55 << false;
    QTest::newRow("Windows unmapped") << 91 << -1 << false;
}

void TstRmCore::keyMaps()
{
    QFETCH(int, vk);
    QFETCH(int, mac);
    QFETCH(bool, forward);
    // Unmapped rows are checked in one direction only, as they have no partner to come back from:
    // vk 0 marks a row that asks only about the Mac code, and any other asks only about the vk.
    if (forward) {
        QCOMPARE(tdx_rm_vk_to_mac(vk), mac);
        QCOMPARE(tdx_rm_mac_to_vk(mac), vk);
    } else if (vk == 0) {
        QCOMPARE(tdx_rm_mac_to_vk(mac), 0);
    } else {
        QCOMPARE(tdx_rm_vk_to_mac(vk), -1);
    }
}

// The first row meets every condition and each later row breaks exactly one of them, so a failing
// row names the condition that was lost.
void TstRmCore::barButton_data()
{
    QTest::addColumn<int>("sharing");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("portion");
    QTest::addColumn<int>("canSend");
    QTest::addColumn<int>("people");
    QTest::addColumn<bool>("shown");
    QTest::newRow("screen with people") << 1 << 0 << 0 << 1 << 2 << true;
    QTest::newRow("nobody else") << 1 << 0 << 0 << 1 << 0 << false;
    QTest::newRow("window") << 1 << 1 << 0 << 1 << 2 << false;
    QTest::newRow("portion") << 1 << 0 << 1 << 1 << 2 << false;
    QTest::newRow("not connected") << 1 << 0 << 0 << 0 << 2 << false;
    QTest::newRow("not sharing") << 0 << 0 << 0 << 1 << 2 << false;
}

void TstRmCore::barButton()
{
    QFETCH(int, sharing);
    QFETCH(int, window);
    QFETCH(int, portion);
    QFETCH(int, canSend);
    QFETCH(int, people);
    QFETCH(bool, shown);
    QCOMPARE(tdx_rm_bar_button_shown(sharing, window, portion, canSend, people) == 1, shown);
}

using Peers = QList<QPair<QByteArray, QByteArray>>;

// The numbers in kinds are row types in display order: 0 stop, 1 auto accept, 2 clipboard, 3
// separator, 4 heading, 5 a person, 6 nobody there. The list checked holds row positions instead,
// and leaves out the auto-accept row, which menu() handles itself.
void TstRmCore::menu_data()
{
    QTest::addColumn<QByteArray>("controller");
    QTest::addColumn<Peers>("peers");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("checked");
    QTest::newRow("nobody") << QByteArray() << Peers{} << QList<int>{1, 2, 3, 4, 6}
                            << QStringList{"Auto accept all requests", "Share clipboard", "",
                                           "Give mouse/keyboard control to:", "No one else is in the meeting"}
                            << QList<int>{};
    // Somebody in control adds the stop row at the top and moves all others down by one. Bo, the
    // controller, is therefore at position 6, and his row is the one ticked.
    QTest::newRow("someone controls") << QByteArray("b-native") << Peers{{"a-native", "Ann"}, {"b-native", "Bo"}}
                                      << QList<int>{0, 1, 2, 3, 4, 5, 5}
                                      << QStringList{"Stop remote control",
                                                     "Auto accept all requests",
                                                     "Share clipboard",
                                                     "",
                                                     "Give mouse/keyboard control to:",
                                                     "Ann",
                                                     "Bo"}
                                      << QList<int>{6};
    // A person's screen share has an id of its own ending in "|screen". It is left out, otherwise
    // Ann would be listed twice.
    QTest::newRow("screen track skipped")
        << QByteArray() << Peers{{"a-native|screen", "Ann"}, {"a-native", "Ann"}} << QList<int>{1, 2, 3, 4, 5}
        << QStringList{"Auto accept all requests", "Share clipboard", "", "Give mouse/keyboard control to:", "Ann"}
        << QList<int>{};
    // Duplicates are recognised by id, not by name, and the first name given is kept. A person
    // without a name is listed under the id so that the row is not blank.
    QTest::newRow("duplicate, first wins, empty name shows id")
        << QByteArray() << Peers{{"a", "First"}, {"a", "Second"}, {"b", ""}} << QList<int>{1, 2, 3, 4, 5, 5}
        << QStringList{"Auto accept all requests",        "Share clipboard", "",
                       "Give mouse/keyboard control to:", "First",           "b"}
        << QList<int>{};
    // An empty id and the two reserved ids are not people. When nothing else was added, the menu
    // must look the same as with no peers, including its "No one else" row.
    QTest::newRow("only skipped") << QByteArray() << Peers{{"", "x"}, {"__self__", "y"}, {"__screen__", "z"}}
                                  << QList<int>{1, 2, 3, 4, 6}
                                  << QStringList{"Auto accept all requests", "Share clipboard", "",
                                                 "Give mouse/keyboard control to:", "No one else is in the meeting"}
                                  << QList<int>{};
}

void TstRmCore::menu()
{
    QFETCH(QByteArray, controller);
    // The alias Peers is needed here: QFETCH is a macro, and the comma inside the written-out pair
    // type would split its argument.
    QFETCH(Peers, peers);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, checked);
    // Auto accept is on and the clipboard off for every row of the table. That is why the loop
    // below expects a tick on the auto-accept row and none on the clipboard row.
    tdx_rm_menu *m = tdx_rm_menu_new(controller.constData(), 1, 0);
    for (const auto &p : peers)
        tdx_rm_menu_add_peer(m, p.first.constData(), p.second.constData());
    const int n = tdx_rm_menu_build(m);
    QCOMPARE(tdx_rm_menu_build(m), n); // building again gives the same rows
    // A failed QCOMPARE leaves the function at once, so this line also protects the loop from
    // indexing past the end of kinds and texts.
    QCOMPARE(n, kinds.size());
    for (int i = 0; i < n; ++i) {
        QCOMPARE(tdx_rm_menu_row_kind(m, i), kinds[i]);
        QCOMPARE(QString::fromUtf8(tdx_rm_menu_row_text(m, i)), texts[i]);
        const bool wantChecked = checked.contains(i) || kinds[i] == TDX_RM_ROW_AUTO_ACCEPT;
        QCOMPARE(tdx_rm_menu_row_checked(m, i) == 1, wantChecked);
    }
    tdx_rm_menu_free(m);
}

void TstRmCore::menuOutsideRows()
{
    tdx_rm_menu *m = tdx_rm_menu_new("", 0, 0);
    const int n = tdx_rm_menu_build(m);
    // The positions -1 and n are the nearest ones outside the menu on either side. Both must
    // answer as a plain separator with no text and no tick, so a caller with a stale position gets
    // a harmless row.
    for (int i : {-1, n}) {
        QCOMPARE(tdx_rm_menu_row_kind(m, i), TDX_RM_ROW_SEPARATOR);
        QCOMPARE(tdx_rm_menu_row_text(m, i), "");
        QCOMPARE(tdx_rm_menu_row_checked(m, i), 0);
    }
    tdx_rm_menu_free(m);
    // A null menu has no rows, and its row id is an empty string rather than a null pointer.
    QCOMPARE(tdx_rm_menu_build(nullptr), 0);
    QCOMPARE(tdx_rm_menu_row_id(nullptr, 0), "");
}

// Creates no application object, which these tests do not need. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TstRmCore)
#include "tst_rm_core.moc"
