/*
 * Feeds raw link texts through MeetingLink and compares what comes out, row by row. parse() either
 * yields a link with id, pwd, name and src or a reason in words, and the table pins both the
 * limits and which reason wins when a link could fail in several ways. cleanName() and
 * findInArgs() are tested on their own, since they tidy a display name and pick a link out of the
 * program's arguments. The last test takes parsed links on to describe() and joinFieldText(), then
 * reads the field text back with JoinInput to show that id and passcode survive the round trip.
 */
#include "MeetingLink.h"
#include "ShDeepLink.h"
#include "TestEnv.h"

#include <QTest>

// The link grammar: every accepted form, every rejection reason, and the two texts it makes.
class TestDeepLink : public QObject
{
    Q_OBJECT

private slots:
    // One table serves accepted and rejected links. For a rejected one the last four columns are
    // only placeholders, since parse() returns before it looks at them.
    void parse_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("src");

        // Stays empty: an accepted link has no reason, and parse() takes an empty why to mean that
        // a link must come back.
        const QString ok;
        // The reasons are compared word for word, so a change of wording in MeetingLink has to be
        // made here as well.
        const QString notToken = QStringLiteral("the pwd is not a token");
        const QString notId = QStringLiteral("the id is not a 10-digit Meeting ID");
        const QString badValue = QStringLiteral("bad %XX / UTF-8 in a value");

