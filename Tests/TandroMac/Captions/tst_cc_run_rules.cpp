/*
 * Feeds CcRunRules literal sample counts, confidences, language codes and poll times, and compares
 * its decisions with tables. A slot that uses QFETCH runs once per row of the _data slot of the
 * same name, and each fetched name and type has to match a column there. The backlog, language and
 * silence slots build a new rules object per row and play a whole sequence into it, as those
 * answers depend on earlier calls. The other slots call static functions whose answer depends on
 * the arguments alone.
 */
#include "CcRunRules.h"
#include "TestEnv.h"

#include <QTest>

#include <utility>

// What an on-device captions run decides per phrase and per poll, with the backlog, the engine's
// answers and the clock given as inputs.

class TstCcRunRules : public QObject
{
    Q_OBJECT

private slots:
    // Waiting audio is counted here at 48000 samples a second: 8 s is 384000 and 9 s is 432000.
    // The phraseLine rows count 16000 a second, so figures can't be moved from one table to the
    // other.
    void backlog_data()
    {
        QTest::addColumn<QList<qint64>>("waiting");
        QTest::addColumn<QString>("outcomes"); // T transcribed, S skipped, X run stopped
        QTest::newRow("8 s waiting is still transcribed") << QList<qint64>{384000} << "T";
        QTest::newRow("one sample more is skipped") << QList<qint64>{384001} << "S";
        QTest::newRow("9 s behind, three times in a row, stops") << QList<qint64>{432000, 432000, 432000} << "SSX";
        // Traced: two skips, then 1000 samples are transcribed and the count returns to zero, so
        // the next two are skips again and the third of them stops. Without the restart the fourth
        // entry would already be X.
        QTest::newRow("a transcribed phrase between skips starts the count again")
            << QList<qint64>{432000, 432000, 1000, 432000, 432000, 432000} << "SSTSSX";
    }

    void backlog()
    {
        QFETCH(QList<qint64>, waiting);
        QFETCH(QString, outcomes);
        CcRunRules rules;
        QString got;
        for (qint64 w : waiting) {
            switch (rules.atPhraseEnd(w)) {
            case CcRunRules::Backlog::Transcribe:
                got += u'T';
                // The verdict alone does not finish a phrase; the caller reports it with
                // transcribed(), and the last row relies on the skip count starting again after
                // this pair of calls.
                rules.transcribed();
                break;
            case CcRunRules::Backlog::Skip:
                got += u'S';
                break;
            case CcRunRules::Backlog::Stop:
                got += u'X';
                break;
            }
        }
        QCOMPARE(got, outcomes);
    }

