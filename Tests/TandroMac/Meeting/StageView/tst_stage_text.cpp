/*
 * Checks the stage's texts, its decisions about what is shown, and the path of a video frame from
 * NV12 or BGRA planes to a finished picture. Qt Test calls a _data function first, then runs the
 * slot of the same name once for each row, fetching the columns by name. The picture tests build a
 * frame in memory and send it through MtNv12 or an MtFrameSink. The exacting ones compare the
 * outcome with a slow reference from areaShrunk(), measured by difference(). A sink is told its
 * mirroring and box before the frame is rendered, and its picture is then collected with
 * takeNewer().
 */
#include "MtStageSig.h"
#include "MtStageText.h"
#include "MtStatusCard.h"
#include "MtTileShown.h"
#include "MtVideoView.h"
#include "MtNv12.h"
#include "MtFrameSink.h"
#include "VideoFrame.h"

#include "TestEnv.h"

#include <QSignalSpy>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

// The stage views' texts and decisions: spoken names, initials, bars, photo addresses, the
// overlays' captions, the status card, the cards' values, reactions on tiles, the layout
// signature and where a picture goes in its tile.
class TestStageText : public QObject
{
    Q_OBJECT

private slots:
    void spokenName_data()
    {
        QTest::addColumn<bool>("isScreen");
        QTest::addColumn<bool>("micOn");
        QTest::addColumn<bool>("hasVideo");
        QTest::addColumn<bool>("speaking");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("all on") << false << true << true << false << "Ada";
        // Fixes the order of the parts: name, muted, video off, speaking.
        QTest::newRow("muted speaking") << false << false << true << true << "Ada, muted, speaking";
        QTest::newRow("video off") << false << true << false << false << "Ada, video off";
        // Microphone and video are both off here, yet neither is spoken for a screen; speaking
        // still is.
        QTest::newRow("screen never muted") << true << false << false << true << "Ada, speaking";
    }
    void spokenName()
    {
        QFETCH(bool, isScreen);
        QFETCH(bool, micOn);
        QFETCH(bool, hasVideo);
        QFETCH(bool, speaking);
        QFETCH(QString, spoken);
        QCOMPARE(MtStageText::spokenName(QStringLiteral("Ada"), isScreen, micOn, hasVideo, speaking), spoken);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // Only the first two words count, so the third gives no letter.
        QTest::newRow("three words") << "ada byron lovelace"
                                     << "AB";
        // Leading and doubled spaces must not count as empty words, or a letter would be lost.
        QTest::newRow("extra spaces") << "  grace   hopper "
                                      << "GH";
        QTest::newRow("one word") << "linus"
                                  << "L";
        // A name without any letters to take, empty or all blanks, falls back to a question mark.
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blanks") << "   "
                                << "?";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(MtStageText::initials(name), initials);
    }