        // Dashes only group the digits and are gone from the result, while the dot and the capital
        // in the pwd are kept as written.
        QTest::newRow("join form, dashed id") << "tandro://join?id=123-456-7890&pwd=ab.C9" << ok << "1234567890"
                                              << "ab.C9"
                                              << ""
                                              << "";
        QTest::newRow("id with spaces") << "tandro:join?id=123%20456%207890" << ok << "1234567890"
                                        << ""
                                        << ""
                                        << "";
        // A plus in the id reads as a space, the way forms encode one, and then drops out like the
        // spaces above.
        QTest::newRow("id with plus between groups") << "tandro:join?id=123+456+7890" << ok << "1234567890"
                                                     << ""
                                                     << ""
                                                     << "";
        QTest::newRow("without //") << "tandro:join?id=1234567890" << ok << "1234567890"
                                    << ""
                                    << ""
                                    << "";
        // Scheme, action and keys match in any case, but the values keep theirs: XY, ANN and MAIL
        // come out in capitals.
        QTest::newRow("all capitals") << "TANDRO://JOIN?ID=1234567890&PWD=XY&NAME=ANN&SRC=MAIL" << ok << "1234567890"
                                      << "XY"
                                      << "ANN"
                                      << "MAIL";
        QTest::newRow("short form") << "tandro://j/1234567890" << ok << "1234567890"
                                    << ""
                                    << ""
                                    << "";
        // One slash after the id is allowed, and the query behind it is still read.
        QTest::newRow("short form, trailing slash") << "tandro://j/1234567890/?pwd=p" << ok << "1234567890"
                                                    << "p"
                                                    << ""
                                                    << "";
        // The id in the path decides. An id key in the query neither replaces it nor makes the
        // link fail.
        QTest::newRow("short form ignores the id key") << "tandro://j/1234567890?id=9999999999" << ok << "1234567890"
                                                       << ""
                                                       << ""
                                                       << "";
        // %2D is a dash, so the path id is decoded before its separators are taken out. The
        // capital J and the missing // are accepted together with it.
        QTest::newRow("short form, encoded dashes") << "tandro:J/123%2D456%2D7890" << ok << "1234567890"
                                                    << ""
                                                    << ""
                                                    << "";
        // A repeated id does not overwrite the first one, so text added at the end of a link
        // cannot change the meeting.
        QTest::newRow("first id counts") << "tandro://join?id=1234567890&id=1111111111" << ok << "1234567890"
                                         << ""
                                         << ""
                                         << "";
        // uname and name fill the same field; with Bo standing before Al, the result is Bo.
        QTest::newRow("uname fills the name") << "tandro://join?id=1234567890&uname=Bo&name=Al" << ok << "1234567890"
                                              << ""
                                              << "Bo"
                                              << "";
        // The query also holds an empty piece between the two & signs and a key without a value,
        // and neither of them is an error.
        QTest::newRow("unknown keys ignored") << "tandro://join?id=1234567890&lang=de&&x" << ok << "1234567890"
                                              << ""
                                              << ""
                                              << "";
        // The line end stands outside the quotes, so blanks have to come off before the quotes can
        // be seen as the outermost characters.
        QTest::newRow("quoted, CR LF after") << "\"tandro://join?id=1234567890\"\r\n"
                                             << ok << "1234567890"
                                             << ""
                                             << ""
                                             << "";
        QTest::newRow("leading tabs and spaces") << " \t tandro://j/1234567890" << ok << "1234567890"
                                                 << ""
                                                 << ""
                                                 << "";
        // Everything from the # on is cut before the query is looked for, so this pwd does not
        // count.
        QTest::newRow("fragment dropped") << "tandro://j/1234567890#pwd=x" << ok << "1234567890"
                                          << ""
                                          << ""
                                          << "";
        // 256 characters is the longest pwd accepted; the row with 257 further down is the other
        // side of the limit.
        QTest::newRow("pwd of 256") << "tandro://j/1234567890?pwd=" + QString(256, u'a') << ok << "1234567890"
                                    << QString(256, u'a') << ""
                                    << "";
        // The plus is written as %2B and must come out as a plus. The = inside the value belongs
        // to the pwd, so a pair is split at its first = only.
        QTest::newRow("pwd token marks") << "tandro://j/1234567890?pwd=a%2Bb-c.d/e=f_g~h" << ok << "1234567890"
                                         << "a+b-c.d/e=f_g~h"
                                         << ""
                                         << "";
        // Decoded, the value is a zero-width space, Ann, two spaces, Lee and a line feed. An
        // encoded control character is thus cleaned away in a name, while a raw one makes the link
        // fail, as a later row shows.
        QTest::newRow("name cleaned") << "tandro://j/1234567890?name=%E2%80%8BAnn%20%20Lee%0A" << ok << "1234567890"
                                      << ""
                                      << "Ann Lee"
                                      << "";
        // A long name is shortened and the link still works, unlike a long pwd, which rejects it:
        // a cut passcode would be a wrong one.
        QTest::newRow("long name cut to 64") << "tandro://j/1234567890?name=" + QString(70, u'x') << ok << "1234567890"
                                             << "" << QString(64, u'x') << "";
        // An unfit src is left out without a reason being given, because the meeting can be joined
        // without it.
        QTest::newRow("src of 17 dropped") << "tandro://j/1234567890?src=" + QString(17, u's') << ok << "1234567890"
                                           << ""
                                           << ""
                                           << "";
        QTest::newRow("src with a dot dropped") << "tandro://j/1234567890?src=a.b" << ok << "1234567890"
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("src kept") << "tandro://j/1234567890?src=cal_2-x" << ok << "1234567890"
                                  << ""
                                  << ""
                                  << "cal_2-x";
        QTest::newRow("link of 2048") << "tandro://j/1234567890?x=" + QString(2048 - 24, u'a') << ok << "1234567890"
                                      << ""
                                      << ""
                                      << "";