    void shown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("confidence");
        QTest::addColumn<bool>("shown");
        // The limit is inclusive: 0.3 is shown and 0.29 is not. The f suffix is needed, as Qt Test
        // wants the value's type to equal the column's.
        QTest::newRow("confident enough") << "Hello." << 0.3f << true;
        QTest::newRow("the model was guessing") << "Hello." << 0.29f << false;
        QTest::newRow("no words") << "" << 0.9f << false;
    }

    void shown()
    {
        QFETCH(QString, text);
        QFETCH(float, confidence);
        QFETCH(bool, shown);
        QCOMPARE(CcRunRules::shown(text, confidence), shown);
    }

    // Lengths are cut, not rounded: 24000 samples at 16000 a second give 15 tenths, and 15999 give
    // 9. The percentage is cut too, so 0.875 prints as 87%.
    void phraseLine_data()
    {
        QTest::addColumn<qint64>("samples");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("confidence");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("line");
        QTest::newRow("shown") << qint64(24000) << "Hello." << 0.875f << 412
                               << "local captions: phrase of 15 tenths of a second -> 6 bytes of text, confidence 87%, "
                                  "412 ms";
        // The u-umlaut and the sharp s take two UTF-8 bytes each, so five characters count as 7
        // bytes.
        QTest::newRow("bytes, not characters") << qint64(15999) << QStringLiteral("Grüße") << 0.5f << 3
                                               << "local captions: phrase of 9 tenths of a second -> 7 bytes of text, "
                                                  "confidence 50%, 3 ms";
        // Confidence 0 is below the limit as well, yet the note says there were no words: empty
        // text takes precedence over guessing.
        QTest::newRow("empty") << qint64(16000) << "" << 0.0f << 80
                               << "local captions: phrase of 10 tenths of a second -> 0 bytes of text, confidence 0%, "
                                  "80 ms (no words)";
        QTest::newRow("guessing") << qint64(32000) << "Hm" << 0.25f << 90
                                  << "local captions: phrase of 20 tenths of a second -> 2 bytes of text, confidence "
                                     "25%, 90 ms (not shown: the model was guessing)";
    }

    void logged_data()
    {
        // Counts the phrases before this one, so 11 is the twelfth and the last of the opening
        // run.
        QTest::addColumn<int>("seen");
        QTest::addColumn<bool>("logged");
        // The first twelve of the process, then every tenth.
        const std::initializer_list<std::pair<int, bool>> phrases{{0, true},  {11, true},  {12, false}, {19, false},
                                                                  {20, true}, {25, false}, {30, true}};
        for (const auto &[seen, logged] : phrases)
            QTest::addRow("phrase %d", seen) << seen << logged;
    }

    void logged()
    {
        QFETCH(int, seen);
        QFETCH(bool, logged);
        QCOMPARE(CcRunRules::logged(seen), logged);
    }

    void language_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("results"); // what each phrase came back as, "code:confidence"
        // An empty entry means the phrase ran with no language given, which leaves detection to
        // the engine.
        QTest::addColumn<QStringList>("used");    // the language each phrase ran with
        // Phrase 1 detects de, phrases 2 to 6 run with it, and phrase 7 detects afresh although
        // all were confident. Its fr then holds for phrase 8.
        QTest::newRow("a confident detection holds for five more confident phrases")
            << QString() << QStringList{"de:0.8", "de:0.9", "de:0.9", "de:0.9", "de:0.9", "de:0.9", "fr:0.9", "fr:0.9"}
            << QStringList{"", "de", "de", "de", "de", "de", "", "fr"};
        // The second phrase still runs with de, since its 0.4 is known only afterwards; the third
        // one pays for it.
        QTest::newRow("a phrase below 0.5 detects again")
            << QString() << QStringList{"de:0.8", "de:0.4", "en:0.6"} << QStringList{"", "de", ""};
        QTest::newRow("below 0.5 never holds") << QString() << QStringList{"de:0.49", "de:0.49"} << QStringList{"", ""};
        QTest::newRow("no code never holds") << QString() << QStringList{":0.9", "de:0.9"} << QStringList{"", ""};
        QTest::newRow("a configured language is kept")
            << QStringLiteral("en") << QStringList{"de:0.9", "de:0.9"} << QStringList{"en", "en"};
    }

    void language()
    {
        QFETCH(QString, configured);
        QFETCH(QStringList, results);
        QFETCH(QStringList, used);
        CcRunRules rules;
        QStringList got;
        for (const QString &r : results) {
            // Asked before follow(), because a phrase's language is chosen before its own result
            // exists. Swapping the two lines would shift the list by one phrase.
            got.append(rules.language(configured));
            rules.follow(configured, r.section(u':', 0, 0), r.section(u':', 1).toFloat());
        }
        QCOMPARE(got, used);
    }

    void silence_data()
    {
        QTest::addColumn<QStringList>("polls"); // "h@t" audio read at t, "-@t" nothing read at t
        QTest::addColumn<QString>("warnings");  // one letter a poll: W warned
        QTest::newRow("8 s exactly is not yet silent") << QStringList{"-@4", "-@8"} << "..";
        QTest::newRow("more than 8 s warns once") << QStringList{"-@8.02", "-@9", "-@30"} << "W..";
        // Audio at 10 restarts the measure: 15 is 5 s later, 18.1 is 8.1 s later and warns, and 19
        // belongs to the same silence.
        QTest::newRow("again after audio flowed and stopped")
            << QStringList{"-@9", "h@10", "-@15", "-@18.1", "-@19"} << "W..W.";
        // The last poll comes 18 s after the previous audio but has read some itself, so it does
        // not warn.
        QTest::newRow("audio keeps it quiet") << QStringList{"h@5", "h@12", "-@19", "h@30"} << "....";
    }

    void silence()
    {
        QFETCH(QStringList, polls);
        QFETCH(QString, warnings);
        CcRunRules rules;
        // Gives the silence its starting point for rows whose first poll reads nothing.
        rules.startListening(0);
        QString got;
        for (const QString &p : polls)
            got += rules.silentTooLong(p.startsWith(u'h'), p.section(u'@', 1).toDouble()) ? u'W' : u'.';
        QCOMPARE(got, warnings);
    }

    void phraseLine()
    {
        QFETCH(qint64, samples);
        QFETCH(QString, text);
        QFETCH(float, confidence);
        QFETCH(int, ms);
        QFETCH(QString, line);
        QCOMPARE(CcRunRules::phraseLine(samples, text, confidence, ms), line);
    }
};

TANDRO_TEST_MAIN_CORE(TstCcRunRules)
#include "tst_cc_run_rules.moc"