    void bars_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QList<QColor>>("colours");
        const QColor faint = QColor::fromRgbF(1, 1, 1, 0.3f);
        const QColor amber(0xF5, 0xB4, 0x00);
        // Quality decides both how many bars are lit and the one colour they share: bars 0 and 1
        // are amber at quality 2, and bar 2 stays faint.
        QTest::newRow("2: two amber, one faint") << 2 << QList<QColor>{amber, amber, faint};
        QTest::newRow("3: green") << 3
                                  << QList<QColor>{QColor(0x2E, 0xCC, 0x71), QColor(0x2E, 0xCC, 0x71),
                                                   QColor(0x2E, 0xCC, 0x71)};
        QTest::newRow("1: red") << 1 << QList<QColor>{QColor(0xFF, 0x3B, 0x4E), faint, faint};
    }
    void bars()
    {
        QFETCH(int, quality);
        QFETCH(QList<QColor>, colours);
        // Compared as 8-bit rgba values, because QColor keeps finer components and the faint white
        // made from 0.3 could differ there without looking different.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(MtStageText::barColor(i, quality).rgba(), colours[i].rgba());
    }

    void absoluteUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        // Only the scheme and host of the base are kept: port 8443 and the path /v1 are both gone
        // from the result, and the missing slash is put in.
        QTest::newRow("relative, no slash") << "files/me.png"
                                            << "https://api.tandro.test:8443/v1"
                                            << "https://api.tandro.test/files/me.png";
        QTest::newRow("relative, slash") << "/me.png"
                                         << "http://127.0.0.1:9000/api"
                                         << "http://127.0.0.1/me.png";
        // An address that is already absolute doesn't use the base at all.
        QTest::newRow("absolute passes") << "https://cdn.test/a.png"
                                         << "http://x.test"
                                         << "https://cdn.test/a.png";
        // No photo stays no photo, even with a good base; joining the two would give an address of
        // the bare host.
        QTest::newRow("empty") << ""
                               << "https://x.test"
                               << "";
        // With no host to build on, the answer is empty rather than a half-made address.
        QTest::newRow("base without host") << "a.png"
                                           << "nonsense"
                                           << "";
    }
    void absoluteUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(MtStageText::absoluteUrl(url, base), expected);
    }

    void overlays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("waiters");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("caption");
        // A single waiter gets the sentence about entering. From two on, the caption counts the
        // others: 3 waiters read "2 more", as the first is the one named.
        QTest::newRow("one waiter") << "ben" << 1 << "B"
                                    << "has entered the waiting room";
        QTest::newRow("three waiters") << "zoë" << 3 << "Z"
                                       << "and 2 more are waiting";
        // Upper-casing has to work on accented letters, beyond plain ASCII.
        QTest::newRow("accented lower case")
            << QString::fromUtf8("élodie") << 1 << QString::fromUtf8("É") << "has entered the waiting room";
        // e + combining acute: the whole first character, both code points.
        QTest::newRow("combining") << QString::fromUtf8("e\u0301mile") << 2 << QString::fromUtf8("E\u0301")
                                   << "and 1 more are waiting";
        // Unlike initials(), an empty name gives an empty letter here and no question mark.
        QTest::newRow("empty name") << "" << 1 << ""
                                    << "has entered the waiting room";
    }
    void overlays()
    {
        QFETCH(QString, name);
        QFETCH(int, waiters);
        QFETCH(QString, letter);
        QFETCH(QString, caption);
        QCOMPARE(MtStageText::waiterLetter(name), letter);
        QCOMPARE(MtStageText::waiterCaption(waiters), caption);
    }

    void noticeMarks()
    {
        QCOMPARE(MtStageText::noticeSymbol(0), QStringLiteral("checkmark"));
        QCOMPARE(MtStageText::noticeSymbol(2), QStringLiteral("exclamationmark"));
        QCOMPARE(MtStageText::noticeSymbol(7), QStringLiteral("info")); // out of range: information
        QCOMPARE(MtStageText::noticeFill(2), QColor(229, 72, 77));
        // Notice kinds are plain numbers, so the symbol and fill lookups must agree on what each
        // number means.
        QCOMPARE(MtStageText::noticeFill(1), QColor(74, 53, 255));
    }

    void statusCard_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<bool>("secondary");
        const int ended = int(MtStatusCard::MeetingEnded), left = int(MtStatusCard::YouLeft);
        // The ended card counts down inside its button and leaves the countdown line empty.
        QTest::newRow("ended 3") << ended << true << 3 << "OK (3)"
                                 << "" << false;
        // The button's number has a floor of 1, so neither 0 nor -4 is ever shown.
        QTest::newRow("ended 0 reads 1") << ended << true << 0 << "OK (1)"
                                         << "" << false;
        QTest::newRow("ended negative reads 1") << ended << true << -4 << "OK (1)"
                                                << "" << false;
        // The left card counts in its own line instead, and its button has no number.
        QTest::newRow("left signed in") << left << true << 2 << "Go home"
                                        << "This message will close in 2s" << false;
        // A guest gets a sign-in button here, and this is the one row with a secondary button as
        // well.
        QTest::newRow("left guest") << left << false << 1 << "Sign in"
                                    << "This message will close in 1s" << true;
        // The countdown line has a floor of 0, where the ended card's button stops at 1.
        QTest::newRow("left negative") << left << true << -1 << "Go home"
                                       << "This message will close in 0s" << false;
        QTest::newRow("sharing ignores seconds") << int(MtStatusCard::SomeoneSharing) << true << 5 << "OK"
                                                 << "" << false;
        // Being signed out changes neither the button nor the secondary one on this card; that
        // difference belongs to the left card.
        QTest::newRow("lost") << int(MtStatusCard::ConnectionLost) << false << 3 << "Go home"
                              << "" << false;
    }
    void statusCard()
    {
        QFETCH(int, card);
        QFETCH(bool, signedIn);
        QFETCH(int, secondsLeft);
        QFETCH(QString, button);
        QFETCH(QString, countdown);
        QFETCH(bool, secondary);
        QCOMPARE(MtStageText::statusButton(card, signedIn, secondsLeft), button);
        QCOMPARE(MtStageText::statusCountdown(card, secondsLeft), countdown);
        QCOMPARE(MtStageText::statusSecondary(card, signedIn), secondary);
        // The wording is left open, but a card must not come without a title.
        QVERIFY(!MtStageText::statusTitle(card).isEmpty());
    }

    void guestBody()
    {
        // One card with two bodies: the signed-in flag alone picks the text.
        const int left = int(MtStatusCard::YouLeft);
        QCOMPARE(MtStageText::statusBody(left, true), QStringLiteral("Thank you for joining."));
        QCOMPARE(MtStageText::statusBody(left, false),
                 QStringLiteral("Sign in to keep chatting with the people you met and to see your meetings."));
    }

    void cards_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("lock");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("shown");
        // The code appears for lock values 1 and 2 only. The rows with 0 and 3 keep everything
        // else the same, so the lock alone hides it there.
        QTest::newRow("lock 1") << true << true << 1 << "1234 5678 9012 3456" << true;
        QTest::newRow("lock 2, recording holds the key too") << true << true << 2 << "1234 5678 9012 3456" << true;
        QTest::newRow("lock 0") << true << true << 0 << "1234 5678 9012 3456" << false;
        QTest::newRow("lock 3") << true << true << 3 << "1234 5678 9012 3456" << false;
        QTest::newRow("no code") << true << true << 1 << "" << false;
        // Lock and code would both allow showing here, so the false comes from not running.
        QTest::newRow("not running") << true << false << 1 << "1234" << false;
    }
    void cards()
    {
        QFETCH(bool, wanted);
        QFETCH(bool, running);
        QFETCH(int, lock);
        QFETCH(QString, code);
        QFETCH(bool, shown);
        QCOMPARE(MtStageText::codeShown(wanted, running, lock, code), shown);
    }

    void cardValues()
    {
        // Ten digits are grouped 3-3-4 and eleven 3-4-4. Five digits fit neither grouping and come
        // back unchanged.
        QCOMPARE(MtStageText::meetingId(QStringLiteral("1234567890")), QStringLiteral("123 456 7890"));
        QCOMPARE(MtStageText::meetingId(QStringLiteral("12345")), QStringLiteral("12345"));
        QCOMPARE(MtStageText::meetingId(QStringLiteral("12345678901")), QStringLiteral("123 4567 8901"));
        // The passcode itself is not shown: an empty one reads as not known, and a known one only
        // as required.
        QCOMPARE(MtStageText::passcodeValue(QString()), QStringLiteral("Not known on this device"));
        QCOMPARE(MtStageText::passcodeValue(QStringLiteral("x1")), QStringLiteral("Required"));
        // When the flag is false the name is ignored and a dash takes its place.
        QCOMPARE(MtStageText::hostValue(false, QStringLiteral("Ada")), QString::fromUtf8("\u2014"));
        QCOMPARE(MtStageText::hostValue(true, QStringLiteral("Ada")), QStringLiteral("Ada"));
        // An empty reason falls back to a general text, so a locked switch is never left
        // unexplained.
        QCOMPARE(MtStageText::toggleReason(QString()), QStringLiteral("Managed by your organization"));
    }

    void reactionPlace_data()
    {
        QTest::addColumn<QString>("tileId");
        QTest::addColumn<bool>("hideSelf");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<bool>("shareMax");
        QTest::addColumn<bool>("dual");
        QTest::addColumn<bool>("shown");
        QTest::newRow("placed remote") << "bob" << false << false << false << false << true;
        // Carl has a tile, but the boxes list holds only bob, so there is no place on this page
        // for the reaction.
        QTest::newRow("other page (no box)") << "carl" << false << false << false << false << false;
        QTest::newRow("no tile") << "zed" << false << false << false << false << false;
        // Reactions go on a person's camera tile. Bob's screen shares his identity but has a tile
        // id of its own.
        QTest::newRow("screen tile") << "bob|screen" << false << false << false << false << false;
        // The own tile is shown although it has no entry in the boxes, unlike carl's.
        QTest::newRow("self") << "__self__" << false << false << false << false << true;
        QTest::newRow("self hidden among others") << "__self__" << true << false << false << false << false;
        // Hiding oneself applies only while somebody else has a tile; alone, the own tile stays in
        // view.
        QTest::newRow("self hidden but alone") << "__self__" << true << true << false << false << true;
        // A maximised share covers the other tiles, so even bob's box doesn't help.
        QTest::newRow("maximised share") << "bob" << false << false << true << false << false;
        // The same share is maximised but its key is also the dual key: it lives in another
        // window, and the tiles here can be seen again.
        QTest::newRow("share in its own window") << "bob" << false << false << true << true << true;
    }
    void reactionPlace()
    {
        QFETCH(QString, tileId);
        QFETCH(bool, hideSelf);
        QFETCH(bool, alone);
        QFETCH(bool, shareMax);
        QFETCH(bool, dual);
        QFETCH(bool, shown);
        MtTileShown::Where where;
        where.tiles = {{"__self__", "me", true, false, true, 16.0 / 9}};
        // Being alone is expressed by leaving the other tiles out; no separate flag is passed to
        // the check.
        if (!alone)
            where.tiles.insert(where.tiles.end(), {{"bob", "bob", false, false, true, 16.0 / 9},
                                                   {"carl", "carl", false, false, true, 16.0 / 9},
                                                   {"bob|screen", "bob", false, true, true, 16.0 / 9}});
        where.hideSelf = hideSelf;
        where.shareKey = shareMax ? QStringLiteral("bob|screen") : QString();
        where.dualKey = dual ? QStringLiteral("bob|screen") : QString();
        where.shareMax = shareMax;
        where.boxes = {{"bob", 300, 200, false}};
        QCOMPARE(MtTileShown::check(tileId, where), shown);
    }

    // Moving a tile or resizing it by under half a point keeps the signature; crossing half the
    // stage's height changes it.
    void signature()
    {
        const std::vector<MtStageTile> tiles{{"__self__", "me", true, false, true, 16.0 / 9},
                                             {"bob", "bob", false, false, true, 16.0 / 9},
                                             {"bob|screen", "bob", false, true, true, 16.0 / 9}};
        // Only bob's frame varies between calls, so any change in the signature comes from him.
        auto result = [&](QRectF bobFrame) {
            MtStageLayout::Result r;
            r.placed = {
                {tiles[0], QRectF(0, 0, 160, 90), {}}, {tiles[1], bobFrame, {}}, {tiles[2], QRectF(0, 0, 50, 50), {}}};
            return MtStageSig::make(r, tiles, QSizeF(800, 600));
        };
        // 320.2 x 180.4 rounds to 320 x 180, which is the size expected in the box.
        const MtStageSig base = result(QRectF(10, 10, 320.2, 180.4));
        QCOMPARE(base.ids, (QStringList{"__self__", "bob", "bob|screen"}));
        QCOMPARE(base.boxes.size(), size_t(1)); // neither the own tile nor the screen
        QCOMPARE(base.boxes[0], (MtTileBox{"bob", 320, 180, false}));
        // 319.8 x 179.6 rounds to the same 320 x 180, and the new position isn't part of the
        // signature, so the two are equal.
        QCOMPARE(result(QRectF(200, 40, 319.8, 179.6)), base);
        // The stage is 600 high, so a tile of exactly 300 already counts as half.
        const MtStageSig big = result(QRectF(0, 100, 533, 300));
        QVERIFY(!(big == base));
        QVERIFY(big.boxes[0].stage);
    }

    void place_data()
    {
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QRectF>("source");
        // An empty frame size leaves the picture's own shape to decide. The scale is 100 / 320,
        // giving a height of 56.25 and a margin of (100 - 56.25) / 2 = 21.875 above.
        QTest::newRow("fit wide in square") << QSizeF() << QSizeF(320, 180) << QRectF(0, 0, 100, 100) << false
                                            << QRectF(0, 21.875, 100, 56.25) << QRectF(0, 0, 320, 180);
        // The height fits exactly, so the width stays 90 and the left margin is (320 - 90) / 2 =
        // 115.
        QTest::newRow("fit tall in wide") << QSizeF() << QSizeF(90, 160) << QRectF(0, 0, 320, 160) << false
                                          << QRectF(115, 0, 90, 160) << QRectF(0, 0, 90, 160);
        // A square box takes a square of 180 from the picture, starting at (320 - 180) / 2 = 70.
        QTest::newRow("fill wide in square crops sides") << QSizeF() << QSizeF(320, 180) << QRectF(0, 0, 100, 100)
                                                         << true << QRectF(0, 0, 100, 100) << QRectF(70, 0, 180, 180);
        // A box twice as wide as high takes 100 x 50 out of the picture, starting (200 - 50) / 2 =
        // 75 rows down.
        QTest::newRow("fill tall in wide crops top and bottom")
            << QSizeF() << QSizeF(100, 200) << QRectF(0, 0, 200, 100) << true << QRectF(0, 0, 200, 100)
            << QRectF(0, 75, 100, 50);
        // Converted at a rounded shown size: the frame's shape decides the crop, in the picture's pixels.
        QTest::newRow("fill, picture rounded up from the frame")
            << QSizeF(640, 360) << QSizeF(610, 344) << QRectF(0, 0, 610, 342) << true << QRectF(0, 0, 610, 342)
            << QRectF(0, (360 - 640.0 * 342 / 610) / 2 * 344 / 360, 610, 640.0 * 342 / 610 * 344 / 360);
        // The picture's 57 rows are a rounded 56.25. The target keeps the frame's true shape,
        // while the source is still the whole picture.
        QTest::newRow("fit, picture rounded up from the frame")
            << QSizeF(1280, 720) << QSizeF(100, 57) << QRectF(0, 0, 100, 100) << false << QRectF(0, 21.875, 100, 56.25)
            << QRectF(0, 0, 100, 57);
    }
    void place()
    {
        QFETCH(QSizeF, frame);
        QFETCH(QSizeF, picture);
        QFETCH(QRectF, box);
        QFETCH(bool, fill);
        QFETCH(QRectF, target);
        QFETCH(QRectF, source);
        QRectF t, s;
        MtVideoView::place(frame, picture, box, fill, t, s);
        // QRectF compares with a small tolerance, so the fractions worked out in the rows need not
        // match to the last bit.
        QCOMPARE(t, target);
        QCOMPARE(s, source);
    }

    void nv12Colours_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<QColor>("rgb");
        // Black and white are luma 16 and 235, the ends of the studio range; a chroma of 128 means
        // no colour. A conversion that treated the input as full range would miss both.
        QTest::newRow("black") << 16 << 128 << 128 << QColor(0, 0, 0);
        QTest::newRow("white") << 235 << 128 << 128 << QColor(255, 255, 255);
        QTest::newRow("red") << 81 << 90 << 240 << QColor(255, 0, 0);
        QTest::newRow("blue") << 41 << 240 << 110 << QColor(0, 0, 255);
    }
    void nv12Colours()
    {
        QFETCH(int, y);
        QFETCH(int, u);
        QFETCH(int, v);
        QFETCH(QColor, rgb);
        // A 3 x 2 picture: the odd last column shares its chroma pair.
        const uint8_t luma[6] = {uint8_t(y), uint8_t(y), uint8_t(y), uint8_t(y), uint8_t(y), uint8_t(y)};
        // One chroma row serves both luma rows. The two pairs are equal, so the result doesn't
        // depend on which of them the third column reads.
        const uint8_t chroma[4] = {uint8_t(u), uint8_t(v), uint8_t(u), uint8_t(v)};
        uint32_t out[6] = {};
        // The strides are in bytes: 3 for luma, 4 for chroma and 12 for three output pixels of 4
        // bytes.
        MtNv12::toBgrx(luma, 3, chroma, 4, 3, 2, reinterpret_cast<uint8_t *>(out), 12);
        for (uint32_t px : out) {
            // fromRgb() ignores the top byte, so whatever the conversion leaves in it has no
            // effect.
            const QColor got = QColor::fromRgb(px);
            // The inputs are whole numbers already rounded from the exact colour, so a few steps
            // of difference are expected.
            QVERIFY2(std::abs(got.red() - rgb.red()) <= 3 && std::abs(got.green() - rgb.green()) <= 3 &&
                         std::abs(got.blue() - rgb.blue()) <= 3,
                     qPrintable(got.name()));
        }
    }

    // A mirrored view's sink hands over the picture turned left for right, in both formats; an
    // unmirrored one as it came. Black on the left, white on the right of a 4-pixel-wide frame,
    // every third row the other way round, so rows kept in the wrong place show too.
    void sinkMirrors_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<int>("height");
        QTest::newRow("NV12") << int(tandro::room::PixelFormat::Nv12) << false << 2;
        QTest::newRow("NV12 mirrored") << int(tandro::room::PixelFormat::Nv12) << true << 2;
        // Seven rows include two turned ones, rows 2 and 5, and a last luma row that has no
        // partner sharing its chroma.
        QTest::newRow("NV12 mirrored, odd rows") << int(tandro::room::PixelFormat::Nv12) << true << 7;
        QTest::newRow("BGRA") << int(tandro::room::PixelFormat::Bgra) << false << 2;
        QTest::newRow("BGRA mirrored") << int(tandro::room::PixelFormat::Bgra) << true << 5;
    }
    void sinkMirrors()
    {
        using namespace tandro::room;
        QFETCH(int, format);
        QFETCH(bool, mirror);
        QFETCH(int, height);
        auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat(format), 4, height);
        // Rows 2, 5, 8 and so on are the turned ones. The expected picture further down uses the
        // same rule.
        const auto flipped = [](int row) {
            return row % 3 == 2;
        };
        for (int row = 0; row < height; ++row) {
            const bool f = flipped(row);
            if (PixelFormat(format) == PixelFormat::Bgra) {
                auto *px = reinterpret_cast<uint32_t *>(buffer->mutablePlane(0) + row * buffer->stride(0));
                px[0] = px[1] = f ? 0xffffffffu : 0xff000000u;
                px[2] = px[3] = f ? 0xff000000u : 0xffffffffu;
            } else {
                uint8_t *y = buffer->mutablePlane(0) + row * buffer->stride(0);
                // 16 and 235 are studio-range black and white, which come out as nearly 0 and 255.
                y[0] = y[1] = f ? 235 : 16;
                y[2] = y[3] = f ? 16 : 235;
            }
        }
        // Neutral chroma keeps the picture grey; otherwise the luma steps would come out tinted
        // and the grey limits below would mean little.
        if (PixelFormat(format) == PixelFormat::Nv12)
            std::fill_n(buffer->mutablePlane(1), size_t(buffer->stride(1)) * size_t(buffer->planeHeight(1)),
                        uint8_t(128));
        int arrived = 0;
        MtFrameSink sink([&arrived] { ++arrived; });
        sink.setMirror(mirror);
        sink.renderFrame(VideoFrame{buffer, 0, VideoRotation::R0});
        // Checked straight after renderFrame() with no event loop in between, so the sink has to
        // call back before returning.
        QCOMPARE(arrived, 1);
        // The caller's mark of the last picture it has. Starting from 0, the first frame counts as
        // newer.
        quint64 seen = 0;
        QImage picture;
        QVERIFY(sink.takeNewer(seen, picture));
        QCOMPARE(picture.size(), QSize(4, height));
        for (int row = 0; row < height; ++row) {
            const int left = qGray(picture.pixel(0, row)), right = qGray(picture.pixel(3, row));
            // An ordinary row is black on the left. Mirroring or a turned row swaps that, and both
            // together cancel out, hence the test for inequality.
            const bool whiteLeft = mirror != flipped(row);
            QVERIFY2(whiteLeft ? left > 250 && right < 5 : left < 5 && right > 250,
                     qPrintable(QStringLiteral("row %1: %2 .. %3").arg(row).arg(left).arg(right)));
        }
    }
    // The full-size conversion shrunk by exact area averaging: each output pixel weighs the
    // source pixels by how much of them its span covers.
    static QImage areaShrunk(const QImage &full, QSize size)
    {
        QImage out(size, QImage::Format_RGB32);
        // How many source pixels one output pixel spans each way, usually not a whole number: 97
        // columns shrunk to 31 give about 3.129.
        const double rx = double(full.width()) / size.width(), ry = double(full.height()) / size.height();
        for (int oy = 0; oy < size.height(); ++oy)
            for (int ox = 0; ox < size.width(); ++ox) {
                double sum[3] = {}, weight = 0;
                // From the first row the span touches to the last one it reaches into. The limit
                // at the picture's height guards against ceil() going one too far through
                // rounding.
                for (int y = int(oy * ry); y < std::min(full.height(), int(std::ceil((oy + 1) * ry))); ++y) {
                    const double wy = std::min(y + 1.0, (oy + 1) * ry) - std::max(double(y), oy * ry);
                    for (int x = int(ox * rx); x < std::min(full.width(), int(std::ceil((ox + 1) * rx))); ++x) {
                        // The part of this source pixel inside the span. With 97 columns to 31,
                        // output column 1 spans 3.129 to 6.258: column 3 weighs 0.871, columns 4
                        // and 5 weigh 1 each, and column 6 weighs 0.258.
                        const double wgt = wy * (std::min(x + 1.0, (ox + 1) * rx) - std::max(double(x), ox * rx));
                        const QRgb px = full.pixel(x, y);
                        sum[0] += wgt * qRed(px);
                        sum[1] += wgt * qGreen(px);
                        sum[2] += wgt * qBlue(px);
                        weight += wgt;
                    }
                }
                // Divided by the weight really gathered rather than by rx * ry, so the average
                // holds even where a span was cut at the edge.
                out.setPixel(ox, oy, qRgb(qRound(sum[0] / weight), qRound(sum[1] / weight), qRound(sum[2] / weight)));
            }
        return out;
    }

    // The mean and the largest difference of any channel between two pictures of one size.
    static std::pair<double, int> difference(const QImage &got, const QImage &want)
    {
        double total = 0;
        int worst = 0;
        for (int row = 0; row < got.height(); ++row)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, row), b = want.pixel(x, row);
                // A pixel counts by its worst channel, so an error in one colour isn't thinned out
                // by the two that match. Both pictures must have the same size.
                const int d = std::max(
                    {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                total += d;
                worst = std::max(worst, d);
            }
        return {total / (got.width() * got.height()), worst};
    }

    // A shrunk conversion looks like the full one shrunk: a picture with detail in both planes
    // (a left-to-right ramp, stripes, chroma ramps across and down) against the full-size
    // conversion shrunk by area, mirrored the same way.
    void scaledConversion_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("mirror");
        QTest::newRow("720p to a quarter") << QSize(1280, 720) << QSize(320, 180) << false;
        QTest::newRow("720p to a quarter, mirrored") << QSize(1280, 720) << QSize(320, 180) << true;
        // 1280 / 213 is a little over 6 while 720 / 120 is exactly 6, so the two directions step
        // differently.
        QTest::newRow("720p to an uneven tile") << QSize(1280, 720) << QSize(213, 120) << true;
        // The ratio is barely above one, where most output pixels have a single source pixel to
        // take.
        QTest::newRow("a pixel less") << QSize(640, 360) << QSize(639, 359) << false;
        QTest::newRow("same size, mirrored") << QSize(640, 360) << QSize(640, 360) << true;
        // 97 columns have only 48 chroma pairs here, so the last column has none of its own, and
        // 55 rows need 28 chroma rows.
        QTest::newRow("odd frame") << QSize(97, 55) << QSize(31, 17) << true;
    }
    void scaledConversion()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, shown);
        QFETCH(bool, mirror);
        const int w = frame.width(), h = frame.height();
        // Code that steps by the width instead of the stride would slide a few bytes further on
        // each row and miss the reference clearly.
        const int yStride = w + 5, uvStride = 2 * (w / 2) + 6; // strides wider than the rows
        std::vector<uint8_t> luma(size_t(yStride) * size_t(h)), chroma(size_t(uvStride) * size_t((h + 1) / 2));
        // Blocks of 40 pixels form diagonal stripes: one in three is dark, rising from 30 towards
        // 90, and the others are light, rising from 120 towards 230. At the top of a 1280-wide
        // frame, x = 0 gives 30 and x = 40 gives 123.
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x)
                luma[size_t(row) * size_t(yStride) + size_t(x)] =
                    uint8_t((x / 40 + row / 40) % 3 == 0 ? 30 + 60 * x / w : 120 + 110 * x / w);
        // U grows down the picture and V falls across it, so swapped, shifted or unmirrored chroma
        // changes the colours.
        for (int row = 0; row < (h + 1) / 2; ++row)
            for (int k = 0; k < w / 2; ++k) {
                chroma[size_t(row) * size_t(uvStride) + size_t(2 * k)] = uint8_t(60 + 140 * row / ((h + 1) / 2));
                chroma[size_t(row) * size_t(uvStride) + size_t(2 * k + 1)] =
                    uint8_t(200 - 120 * k / std::max(1, w / 2));
            }
        QImage full(frame, QImage::Format_RGB32);
        MtNv12::toBgrx(luma.data(), yStride, chroma.data(), uvStride, w, h, full.bits(), int(full.bytesPerLine()));
        QImage want = areaShrunk(full, shown);
        // Turned left for right only. The reference is mirrored after shrinking, so the
        // converter's own mirroring is not used to judge itself.
        if (mirror)
            want = want.mirrored(true, false);
        QImage got(shown, QImage::Format_RGB32);
        // A strong colour beforehand, so pixels the conversion fails to write stand out in the
        // comparison.
        got.fill(Qt::magenta);
        MtNv12::toBgrxScaled(luma.data(), yStride, chroma.data(), uvStride, w, h, got.bits(), int(got.bytesPerLine()),
                             shown.width(), shown.height(), mirror);
        const auto [mean, worst] = difference(got, want);
        // Whole-pixel blocks against fractional ones differ at the stripes' sharp edges, most where
        // the blocks are few pixels wide; a picture turned the wrong way, shifted or with its chroma
        // misplaced differs by far more.
        QVERIFY2(mean <= 8 && worst <= 96, qPrintable(QStringLiteral("mean %1, worst %2").arg(mean).arg(worst)));
    }

    // The sink converts an NV12 frame shown at half its size or less at the size its view shows
    // it, fitted inside the box or covering it; larger, and a BGRA frame, as it came.
    void sinkShrinksToTheBox_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("onCpu");
        QTest::addColumn<QSize>("picture");
        const int nv12 = int(tandro::room::PixelFormat::Nv12), bgra = int(tandro::room::PixelFormat::Bgra);
        // The width limits the fit: 1280 to 320 is a quarter, and 720 becomes 180.
        QTest::newRow("fits a square") << nv12 << QSize(1280, 720) << QSize(320, 320) << false << false
                                       << QSize(320, 180);
        // The height must reach 320, so the width is 1280 * 320 / 720 = 568.9, rounded to 569. Off
        // the CPU path the picture covers the box and isn't cut to it.
        QTest::newRow("fills a square") << nv12 << QSize(1280, 720) << QSize(320, 320) << true << false
                                        << QSize(569, 320);
        // Covering the width of 640 means exactly half size, which still counts as small enough to
        // shrink; the height is then 360, well beyond the box.
        QTest::newRow("fills a wide strip")
            << nv12 << QSize(1280, 720) << QSize(640, 90) << true << false << QSize(640, 360);
        // At 0.75 of its size the frame is above the half, so it is converted whole.
        QTest::newRow("three quarters: whole")
            << nv12 << QSize(1280, 720) << QSize(960, 540) << false << false << QSize(1280, 720);
        // A frame is never enlarged by the sink: the larger box leaves it at 640 x 360.
        QTest::newRow("box larger than the frame")
            << nv12 << QSize(640, 360) << QSize(1920, 1080) << true << false << QSize(640, 360);
        // Until the view has given its size, the frame comes at full size.
        QTest::newRow("no box yet") << nv12 << QSize(640, 360) << QSize() << true << false << QSize(640, 360);
        // A fit into one pixel would leave less than a pixel of height; 2 x 2 is the least the
        // sink makes.
        QTest::newRow("a sliver") << nv12 << QSize(640, 360) << QSize(1, 1) << false << false << QSize(2, 2);
        QTest::newRow("BGRA as it came") << bgra << QSize(640, 360) << QSize(160, 90) << false << false
                                         << QSize(640, 360);
        // The same frame and box as the earlier three quarters row. Drawing on the CPU lifts the
        // limit of a half, so this one is shrunk to the box.
        QTest::newRow("three quarters, drawn on the CPU")
            << nv12 << QSize(1280, 720) << QSize(960, 540) << false << true << QSize(960, 540);
        // Covering 1200 x 400 would need 1200 x 675. On this path the surplus is cut away and the
        // picture has the box's own size.
        QTest::newRow("fills a wide strip, drawn on the CPU")
            << nv12 << QSize(1280, 720) << QSize(1200, 400) << true << true << QSize(1200, 400);
        // The least size of 2 x 2 wins over the box here too.
        QTest::newRow("a sliver filled, drawn on the CPU")
            << nv12 << QSize(640, 360) << QSize(1, 1) << true << true << QSize(2, 2);
        QTest::newRow("a few pixels larger, drawn on the CPU")
            << nv12 << QSize(320, 180) << QSize(318, 178) << true << true << QSize(318, 178);
        // Drawing on the CPU doesn't enlarge either.
        QTest::newRow("box larger, drawn on the CPU")
            << nv12 << QSize(640, 360) << QSize(1920, 1080) << false << true << QSize(640, 360);
        // BGRA is handed on whole in both modes, even at exactly half size.
        QTest::newRow("BGRA drawn on the CPU")
            << bgra << QSize(640, 360) << QSize(320, 180) << false << true << QSize(640, 360);
    }
    // Drawn on the CPU, a frame that fills its box comes cut to the box's shape and size: the
    // middle of the frame, as the full conversion cropped and shrunk would show it, mirrored the
    // same way. Ramps across and down in both planes, so a cut in the wrong place or with its
    // chroma misplaced differs by far more than resampling does.
    void sinkCutsToTheBox_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("mirror");
        // The shapes differ slightly: 320 / (318 / 178) is 179.1, so 179 of the 180 rows are used.
        QTest::newRow("a layer two pixels larger") << QSize(320, 180) << QSize(318, 178) << false;
        QTest::newRow("a layer two pixels larger, mirrored") << QSize(320, 180) << QSize(318, 178) << true;
        // The box is three times as wide as high, so 427 of the 720 rows remain, starting at row
        // 146.
        QTest::newRow("a wide strip of 720p") << QSize(1280, 720) << QSize(1200, 400) << false;
        QTest::newRow("a square of 360p, mirrored") << QSize(640, 360) << QSize(200, 200) << true;
        // The shape of 0.3 keeps 108 of the 640 columns, starting at column 266.
        QTest::newRow("a tall box") << QSize(640, 360) << QSize(90, 300) << false;
    }
    void sinkCutsToTheBox()
    {
        using namespace tandro::room;
        QFETCH(QSize, frame);
        QFETCH(QSize, box);
        QFETCH(bool, mirror);
        const int w = frame.width(), h = frame.height();
        auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, w, h);
        // Luma rises across from 20 to just under 220. With no sharp edges in the picture, the
        // limits at the end can be much tighter than in scaledConversion().
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x)
                buffer->mutablePlane(0)[row * buffer->stride(0) + x] = uint8_t(20 + 200 * x / w);
        // U rises down the frame and V falls across it, so a cut misplaced in either direction
        // shows in the colour.
        for (int row = 0; row < buffer->planeHeight(1); ++row)
            for (int k = 0; k < w / 2; ++k) {
                buffer->mutablePlane(1)[row * buffer->stride(1) + 2 * k] = uint8_t(40 + 180 * row / buffer->planeHeight(1));
                buffer->mutablePlane(1)[row * buffer->stride(1) + 2 * k + 1] = uint8_t(200 - 160 * k / (w / 2));
            }
        QImage full(frame, QImage::Format_RGB32);
        MtNv12::toBgrx(buffer->plane(0), buffer->stride(0), buffer->plane(1), buffer->stride(1), w, h, full.bits(),
                       int(full.bytesPerLine()));
        // The box's shape out of the frame's middle.
        const double boxAspect = double(box.width()) / box.height();
        // A frame wider than the box's shape keeps its full height and loses its sides; otherwise
        // it keeps its full width and loses top and bottom.
        const QSize crop = double(w) / h > boxAspect ? QSize(int(std::lround(h * boxAspect)), h)
                                                     : QSize(w, int(std::lround(w / boxAspect)));
        // Cut first, then shrunk by area, so the reference has exactly the box's size and can be
        // compared pixel by pixel.
        QImage want = areaShrunk(full.copy(QRect(QPoint((w - crop.width()) / 2, (h - crop.height()) / 2), crop)), box);
        if (mirror)
            want = want.mirrored(true, false);

        MtFrameSink sink([] {});
        sink.setMirror(mirror);
        // Box, filling and drawing on the CPU: the three together lead to the cut.
        sink.setShown(box, true, true);
        sink.renderFrame(VideoFrame{buffer, 0, VideoRotation::R0});
        quint64 seen = 0;
        QImage got;
        QSize from, shows;
        QVERIFY(sink.takeNewer(seen, got, &from, &shows));
        QCOMPARE(got.size(), box);
        // The size reported as the origin is the whole frame's, not that of the part cut from it.
        QCOMPARE(from, frame);
        // What it shows has the box's shape, so the view draws it whole.
        QVERIFY2(std::abs(double(shows.width()) / shows.height() - boxAspect) < 0.01,
                 qPrintable(QStringLiteral("%1x%2").arg(shows.width()).arg(shows.height())));
        const auto [mean, worst] = difference(got, want);
        QVERIFY2(mean <= 3 && worst <= 12, qPrintable(QStringLiteral("mean %1, worst %2").arg(mean).arg(worst)));
    }

    void sinkShrinksToTheBox()
    {
        using namespace tandro::room;
        QFETCH(int, format);
        QFETCH(QSize, frame);
        QFETCH(QSize, box);
        QFETCH(bool, fill);
        QFETCH(bool, onCpu);
        QFETCH(QSize, picture);
        auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat(format), frame.width(), frame.height());
        // All planes are set to 128. In NV12 that is studio grey, (128 - 16) * 255 / 219, about
        // 130; in BGRA it stays 128. The limit of 4 around 130 accepts both.
        for (int i = 0; i < buffer->planeCount(); ++i)
            std::fill_n(buffer->mutablePlane(i), size_t(buffer->stride(i)) * size_t(buffer->planeHeight(i)),
                        uint8_t(128));
        MtFrameSink sink([] {});
        sink.setShown(box, fill, onCpu);
        sink.renderFrame(VideoFrame{buffer, 0, VideoRotation::R0});
        quint64 seen = 0;
        QImage got;
        QSize from;
        QVERIFY(sink.takeNewer(seen, got, &from));
        // The last pixel in the far corner is read below, so a conversion that stops short of the
        // right or bottom edge shows as well.
        QCOMPARE(got.size(), picture);
        QCOMPARE(from, frame);
        // Grey stays grey at any size.
        QVERIFY2(std::abs(qGray(got.pixel(got.width() - 1, got.height() - 1)) - 130) <= 4,
                 qPrintable(QString::number(qGray(got.pixel(got.width() - 1, got.height() - 1)))));
    }
};

TANDRO_TEST_MAIN(TestStageText)
#include "tst_stage_text.moc"
