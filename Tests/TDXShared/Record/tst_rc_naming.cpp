/*
 * Runs the functions of the C naming interface on fixed inputs and compares text, counts and
 * return codes. Tests of functions that write text mostly share one path: a data slot supplies
 * rows, the test turns them into UTF-8, and call() lends the function a buffer and turns the
 * reported bytes back into a QString. Such functions return the byte count without the NUL, or -1
 * when the buffer can't take the text, a contract that buffers() pins down. gate() alone carries
 * state from call to call, in objects it creates and frees itself.
 */
#include "tdx_rc_core.h"

#include <QTest>

#include <vector>

// The naming core through its C interface: folder names, counters, parsing, video names, the
// description text, root lists, path sameness, initials, the level and the speaker gate.

namespace {

// Gives fn a buffer of size bytes and reads back as many bytes as it reports, not up to a NUL. The
// 'x' fill keeps stale zeros from passing for written output. A negative result becomes a null
// QString, which compares equal to an empty one, so a test that must tell the two apart passes rc.
template <typename F> QString call(F &&fn, size_t size = 1024, int *rc = nullptr)
{
    std::vector<char> buf(size, 'x');
    const int n = fn(buf.data(), buf.size());
    if (rc)
        *rc = n;
    return n < 0 ? QString() : QString::fromUtf8(buf.data(), n);
}

} // namespace

class TstRcNaming : public QObject
{
    Q_OBJECT

private slots:
    void folderName_data()
    {
        QTest::addColumn<QByteArray>("topic");
        QTest::addColumn<QString>("expected");
        // This prefix is 20 characters long; with a topic of at most 100 that makes the 120
        // checked at the end of folderName().
        const QString d = QStringLiteral("2024-03-05 09.07.02 ");
        // The colon, slash and question mark vanish, the two spaces left around the slash become
        // one, and the outer spaces and trailing dots go.
        QTest::newRow("cleaned") << QByteArray("  Math: Unit 3 / Review?.. ") << d + "Math Unit 3 Review";
        QTest::newRow("empty") << QByteArray() << d + "Tandro Meeting";
        QTest::newRow("spaces") << QByteArray("   ") << d + "Tandro Meeting";
        QTest::newRow("controls") << QByteArray("\t\n\r") << d + "Tandro Meeting";
        QTest::newRow("forbidden") << QByteArray("\"*/:<>?\\|") << d + "Tandro Meeting";
        QTest::newRow("tab joins") << QByteArray("A\tB") << d + "AB";
        QTest::newRow("break joins") << QByteArray("A\nB") << d + "AB";
        QTest::newRow("long") << QByteArray(150, 'a') << d + QString(100, 'a');
        // The first 100 characters end in a space, which is trimmed after the cut, so 99 remain.
        // The next row does the same with two dots.
        QTest::newRow("cut at space") << QByteArray(99, 'a') + " b" << d + QString(99, 'a');
        QTest::newRow("cut at dots") << QByteArray(98, 'a') + "..b" << d + QString(98, 'a');
        QTest::newRow("bad utf8") << QByteArray("A\xff") << d + QStringLiteral("A\uFFFD");
        QTest::newRow("keeps non-ascii") << QByteArray("Zoë\x7f") << d + QStringLiteral("Zoë\x7f");
        QTest::newRow("leading dot stays") << QByteArray(".hidden") << d + ".hidden";
    }
    void folderName()
    {
        QFETCH(QByteArray, topic);
        QFETCH(QString, expected);
        const char *t = topic.isNull() ? nullptr : topic.constData();
        QCOMPARE(call([&](char *o, size_t s) { return tdx_rc_meeting_folder_name(2024, 3, 5, 9, 7, 2, t, o, s); }),
                 expected);
        QVERIFY(expected.toUcs4().size() <= 120);
    }