        QTest::newRow("empty") << ""
                               << "empty"
                               << ""
                               << ""
                               << ""
                               << "";
        // Blanks are stripped before the test for an empty link, so this gives the same reason as
        // no text at all.
        QTest::newRow("blank") << " \t\r\n"
                               << "empty"
                               << ""
                               << ""
                               << ""
                               << "";
        // Once the quotes are off nothing is left, which counts as empty and not as a foreign
        // scheme.
        QTest::newRow("two quotes") << "\"\""
                                    << "empty"
                                    << ""
                                    << ""
                                    << ""
                                    << "";
        // One character over the limit. The unknown key x would be ignored, so the length alone
        // rejects this link.
        QTest::newRow("link of 2049") << "tandro://j/1234567890?x=" + QString(2049 - 24, u'a') << "too long"
                                      << ""
                                      << ""
                                      << ""
                                      << "";
        // The web form of a meeting link is refused here, although joinFieldText() produces that
        // form for the Join window.
        QTest::newRow("web link") << "https://web.tandro.app/j/1234567890?pwd=x"
                                  << "not an tandro: link"
                                  << ""
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("other scheme") << "zoommtg://join?id=1234567890"
                                      << "not an tandro: link"
                                      << ""
                                      << ""
                                      << ""
                                      << "";
        // A zero stands in place of the o; the scheme must match letter for letter, apart from
        // case.
        QTest::newRow("scheme look-alike") << "tandr0://join?id=1234567890"
                                           << "not an tandro: link"
                                           << ""
                                           << ""
                                           << ""
                                           << "";
        // With nothing behind the slash this is not taken as a short form with a missing id, hence
        // the reason about the action.
        QTest::newRow("j/ alone") << "tandro://j/"
                                  << "unknown action (only join and j/<id>)"
                                  << ""
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("other action") << "tandro://start?id=1234567890"
                                      << "unknown action (only join and j/<id>)"
                                      << ""
                                      << ""
                                      << ""
                                      << "";
        // The two parts would make ten digits together, but a slash is not a separator like the
        // dash, so they are not joined.
        QTest::newRow("slash inside the short id") << "tandro://j/123/4567890"
                                                   << "bad /j/ path"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "";
        // The first part after j/ is empty and more follows, which is a bad path and not the
        // unknown action of a bare j/.
        QTest::newRow("double slash after j") << "tandro://j//1234567890"
                                              << "bad /j/ path"
                                              << ""
                                              << ""
                                              << ""
                                              << "";
        // A key that cannot be decoded is not passed over as an unknown one, since it might have
        // been meant as the id.
        QTest::newRow("bad escape in a key") << "tandro://join?i%ZZd=1234567890"
                                             << "bad %XX in a key"
                                             << ""
                                             << ""
                                             << ""
                                             << "";
        // Values are decoded before their key is judged, so a broken escape counts even under a
        // key that is otherwise ignored.
        QTest::newRow("bad escape in an ignored value") << "tandro://join?id=1234567890&lang=%G1" << badValue << ""
                                                        << ""
                                                        << ""
                                                        << "";
        QTest::newRow("percent at the end") << "tandro://join?id=1234567890&pwd=%" << badValue << ""
                                            << ""
                                            << ""
                                            << "";
        // An escape needs two hex digits; at the end of the text a single one must be reported
        // without reading past it.
        QTest::newRow("percent and one digit") << "tandro://join?id=1234567890&pwd=%4" << badValue << ""
                                               << ""
                                               << ""
                                               << "";
        // %FF is a well-formed escape, but the byte FF occurs nowhere in UTF-8, so the decoded
        // bytes are tested too.
        QTest::newRow("not UTF-8") << "tandro://join?id=1234567890&name=%FF" << badValue << ""
                                   << ""
                                   << ""
                                   << "";
        // This tab is raw and stands inside the link, where the stripping of outer blanks does not
        // reach it.
        QTest::newRow("control character") << "tandro://join?id=1234567890&name=a\tb" << badValue << ""
                                           << ""
                                           << ""
                                           << "";
        // The path id has a reason of its own, apart from those for keys and values in the query.
        QTest::newRow("bad escape in the short id") << "tandro://j/12345%6"
                                                    << "bad %XX in the /j/ id"
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "";
        QTest::newRow("no id") << "tandro://join?pwd=abc"
                               << "no id"
                               << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("no query") << "tandro://join"
                                  << "no id"
                                  << ""
                                  << ""
                                  << ""
                                  << "";
        // The fragment starts before the question mark, so the query goes with it and what remains
        // is a bare join.
        QTest::newRow("query after the fragment") << "tandro://join#?id=1234567890"
                                                  << "no id"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "";
        QTest::newRow("nine digits") << "tandro://join?id=123456789" << notId << ""
                                     << ""
                                     << ""
                                     << "";
        // The length is tested for the short form as well, and a number that is too long is not
        // cut to ten digits.
        QTest::newRow("eleven digits") << "tandro://j/12345678901" << notId << ""
                                       << ""
                                       << ""
                                       << "";
        QTest::newRow("letter in the id") << "tandro://j/12345a7890" << notId << ""
                                          << ""
                                          << ""
                                          << "";
        // Dashes and spaces may group the id, dots may not.
        QTest::newRow("dot in the id") << "tandro://join?id=123.456.7890" << notId << ""
                                       << ""
                                       << ""
                                       << "";
        // These full-width characters are digits to Unicode, and QChar::isDigit() would accept
        // them. The id takes only 0 to 9, so a general digit test would not do.
        QTest::newRow("wide digits") << QString::fromUtf8("tandro://join?id=１２３４５６７８９０") << notId << ""
                                     << ""
                                     << ""
                                     << "";
        // The key is there but has no value, so the reason is a bad id and not a missing one.
        QTest::newRow("empty id value") << "tandro://join?id" << notId << ""
                                        << ""
                                        << ""
                                        << "";
        // The escape itself is correct here: the decoded value is what fails, hence the token
        // reason and not the one for a bad value.
        QTest::newRow("pwd with a space") << "tandro://j/1234567890?pwd=a%20b" << notToken << ""
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("pwd of 257") << "tandro://j/1234567890?pwd=" + QString(257, u'a') << notToken << ""
                                    << ""
                                    << ""
                                    << "";
        // The bytes C3 A4 are valid UTF-8 for one letter, yet a letter outside ASCII does not
        // belong in a token.
        QTest::newRow("pwd with an umlaut") << "tandro://j/1234567890?pwd=%C3%A4" << notToken << ""
                                            << ""
                                            << ""
                                            << "";
    }

    void parse()
    {
        QFETCH(QString, raw);
        QFETCH(QString, why);
        const MeetingLink::Parsed parsed = MeetingLink::parse(raw);
        QCOMPARE(parsed.why, why);
        // A reason and a link exclude each other: exactly one of the two must be present.
        QCOMPARE(parsed.link.has_value(), why.isEmpty());
        // A rejected link leaves the optional empty, and the lines below dereference it.
        if (!parsed.link)
            return;
        QTEST(parsed.link->id.digits(), "id");
        QTEST(parsed.link->pwd, "pwd");
        QTEST(parsed.link->name, "name");
        QTEST(parsed.link->src, "src");
    }

    void cleanName_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("clean");

        QTest::newRow("plain") << "Ann Lee"
                               << "Ann Lee";
        // A no-break space and an ideographic space count as separators too; a run of mixed ones
        // becomes one plain space, and none stay at the ends.
        QTest::newRow("runs of separators") << QString::fromUtf8("  Ann \u00A0\u3000 Lee\t") << "Ann Lee";
        // Format characters are removed without leaving a gap, so the pieces of Ann close up.
        // Among them are marks that could turn the direction of the text around.
        QTest::newRow("format characters vanish") << QString::fromUtf8("A\u200Bn\u202En\uFEFF \u2066Lee") << "Ann Lee";
        // The hidden character must not split the run: two spaces with nothing visible between
        // them still become one.
        QTest::newRow("format character inside a gap") << QString::fromUtf8("Ann \u200B Lee") << "Ann Lee";
        // U+0085 is a control that acts as a separator, so it turns into a space where a format
        // character would vanish.
        QTest::newRow("C1 controls") << QString::fromUtf8("Ann\u0085Lee") << "Ann Lee";
        QTest::newRow("only separators") << " \n\t "
                                         << "";
        // 63 letters, a space, then one more: the cut leaves no trailing space.
        QTest::newRow("cut before a space") << QString(63, u'a') + QStringLiteral(" bcd") << QString(63, u'a');
        // An emoji is two UTF-16 units and is never split.
        QTest::newRow("cut between whole characters")
            << QString(63, u'a') + QString::fromUtf8("\U0001F600") << QString(63, u'a');
    }

    void cleanName()
    {
        QFETCH(QString, raw);
        QTEST(MeetingLink::cleanName(raw), "clean");
    }

    void findInArgs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("found"); // "-" for none

        QTest::newRow("none") << QStringList{"tandro", "--convert", "a.tdxrec"} << "-";
        // The first argument is the program's own path and is skipped even if it looks like a
        // link.
        QTest::newRow("program path is skipped") << QStringList{"tandro://j/1234567890"} << "-";
        // Neither id has ten digits, and still the first one is returned: the search goes by the
        // scheme and leaves the judgement to parse().
        QTest::newRow("first match") << QStringList{"tandro", "x", "tandro://j/1", "tandro://j/2"} << "tandro://j/1";
        // Blanks and a quote before the scheme are looked past when matching, but they stay in the
        // returned text, where parse() strips them.
        QTest::newRow("any case, kept as given")
            << QStringList{"tandro", " \t\"TanDro:join?id=1\""} << " \t\"TanDro:join?id=1\"";
        // The scheme with its colon takes 7 units, so 2057 letters fill up the 2064. That is still
        // over the 2048 parse() accepts, so a plain link cut here is refused as too long and not
        // used in part.
        QTest::newRow("cut to 2064") << QStringList{"tandro", "tandro:" + QString(3000, u'a')}
                                     << "tandro:" + QString(2057, u'a');
        // Marks that join one letter make one character of any length: the cut still keeps the
        // link within 2064 units (the hand-off's channel takes no more), never inside a character.
        QTest::newRow("a letter with thousands of marks")
            << QStringList{"tandro", "tandro:" + QString(2000, u'a') + u'e' + QString(3000, QChar(0x0301))}
            << "tandro:" + QString(2000, u'a');
        const QString smile = QString::fromUcs4(U"\U0001F600");
        QString smiles;
        // A smile takes two UTF-16 units, so 1500 of them make 3000, well past the cut.
        for (int i = 0; i < 1500; ++i)
            smiles += smile;
        // After the 7 units of the scheme 2057 are free, an odd number. The last unit would be
        // half a smile, so the text stops at 2056, which is 1028 whole ones.
        QTest::newRow("no pair split") << QStringList{"tandro", "tandro:" + smiles} << "tandro:" + smiles.left(2056);
    }

    void findInArgs()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, found);
        const std::optional<QString> link = MeetingLink::findInArgs(args);
        if (found == QLatin1String("-"))
            QVERIFY(!link);
        else
            QCOMPARE(link.value_or(QStringLiteral("<none>")), found);
    }

    void describeAndJoinField_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("describe");
        QTest::addColumn<QString>("joinField");

        // A passcode needs the web form to travel along in the single field. The expected text is
        // built from webBase(), so the row holds for another host too.
        QTest::newRow("passcode, no name")
            << "tandro://j/1234567890?pwd=s3cr.t"
            << "meeting 1234567890, pwd yes, name none" << ShDeepLink::webBase() + "/j/1234567890?pwd=s3cr.t";
        // Without a passcode the bare digits are enough. The name is not part of the field text.
        QTest::newRow("name and source") << "tandro://j/1234567890?name=Ann&src=mail"
                                         << "meeting 1234567890, pwd none, name yes, src mail"
                                         << "1234567890";
        // The passcode itself contains pc=. Reading the field back must give apc=9 whole, and not
        // the 9 behind the inner pc=.
        QTest::newRow("passcode holding pc=") << "tandro:j/1234567890?pwd=apc=9"
                                              << "meeting 1234567890, pwd yes, name none"
                                              << ShDeepLink::webBase() + "/j/1234567890?pwd=apc=9";
    }

    void describeAndJoinField()
    {
        QFETCH(QString, raw);
        const MeetingLink::Parsed parsed = MeetingLink::parse(raw);
        // Stops a row whose link does not parse, before the optional is dereferenced below.
        QVERIFY(parsed.link);
        QTEST(parsed.link->describe(), "describe");
        QTEST(ShDeepLink::joinFieldText(*parsed.link), "joinField");
        // The description says only whether there is a passcode, never which one, so that it can
        // be written to a log.
        QVERIFY(!parsed.link->describe().contains(QLatin1String("s3cr")));
        QVERIFY(ShDeepLink::webBase().startsWith(QLatin1String("https://")));
        // The Join window reads its field back to the link's meeting and passcode.
        const JoinInput field = JoinInput::read(ShDeepLink::joinFieldText(*parsed.link));
        // For a field of bare digits the passcode read back has to be empty, as it is in the link.
        QCOMPARE(field.id.digits(), parsed.link->id.digits());
        QCOMPARE(field.pc, parsed.link->pwd);
    }
};

TANDRO_TEST_MAIN_CORE(TestDeepLink)
#include "tst_deep_link.moc"