    void counter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << "Math" << 1 << "Math";
        QTest::newRow("zero") << "Math" << 0 << "Math";
        QTest::newRow("negative") << "Math" << -3 << "Math";
        QTest::newRow("two") << "Math" << 2 << "Math (2)";
        // The suffix must fit inside the 120 characters, so the name gives way: 120 - 4 = 116
        // letters before " (2)", and 114 before the six characters of " (999)".
        QTest::newRow("cut to fit") << QString(120, 'a') << 2 << QString(116, 'a') + " (2)";
        // 115 letters and two spaces cut to 116 leave one trailing space. It is trimmed, or two
        // spaces would stand before the bracket.
        QTest::newRow("cut trims") << QString(115, 'a') + "  bbb" << 2 << QString(115, 'a') + " (2)";
        QTest::newRow("999") << QString(120, 'a') << 999 << QString(114, 'a') + " (999)";
    }
    void counter()
    {
        QFETCH(QString, name);
        QFETCH(int, n);
        QFETCH(QString, expected);
        const QByteArray u = name.toUtf8();
        QCOMPARE(call([&](char *o, size_t s) { return tdx_rc_with_counter(u.constData(), n, o, s); }), expected);
    }

    // A folder's name as the core reads and writes it back: a byte sequence that is not UTF-8,
    // such as a character written with more bytes than it needs, is one replacement character,
    // never the character it imitates (a real NUL would cut the name short, a slash would
    // split it).
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("Math") << "Math";
        QTest::newRow("two bytes") << QByteArray("Zo\xc3\xab") << QStringLiteral("Zo\u00eb");
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80!") << QString::fromUcs4(U"\U0001F600!");
        // The literal is split because a hex escape takes in every hex digit that follows, and B
        // is one. C0 80 spells U+0000 in two bytes though it needs one.
        QTest::newRow("NUL in two bytes") << QByteArray("A\xc0\x80"
                                                        "B")
                                          << QStringLiteral("A\uFFFDB");
        QTest::newRow("slash in two bytes") << QByteArray("A\xc0\xaf"
                                                          "B")
                                            << QStringLiteral("A\uFFFDB");
        QTest::newRow("slash in three bytes") << QByteArray("A\xe0\x80\xaf"
                                                            "B")
                                              << QStringLiteral("A\uFFFDB");
        QTest::newRow("slash in four bytes") << QByteArray("A\xf0\x80\x80\xaf"
                                                           "B")
                                             << QStringLiteral("A\uFFFDB");
        // F0 8F BF BF spells U+FFFF, which fits in three bytes, so the four-byte form is refused.
        QTest::newRow("a three-byte one in four") << QByteArray("A\xf0\x8f\xbf\xbf"
                                                                "B")
                                                  << QStringLiteral("A\uFFFDB");
        // F4 90 80 80 would be U+110000, one past the last code point, U+10FFFF.
        QTest::newRow("past the last") << QByteArray("A\xf4\x90\x80\x80"
                                                     "B")
                                       << QStringLiteral("A\uFFFDB");
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        int rc = 0;
        // A counter of 1 leaves the name as it is, so the output shows decoding and encoding
        // alone.
        const QString got =
            call([&](char *o, size_t s) { return tdx_rc_with_counter(bytes.constData(), 1, o, s); }, 1024, &rc);
        QCOMPARE(got, expected);
        // The count is in output bytes: A, U+FFFD and B make 1 + 3 + 1 = 5, whether the bad
        // sequence had two bytes or four.
        QCOMPARE(rc, int(expected.toUtf8().size()));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ok");
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<QString>("topic");
        QTest::newRow("counter kept") << "2024-03-05 09.07.02 Math (2)" << 1 << QList<int>{2024, 3, 5, 9, 7, 2}
                                      << "Math (2)";
        QTest::newRow("no topic") << "2024-03-05 09.07.02" << 1 << QList<int>{2024, 3, 5, 9, 7, 2} << "";
        QTest::newRow("one space") << "2024-03-05 09.07.02 " << 1 << QList<int>{2024, 3, 5, 9, 7, 2} << "";
        // After the 19 characters of date and time, the name must end or go on with a space.
        QTest::newRow("glued letter") << "2024-03-05 09.07.02A" << 0 << QList<int>{} << "";
        QTest::newRow("month 13") << "2024-13-05 09.07.02 A" << 0 << QList<int>{} << "";
        // Each field is checked against its own range, with 60 allowed for seconds, and not
        // against the calendar: 31 February passes while month 13 fails.
        QTest::newRow("leap second") << "2024-02-31 23.59.60 A" << 1 << QList<int>{2024, 2, 31, 23, 59, 60} << "A";
        QTest::newRow("short") << "2024-03-05" << 0 << QList<int>{} << "";
        QTest::newRow("wrong separator") << "2024-03-05 09:07:02 A" << 0 << QList<int>{} << "";
    }
    void parse()
    {
        QFETCH(QString, name);
        QFETCH(int, ok);
        QFETCH(QList<int>, parts);
        QFETCH(QString, topic);
        const QByteArray u = name.toUtf8();
        int32_t v[6] = {};
        char t[256];
        QCOMPARE(tdx_rc_parse_folder_name(u.constData(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], t, sizeof t), ok);
        if (ok) {
            QCOMPARE(QList<int>(v, v + 6), parts);
            QCOMPARE(QString::fromUtf8(t), topic);
        }
        // Every output is optional: with null pointers and a size of 0 the call just tells whether
        // the name parses, with the same answer.
        QCOMPARE(
            tdx_rc_parse_folder_name(u.constData(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
            ok);
    }

    void videoNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("upper") << "VIDEO12.MP4" << 12;
        QTest::newRow("zeros") << "video007.mp4" << 7;
        QTest::newRow("six digits") << "video999999.mp4" << 999999;
        QTest::newRow("zero") << "video0.mp4" << 0;
        QTest::newRow("no digits") << "video.mp4" << 0;
        QTest::newRow("space") << "video 1.mp4" << 0;
        // Six digits are the limit, so 999999 is the largest number; a longer run gives 0 rather
        // than a cut number.
        QTest::newRow("seven digits") << "video1234567.mp4" << 0;
        QTest::newRow("tmp") << "video12.mp4.tmp" << 0;
        QTest::newRow("audio") << "audio_only.m4a" << 0;
    }
    void videoNumber()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(tdx_rc_video_number(name.toUtf8().constData()), number);
    }

    void videoName()
    {
        QCOMPARE(call([](char *o, size_t s) { return tdx_rc_video_name(42, o, s); }), QStringLiteral("video42.mp4"));
    }

    void infoText_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("empty") << ""
                               << ""
                               << "Topic: -"
                               << "Meeting ID: -";
        // A line break turns into a space here, whereas folder names drop it, so the topic stays
        // on one line. Its colon is kept, and the spaces around the ID are trimmed.
        QTest::newRow("break") << "Math\nUnit: 3"
                               << " 123 "
                               << "Topic: Math Unit: 3"
                               << "Meeting ID: 123";
    }
    void infoText()
    {
        QFETCH(QString, topic);
        QFETCH(QString, id);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QByteArray t = topic.toUtf8(), i = id.toUtf8();
        const QString text = call([&](char *o, size_t s) {
            return tdx_rc_info_text(t.constData(), i.constData(), 2024, 3, 5, 9, 7, 2, o, s);
        });
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Four lines, each closed by CRLF, split into five parts, the last one empty.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], first);
        QCOMPARE(lines[1], second);
        QCOMPARE(lines[2], QStringLiteral("Recording started: 2024-03-05 09:07:02 (this computer's time)"));
        QCOMPARE(lines[3], QStringLiteral("Recorded with: Tandro for Windows - Record on this computer"));
        QCOMPARE(lines[4], QString());
    }

    void addRoot_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");
        // The new root goes first, spelled as given, and the entry for the same folder is removed
        // although case and trailing slash differ. Blank entries go too.
        QTest::newRow("same folder goes") << "/Users/ann/a|/users/ann/b| |"
                                          << "/Users/ann/B/" << 12 << "/Users/ann/B/|/Users/ann/a";
        QTest::newRow("empty root") << "/a| |/b|"
                                    << "" << 12 << "/a|/b";
        // The bar separates entries, so a root holding one would read back as two folders; it is
        // refused and the list stays as it was.
        QTest::newRow("bar in root") << "/a|/b"
                                     << "/c|d" << 12 << "/a|/b";
        // The new root counts towards max, and entries drop off the end: /e and /a fill the two
        // places.
        QTest::newRow("max two") << "/a|/b|/c|/d"
                                 << "/e" << 2 << "/e|/a";
        QTest::newRow("empty list") << ""
                                    << "/e" << 12 << "/e";
    }
    void addRoot()
    {
        QFETCH(QString, list);
        QFETCH(QString, root);
        QFETCH(int, max);
        QFETCH(QString, expected);
        const QByteArray l = list.toUtf8(), r = root.toUtf8();
        QCOMPARE(call([&](char *o, size_t s) { return tdx_rc_add_root(l.constData(), r.constData(), max, o, s); }),
                 expected);
    }

    void samePath_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("same");
        QTest::newRow("case and slash") << "/Users/Ann/Documents/"
                                        << "/users/ann/documents" << 1;
        QTest::newRow("backslash") << "/a/b"
                                   << "\\a\\b\\\\" << 1;
        // Ignoring trailing slashes stops short of a lone one, so the root doesn't turn into an
        // empty path.
        QTest::newRow("root vs empty") << "/"
                                       << "" << 0;
        QTest::newRow("both empty") << ""
                                    << "" << 1;
        QTest::newRow("dots not resolved") << "/a/./b"
                                           << "/a/b" << 0;
        QTest::newRow("unicode case kept") << "/Ä"
                                           << "/ä" << 0;
    }
    void samePath()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, same);
        QCOMPARE(tdx_rc_same_path(a.toUtf8().constData(), b.toUtf8().constData()), same);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "ada lovelace"
                                   << "AL";
        QTest::newRow("remark") << "Ada (host)"
                                << "A";
        QTest::newRow("hyphen guest") << "ann-marie (guest)"
                                      << "A";
        // ü is taken whole, as one character, but not upper-cased, while the ASCII k is.
        QTest::newRow("non-ascii kept") << "ümit kaya"
                                        << "üK";
        QTest::newRow("zoe") << "zoë adams"
                             << "ZA";
        QTest::newRow("three words") << "a b c"
                                     << "AB";
        QTest::newRow("spaces") << "  "
                                << "?";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("tab joins") << "a\tb"
                                   << "A";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QByteArray u = name.toUtf8();
        QCOMPARE(call([&](char *o, size_t s) { return tdx_rc_initials(u.constData(), o, s); }), expected);
    }

    void buffers()
    {
        int rc = 0;
        char small[4] = {'x', 'x', 'x', 'x'};
        // video12.mp4 needs 12 bytes with its NUL. On failure the buffer becomes an empty string
        // rather than holding a cut name.
        QCOMPARE(tdx_rc_video_name(12, small, sizeof small), -1);
        QCOMPARE(small[0], '\0');
        QCOMPARE(tdx_rc_video_name(12, nullptr, 64), -1);
        char one = 'x';
        QCOMPARE(tdx_rc_video_name(12, &one, 0), -1);
        QCOMPARE(one, 'x');
        // Exactly the byte count plus the NUL fits.
        QCOMPARE(call([](char *o, size_t s) { return tdx_rc_video_name(12, o, s); }, 12, &rc),
                 QStringLiteral("video12.mp4"));
        QCOMPARE(rc, 11);
        call([](char *o, size_t s) { return tdx_rc_video_name(12, o, s); }, 11, &rc);
        QCOMPARE(rc, -1);
    }

    void dbfs_data()
    {
        QTest::addColumn<QList<float>>("pattern");
        QTest::addColumn<float>("level");
        QTest::newRow("silence") << QList<float>{0.f} << -100.f;
        // The level is 20 * log10 of the RMS value, so 0.1 gives -20.
        QTest::newRow("tenth") << QList<float>{0.1f} << -20.f;
        // Samples of 1 and -1 in turn have an RMS of 1, so 0 dB, although their plain average is
        // 0.
        QTest::newRow("full square") << QList<float>{1.f, -1.f} << 0.f;
        // 20 * log10(0.000001) is -120, raised to the floor of -100, which is also the answer for
        // null or empty input.
        QTest::newRow("below floor") << QList<float>{0.000001f} << -100.f;
    }
    void dbfs()
    {
        QFETCH(QList<float>, pattern);
        QFETCH(float, level);
        std::vector<float> s(480);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = pattern[int(i % pattern.size())];
        QVERIFY(qAbs(tdx_rc_dbfs(s.data(), int32_t(s.size())) - level) < 0.01f);
        QCOMPARE(tdx_rc_dbfs(nullptr, 10), -100.f);
        QCOMPARE(tdx_rc_dbfs(s.data(), 0), -100.f);
    }

    void gate()
    {
        QCOMPARE(tdx_rc_gate_update(nullptr, 1000, 1000, 0), 0);
        tdx_rc_gate *g = tdx_rc_gate_new();
        QVERIFY(g);
        // Voice from the first source alone must last 500 ms: the call at 1000 starts the wait,
        // 1490 still finds the gate closed and 1500 opens it. Time comes in as an argument, so the
        // test never has to sleep.
        for (int64_t now = 1000; now < 1500; now += 10)
            QCOMPARE(tdx_rc_gate_update(g, now, now, 0), 0);
        QCOMPARE(tdx_rc_gate_update(g, 1500, 1500, 0), 1);
        // Once open, far-only voice closes it after 800 ms, and both-fresh restarts the wait.
        QCOMPARE(tdx_rc_gate_update(g, 2000, 0, 2000), 1);
        QCOMPARE(tdx_rc_gate_update(g, 2500, 2500, 2500), 1);
        QCOMPARE(tdx_rc_gate_update(g, 2600, 0, 2600), 1);
        // The far-only wait starts anew at 2600, so this is 799 ms in and the next call reaches
        // 800. Counted from 2000, the gate would already be closed here.
        QCOMPARE(tdx_rc_gate_update(g, 3399, 0, 3399), 1);
        QCOMPARE(tdx_rc_gate_update(g, 3400, 0, 3400), 0);
        tdx_rc_gate_free(g);

        g = tdx_rc_gate_new();
        QCOMPARE(tdx_rc_gate_update(g, 1000, 1000, 0), 0);
        // Both sources at once cancel the wait begun at 1000; otherwise the call at 1600 would
        // open the gate. The wait starts again at 1600, so 2099 is 499 ms in and 2100 opens it.
        QCOMPARE(tdx_rc_gate_update(g, 1300, 1300, 1300), 0);
        QCOMPARE(tdx_rc_gate_update(g, 1600, 1600, 0), 0);
        QCOMPARE(tdx_rc_gate_update(g, 2099, 2099, 0), 0);
        QCOMPARE(tdx_rc_gate_update(g, 2100, 2100, 0), 1);
        tdx_rc_gate_free(g);

        g = tdx_rc_gate_new();
        for (int64_t now = 0; now < 5000; now += 100)
            QCOMPARE(tdx_rc_gate_update(g, now, 0, 0), 0);
        tdx_rc_gate_free(g);
        tdx_rc_gate_free(nullptr);
    }
};

QTEST_GUILESS_MAIN(TstRcNaming)
#include "tst_rc_naming.moc"
