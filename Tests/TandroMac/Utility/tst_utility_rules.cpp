/*
 * Runs data-driven Qt Test checks on the utility models and helpers, using the shared AppState and
 * SettingsStore, with log and JSON files in temporary folders. A slot whose name ends in _data
 * fills a table, and the slot of the same name without that ending then runs once per row, picking
 * its values up by column name with QFETCH. File tests write the input first, then build the model
 * or call the helper, then compare its text or the JSON it wrote back. The shared objects outlive
 * each test, so sign-in state is cleared before every run, and a test that depends on a setting
 * writes it itself.
 */
#include "AppState.h"
#include "Pasteboard.h"
#include "ShCheckData.h"
#include "ShA11y.h"
#include "ShChecklistModel.h"
#include "ShFeedbackModel.h"
#include "ShGetStarted.h"
#include "ShHomeModel.h"
#include "ShTray.h"
#include "ShInstalledWindow.h"
#include "ShLogTail.h"
#include "ShText.h"
#include "ShPopupHost.h"
#include "ShUpdates.h"
#include "SettingsStore.h"
#include "SystemInfo.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>

namespace {

// Replaces the whole file. The file closes when f goes out of scope, so the bytes are on disk
// before the caller builds a model on it. A failed QVERIFY marks the test as failed but returns
// from this helper alone; the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A missing file, broken JSON and a top-level array all read as an empty object, whose members
// then give defaults such as 0, false or an empty string.
QJsonObject readJson(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

// The final slash lets a page name be appended directly, as updateRules_data does with
// download.html.
const QString kSite = QStringLiteral("https://tandro.app/");

} // namespace

using Parts = QList<qint64>;

// The rules of the utility windows that hold without a window: what a report quotes of the
// log and what it masks, the update check's reading of versions and of the feed, the test
// checklist's marks, file and report, and the Get started progress in home.json.
class TestUtilityRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so a token set
    // by one row is gone in the next. Settings are not touched here.
    void init()
    {
        AppState::shared().setToken(std::nullopt);
        AppState::shared().setUser(std::nullopt);
    }

    // Secrets in the log never reach a problem report or a test report.
    void reportsMaskSecrets_data()
    {
        // The column name and type must match the QFETCH in the test exactly; a mismatch aborts
        // the run instead of converting the value.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("masked");
        // The value ends at the ampersand, so the parameter after it must stay readable.
        QTest::newRow("token parameter") << "api: GET /v1/me?token=tok-9f8e7d&x=1"
                                         << "tok-9f8e7d"
                                         << "token=***&x=1";
        QTest::newRow("password in any case") << "auth: Password=Hunter2Secret sent"
                                              << "Hunter2Secret"
                                              << "Password=*** sent";
        // Here a space, not an equals sign, separates name and value, yet the masked form is still
        // written with one: "Bearer abc.def-123" becomes "Bearer=***".
        QTest::newRow("bearer credential") << "api: Authorization: Bearer abc.def-123"
                                           << "abc.def-123"
                                           << "Bearer=***";
        // The closing quote is not part of the value and must survive the masking.
        QTest::newRow("refresh token in quotes") << "auth: refresh_token=rt-55\""
                                                 << "rt-55"
                                                 << "refresh_token=***\"";
        // Names are matched whole, so zipcode keeps its value. The empty secret tells the test
        // that there is nothing that has to be missing.
        QTest::newRow("a name that only ends in one is left alone") << "geo: zipcode=12345"
                                                                    << ""
                                                                    << "zipcode=12345";
    }

    void reportsMaskSecrets()
    {
        QFETCH(QString, line);
        QFETCH(QString, secret);
        QFETCH(QString, masked);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("tandro.log"));
        writeFile(log, ("2026-01-01T00:00:00Z start\n" + line + "\n").toUtf8());
        // The first argument chooses the problem report (true) or plain feedback (false); only the
        // report quotes the log.
        const ShFeedbackModel form(true, QString(), log, AppState::shared(), SettingsStore::shared(),
                                   ShHomeModel::shared());
        QVERIFY(form.text().contains(masked));
        // The same log goes through the second path that quotes it, so both texts are held to the
        // same masking. SystemInfo and Pasteboard are handed over as the address of shared, not as
        // an object.
        const ShChecklistModel checklist(dir.filePath(QStringLiteral("checklist.json")), log, AppState::shared(),
                                         SettingsStore::shared(), &SystemInfo::shared, &Pasteboard::shared,
                                         ShA11y::shared());
        const QString report = checklist.report();
        QVERIFY(report.contains(masked));
        // Every string contains the empty string, so the two checks below would fail on a row
        // without a secret.
        if (!secret.isEmpty()) {
            QVERIFY2(!form.text().contains(secret), qPrintable(form.text()));
            QVERIFY2(!report.contains(secret), qPrintable(report));
        }
    }

    // The problem report quotes whole lines of the log's last 64 KiB, newest kept, within 4,000
    // characters; without a log it holds the two questions only.
    void problemReportQuotesTheLogEnd_data()
    {
        // In quotedLines, -1 stands for no block at all; a positive number is the exact count of
        // lines expected.
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("firstQuoted");
        QTest::addColumn<int>("quotedLines");
        QByteArray big;
        // Each line is 5 + 5 + 1 + 60 characters and a newline, 72 bytes. 972 lines make 69,984
        // bytes, still under 70,000, so the loop adds one more and ends with 973 lines and 70,056
        // bytes, which is more than the 65,536 that are read.
        for (int i = 0; big.size() < 70000; ++i)
            big += "line " + QByteArray::number(i).rightJustified(5, '0') + ' ' + QByteArray(60, 'x') + '\n';
        // With 973 lines the last is number 972 and the first one quoted is 973 - 55 = 918. The
        // newline counts towards the limit: 55 lines take 3,960 characters, and a 56th would make
        // 4,032.
        const int count = int(big.count('\n'));
        // 4,000 characters hold 55 of these 71-character lines, the newest.
        QTest::newRow("70,000 bytes: whole newest lines within 4,000 characters")
            << big << QStringLiteral("line %1 ").arg(count - 55, 5, 10, QChar(u'0')) << 55;
        // With its newline this line needs 4,001 characters. Quoting stops at the first line that
        // does not fit, so the short older line is not taken in its place.
        QTest::newRow("a newest line of 4,000 characters: no block")
            << QByteArray("old\n" + QByteArray(4000, 'y') + "\n") << QString() << -1;
        // 3,999 characters and the newline fill the 4,000 exactly, which leaves no room for "old".
        QTest::newRow("a newest line of 3,999 characters is taken alone")
            << QByteArray("old\n" + QByteArray(3999, 'y') + "\n") << QString(3999, u'y') << 1;
        // A line holding nothing but a carriage return counts as empty, so two lines remain, a and
        // b.
        QTest::newRow("carriage returns and empty lines") << QByteArray("a\r\n\r\n\nb\r\n") << QStringLiteral("a") << 2;
        // The byte 0xff decodes to U+FFFD, which encodes back to three different bytes. That is
        // why the test's search for each quoted line in the raw log lets lines with this character
        // pass.
        QTest::newRow("invalid UTF-8 is read with replacements")
            << QByteArray("bad \xff byte\n") << QStringLiteral("bad \uFFFD byte") << 1;
    }

    void problemReportQuotesTheLogEnd()
    {
        QFETCH(QByteArray, log);
        QFETCH(QString, firstQuoted);
        QFETCH(int, quotedLines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tandro.log"));
        writeFile(path, log);
        // Built with the form's own limits, so it can be compared with the end of the form's text
        // below.
        const QString block = ShLogTail::block(path, ShFeedbackModel::kLogLines, ShFeedbackModel::kLogChars);
        const ShFeedbackModel form(true, QString(), path, AppState::shared(), SettingsStore::shared(),
                                   ShHomeModel::shared());
        // Without a block the form must also leave out the "--- Tandro" heading, so its text
        // equals the questions exactly.
        if (quotedLines < 0) {
            QCOMPARE(block, QString());
            QCOMPARE(form.text(), ShFeedbackModel::kQuestions);
            return;
        }
        // Skipping empty parts drops the piece after the last newline, which would otherwise count
        // as one more line.
        const QStringList lines = block.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.first().startsWith(firstQuoted), qPrintable(lines.first()));
        // Never the tail end of a line cut by the read window.
        for (const QString &line : lines)
            QVERIFY(log.startsWith(line.toUtf8()) || log.contains('\n' + line.toUtf8()) || line.contains(u'\uFFFD'));
        if (quotedLines > 0)
            QCOMPARE(lines.size(), quotedLines);
        QVERIFY(lines.size() <= 200);
        QVERIFY(block.size() <= 4000);
        // The text runs in a fixed order: the questions, an empty line or line break, the heading,
        // and the quoted log at the very end with nothing after it.
        QVERIFY(form.text().startsWith(ShFeedbackModel::kQuestions + QStringLiteral("\n--- Tandro ")));
        QVERIFY(form.text().endsWith(block));
    }

    void missingLogGivesTheQuestionsOnly()
    {
        const ShFeedbackModel form(true, QString(), QStringLiteral("/nonexistent/tandro.log"), AppState::shared(),
                                   SettingsStore::shared(), ShHomeModel::shared());
        QCOMPARE(form.text(), ShFeedbackModel::kQuestions);
        // The prefilled questions count as text, so a report has words before the user types
        // anything.
        QVERIFY(form.hasText());
    }

    void formTextIsCapped_data()
    {
        QTest::addColumn<bool>("report");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("feedback keeps 2,000") << false << QString(3000, u'a') << 2000;
        QTest::newRow("a report keeps 5,000") << true << QString(6000, u'a') << 5000;
        // One user-perceived character of two UTF-16 units each.
        QTest::newRow("characters, not units")
            << false << QString(2500, u'x').replace(u'x', QStringLiteral("😀")) << 2000;
        QTest::newRow("exactly the limit stays") << false << QString(2000, u'b') << 2000;
    }

    void formTextIsCapped()
    {
        QFETCH(bool, report);
        QFETCH(QString, typed);
        QFETCH(int, kept);
        ShFeedbackModel form(report, QString(), QStringLiteral("/nonexistent"), AppState::shared(),
                             SettingsStore::shared(), ShHomeModel::shared());
        form.setText(typed);
        // Counts what a reader sees as characters. The emoji row types 2,500 of them, 5,000 UTF-16
        // units, and must keep 2,000, which is 4,000 units; a cut at 2,000 units would leave 1,000
        // and fail.
        QCOMPARE(ShText::graphemes(form.text()), kept);
        // The surplus comes off the end, and what is kept is unchanged.
        QVERIFY(typed.startsWith(form.text()));
    }

    void formBody_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("guestSetting");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("words");
        // Works as a yes or no: a value that is not empty means the whole saved name, "Guest
        // Gail", is expected in the body.
        QTest::addColumn<QString>("guestName");
        QTest::newRow("signed out with a saved guest name") << ""
                                                            << "Guest Gail"
                                                            << "Hi" << true << "Gail";
        // The token wins over the saved name, so the name stays in the settings but is left out of
        // the body.
        QTest::newRow("signed in sends no guest name") << "tok"
                                                       << "Guest Gail"
                                                       << "Hi" << true << "";
        QTest::newRow("blanks only are no words") << ""
                                                  << ""
                                                  << " \n\t " << false << "";
    }

    void formBody()
    {
        QFETCH(QString, token);
        QFETCH(QString, guestSetting);
        QFETCH(QString, text);
        QFETCH(bool, words);
        QFETCH(QString, guestName);
        // An empty column means signed out. Token and setting are both in place before the form is
        // built. The explicit std::optional is needed because std::nullopt and a plain value share
        // no common type in a conditional expression.
        AppState::shared().setToken(token.isEmpty() ? std::nullopt : std::optional<QString>(token));
        SettingsStore::shared().set(QStringLiteral("join.guestName"),
                                    guestSetting.isEmpty() ? std::nullopt : std::optional<QJsonValue>(guestSetting));
        ShFeedbackModel form(false, QStringLiteral("1234567890"), QStringLiteral("/nonexistent"), AppState::shared(),
                             SettingsStore::shared(), ShHomeModel::shared());
        form.setText(text);
        QCOMPARE(form.hasText(), words);
        const QJsonObject body = form.body();
        QCOMPARE(body.value(QStringLiteral("meetingId")).toString(), QStringLiteral("1234567890"));
        QCOMPARE(body.value(QStringLiteral("guestName")).toString(), guestName.isEmpty() ? QString() : guestSetting);
        // toString() gives an empty string for a missing key as well, so this check is what tells
        // an absent guestName from an empty one.
        QCOMPARE(body.contains(QStringLiteral("guestName")), !guestName.isEmpty());
        QVERIFY(body.value(QStringLiteral("client")).toString().startsWith(QStringLiteral("native-")));
        // A form without words sends nothing.
        form.submit();
        // Read straight after submit() with no event loop turn in between, so the form has to
        // become busy before any reply can arrive.
        QCOMPARE(form.busy(), words);
        form.drop();
    }

    void verParts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<Parts>("parts");
        // The rows fit one rule: take the leading run of digits and dots and split it at the dots.
        // "2.1 (45)" stops at the space, so the build number plays no part.
        QTest::newRow("2.10.1") << "2.10.1" << Parts{2, 10, 1};
        QTest::newRow("build in brackets") << "2.1 (45)" << Parts{2, 1};
        // The run "2.1." ends in a dot, and the empty part after it counts as 0. "2.1.x" gives the
        // same run, and ".5" has its empty part in front.
        QTest::newRow("final dot") << "2.1." << Parts{2, 1, 0};
        QTest::newRow("letter part") << "2.1.x" << Parts{2, 1, 0};
        QTest::newRow("leading dot") << ".5" << Parts{0, 5};
        QTest::newRow("trailing letters") << "5abc" << Parts{5};
        // The run is empty when the text starts with a letter. That gives no parts at all, which
        // is not the same as a single 0.
        QTest::newRow("leading letter") << "x2.1" << Parts{};
        QTest::newRow("letters") << "abc" << Parts{};
        QTest::newRow("empty") << "" << Parts{};
        // Stops at the largest qint64 instead of wrapping, so a huge part cannot turn negative and
        // rank below a small one. The parts after it are still read.
        QTest::newRow("overlong part saturates")
            << "99999999999999999999999.1" << Parts{std::numeric_limits<qint64>::max(), 1};
    }

    void verParts()
    {
        QFETCH(QString, version);
        QFETCH(Parts, parts);
        QCOMPARE(ShUpdates::verParts(version), parts);
    }

    void verCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // The shorter version is filled up with zeros, so 2.1 compares as 2.1.0.
        QTest::newRow("2.1 = 2.1.0") << "2.1"
                                     << "2.1.0" << 0;
        // Parts compare as numbers, 10 against 9; compared as text, "2.10" would come before
        // "2.9".
        QTest::newRow("2.10 > 2.9") << "2.10"
                                    << "2.9" << 1;
        QTest::newRow("10 > 9.9.9") << "10"
                                    << "9.9.9" << 1;
        QTest::newRow("1 < 1.0.1") << "1"
                                   << "1.0.1" << -1;
        // Two versions without parts are equal here, so a result of 0 alone does not show that
        // either could be read. For such a feed, updateRules expects a failed check, not "up to
        // date".
        QTest::newRow("no parts on both sides") << "beta"
                                                << "" << 0;
    }

    void verCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(ShUpdates::verCompare(a, b), order);
    }

    // What the update card says for a feed and the running version.
    void updateRules_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("closeText");
        QTest::addColumn<QString>("download");
        const QString page = kSite + QStringLiteral("download.html");
        QTest::newRow("newer, link on the site")
            << R"({"linux":{"version":"2.1.0","url":"https://tandro.app/get/2.1.0"}})"
            << "2.0.5"
            << "Update available"
            << "Later"
            << "https://tandro.app/get/2.1.0";
        QTest::newRow("newer, link elsewhere goes to the download page")
            << R"({"linux":{"version":"2.1.0","url":"https://evil.example/t.tar.gz"}})"
            << "2.0.5"
            << "Update available"
            << "Later" << page;
        QTest::newRow("a look-alike host is elsewhere too")
            << R"({"linux":{"version":"3","url":"https://tandro.app.evil.example/x"}})"
            << "2.0"
            << "Update available"
            << "Later" << page;
        // No url is needed when there is nothing to download, and the button stays empty of a
        // link.
        QTest::newRow("same version") << R"({"linux":{"version":"2.1.0"}})"
                                      << "2.1"
                                      << "You're up to date"
                                      << "Close"
                                      << "";
        // Decided at the second part, 1 against 2; the 9 after it no longer matters.
        QTest::newRow("an older version in the feed") << R"({"linux":{"version":"2.1.9"}})"
                                                      << "2.2"
                                                      << "You're up to date"
                                                      << "Close"
                                                      << "";
        // A version at the top level shows that the feed was read but names nothing for this
        // platform, so the card gives the running version and still offers the download page.
        QTest::newRow("a release but none for Linux") << R"({"version":"3.0"})"
                                                        << "2.0"
                                                        << "Tandro for Linux 2.0"
                                                        << "Close" << page;
        QTest::newRow("a version without parts") << R"({"linux":{"version":"beta"}})"
                                                 << "2.0"
                                                 << "Couldn't check for updates"
                                                 << "Close"
                                                 << "";
        // A JSON number is not converted to text; it fails the check just as "beta" does.
        QTest::newRow("a version that is no string") << R"({"linux":{"version":3}})"
                                                     << "2.0"
                                                     << "Couldn't check for updates"
                                                     << "Close"
                                                     << "";
        QTest::newRow("only another platform's release") << R"({"mac":{"version":"9.0"}})"
                                                          << "2.0"
                                                          << "Couldn't check for updates"
                                                          << "Close"
                                                          << "";
        QTest::newRow("malformed JSON") << "{\"mac\":"
                                        << "2.0"
                                        << "Couldn't check for updates"
                                        << "Close"
                                        << "";
        QTest::newRow("top level not an object") << "[1,2]"
                                                 << "2.0"
                                                 << "Couldn't check for updates"
                                                 << "Close"
                                                 << "";
        // An empty feed stands for a fetch that brought nothing, and ends like one that cannot be
        // parsed.
        QTest::newRow("the fetch failed") << ""
                                          << "2.0"
                                          << "Couldn't check for updates"
                                          << "Close"
                                          << "";
    }

    void updateRules()
    {
        QFETCH(QString, feed);
        QFETCH(QString, mine);
        QFETCH(QString, title);
        QFETCH(QString, closeText);
        QFETCH(QString, download);
        // Takes the feed as text and returns the wording, so every case runs without a network.
        const ShUpdates::Outcome out = ShUpdates::judge(feed, mine, kSite);
        QCOMPARE(out.title, title);
        QCOMPARE(out.closeText, closeText);
        QCOMPARE(out.downloadUrl, download);
        QVERIFY(!out.message.isEmpty());
        if (title == u"Update available")
            QVERIFY(out.message.contains(QStringLiteral("You have ") + mine));
    }

    void checklistTable()
    {
        QCOMPARE(ShCheckData::areas().size(), 15);
        QCOMPARE(ShCheckData::total(), 98);
        // A set keeps one copy of each id, so a duplicate would bring its size below 98. Marks are
        // stored by id, and two items sharing one would share their mark.
        QSet<QString> ids;
        for (const ShCheckArea &a : ShCheckData::areas())
            for (const ShCheckItem &i : a.items)
                ids.insert(i.id);
        QCOMPARE(ids.size(), 98);
        // Each entry is split at its first bar: "a|one|two" becomes id "x.a" with the text
        // "one|two", and "no bar" yields no item.
        const ShCheckArea area = ShCheckData::area(QStringLiteral("x"), QStringLiteral("X"),
                                                   {QStringLiteral("a|one|two"), QStringLiteral("no bar")});
        QCOMPARE(area.items.size(), 1);
        QCOMPARE(area.items.first().id, QStringLiteral("x.a"));
        QCOMPARE(area.items.first().text, QStringLiteral("one|two"));
    }

    void checklistMarks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("checklist.json"));
        ShChecklistModel model(file, dir.filePath(QStringLiteral("none.log")), AppState::shared(),
                               SettingsStore::shared(), &SystemInfo::shared, &Pasteboard::shared, ShA11y::shared());
        // A fresh model has no marks, so the PROBLEMS section is left out, while the log section
        // stays and says that there is no file yet.
        QVERIFY(model.report().contains(QStringLiteral("RESULT: 0 work, 0 problem(s), 98 not tried (of 98)")));
        QVERIFY(!model.report().contains(QStringLiteral("\nPROBLEMS\n")));
        QVERIFY(model.report().contains(QStringLiteral("LOG LINES")));
        QVERIFY(model.report().contains(QStringLiteral("(no log file yet)")));
        QCOMPARE(model.report().count(QStringLiteral("\n[ ] ")), 98);
        QCOMPARE(model.summary(), QStringLiteral("0 work, 0 problems, 98 not tried"));
        // A mark is 0 for not tried, 1 for works and 2 for a problem. Choosing the same mark again
        // takes it back to 0; choosing the other one replaces it, as the 1 followed by 2 below
        // shows.
        model.toggle(QStringLiteral("audio.mute"), 1);
        model.toggle(QStringLiteral("audio.mute"), 1);
        QCOMPARE(model.mark(QStringLiteral("audio.mute")), 0);
        model.toggle(QStringLiteral("audio.mute"), 1);
        model.toggle(QStringLiteral("audio.mute"), 2);
        QCOMPARE(model.mark(QStringLiteral("audio.mute")), 2);
        QCOMPARE(model.summary(), QStringLiteral("0 work, 1 problem, 97 not tried"));
        // Read from disk without a call to save(), so toggling a mark has to write the file
        // itself.
        QCOMPARE(readJson(file).value(QStringLiteral("ticks")).toObject().value(QStringLiteral("audio.mute")).toInt(),
                 2);
        // A copied report no longer matches once a mark changes, so the next toggle must clear the
        // flag.
        model.setCopied(true);
        model.toggle(QStringLiteral("start.icon"), 1);
        QVERIFY(!model.copied());
        // Notes made of blanks alone give no NOTES section. Otherwise the blanks at both ends go
        // and the line break inside stays, as the next notes show.
        model.setNotes(QStringLiteral(" \n "));
        QVERIFY(!model.report().contains(QStringLiteral("\nNOTES\n")));
        model.setNotes(QStringLiteral("  fan loud\nafter 5 min "));
        const QString report = model.report();
        QVERIFY(report.contains(
            QStringLiteral("\nPROBLEMS\n[!] Microphone and speaker: Mute / unmute works and others see it\n")));
        QVERIFY(report.contains(QStringLiteral("\nNOTES\nfan loud\nafter 5 min\n")));
        QVERIFY(report.contains(QStringLiteral("5. Microphone and speaker\n")));
        // The 0 here picks the first area, where start.icon is the one item marked; in count(0)
        // below it is a mark value, the items not tried.
        QCOMPARE(model.doneIn(0), 1);
        // Clears the notes together with both marks, so all 98 items are untried again.
        model.reset();
        QCOMPARE(model.count(0), 98);
        QCOMPARE(readJson(file).value(QStringLiteral("notes")).toString(), QString());
    }

    void checklistFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("marks");
        QTest::addColumn<QString>("notes");
        // Only the numbers 1 and 2 are taken as marks: 3 is out of range, "1" is a string and null
        // is neither. One of the four entries is left.
        QTest::newRow("wrong kinds are dropped")
            << QByteArray(R"({"ticks":{"a.x":3,"a.y":"1","a.z":null,"audio.mute":2},"notes":"n"})") << 1 << "n";
        QTest::newRow("not JSON") << QByteArray("garbage") << 0 << "";
        QTest::newRow("an array") << QByteArray("[1]") << 0 << "";
        // The mark stays in the state and is saved again, but no item has this id, so it adds
        // nothing to the counts. The number given as notes reads as empty.
        QTest::newRow("an unknown id is kept but counts nowhere")
            << QByteArray(R"({"ticks":{"gone.item":1},"notes":5})") << 1 << "";
    }

    void checklistFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, marks);
        QFETCH(QString, notes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("checklist.json"));
        writeFile(file, content);
        ShChecklistModel model(file, QString(), AppState::shared(), SettingsStore::shared(), &SystemInfo::shared,
                               &Pasteboard::shared, ShA11y::shared());
        QCOMPARE(model.state().size(), marks);
        QCOMPARE(model.notes(), notes);
        // The three counts run over the table's items, not the stored marks, so they add up to 98
        // even with gone.item in the state.
        QCOMPARE(model.count(1) + model.count(2) + model.count(0), 98);
        model.save();
        QCOMPARE(readJson(file).value(QStringLiteral("ticks")).toObject().size(), marks);
    }

    void checklistLogWindow_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("firstKept");
        QTest::newRow("exactly 512 KiB: the first line stays") << 0 << true;
        QTest::newRow("one byte more: the cut first line goes") << 1 << false;
    }

    void checklistLogWindow()
    {
        QFETCH(int, extra);
        QFETCH(bool, firstKept);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("tandro.log"));
        // The extra bytes lengthen the first line. With one of them the file starts "zFIRST", and
        // a window of 512 KiB counted from the end begins at the F, inside that line.
        QByteArray bytes = QByteArray(extra, 'z') + "FIRST\n";
        while (bytes.size() + 64 < ShLogTail::kReportWindow + extra)
            bytes += "filler line of the log\n";
        // Filler lines are 23 bytes, and the loop stops 42 to 64 bytes short of the target. This
        // last line takes up the rest, newline included, to reach the exact size.
        bytes += QByteArray(ShLogTail::kReportWindow + extra - bytes.size() - 1, 'w') + '\n';
        QCOMPARE(bytes.size(), ShLogTail::kReportWindow + extra);
        writeFile(log, bytes);
        // A line limit of -1 returns everything in the window; the call with 200 below returns
        // just that many.
        const QStringList all = ShLogTail::lines(log, ShLogTail::kReportWindow, -1);
        QCOMPARE(all.first() == (QByteArray(extra, 'z') + "FIRST"), firstKept);
        QCOMPARE(ShLogTail::lines(log, ShLogTail::kReportWindow, 200).size(), 200);
    }

    void getStartedFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("home.json"));
        // The first three keys belong to other parts of the home page and must outlive each write
        // of the progress. The progress is a set of bits: 13 is 8 + 4 + 1, the unknown 8 is
        // dropped, and the 5 left counts as two steps.
        writeFile(file, R"({"presence":2,"notesSeen":true,"agendaDocked":false,"gsDone":13})");
        ShGetStarted gs(file, ShHomeModel::shared(), ShTray::shared(), AppState::shared());
        gs.reload();
        QCOMPARE(gs.done(), 5);
        QCOMPARE(gs.count(), 2);
        QVERIFY(!gs.collapsed());
        QFile::remove(file);
        writeFile(file, R"({"presence":2,"notesSeen":true,"agendaDocked":false})");
        gs.reload();
        QCOMPARE(gs.done(), 0);
        // The first flag sets bit 1 and the second sets bit 4. The file now has no gsDone, so the
        // progress starts from 0.
        gs.sync(true, false);
        QCOMPARE(gs.done(), 1);
        QJsonObject saved = readJson(file);
        QCOMPARE(saved.value(QStringLiteral("gsDone")).toInt(), 1);
        QCOMPARE(saved.value(QStringLiteral("presence")).toInt(), 2);
        QCOMPARE(saved.value(QStringLiteral("notesSeen")).toBool(), true);
        // The same detection writes nothing.
        QFile::remove(file);
        // With the file removed, any write would bring it back, so its absence proves that nothing
        // was saved.
        gs.sync(true, false);
        QVERIFY(!QFile::exists(file));
        // Steps are only added.
        gs.sync(false, true);
        // The first flag is now false but its bit stays: 1 + 4 = 5.
        QCOMPARE(gs.done(), 5);
        gs.run(ShGetStarted::DevicesStep);
        QCOMPARE(gs.count(), 3);
        gs.dismiss();
        QVERIFY(readJson(file).value(QStringLiteral("gsHidden")).toBool());
        AppState::shared().setToken(QStringLiteral("t"));
        // A token is set and 800 is above the limit of 560 tested below, so the dismissal is what
        // keeps the card away.
        QVERIFY(!gs.shown(800));
        gs.reload();
        QVERIFY(gs.hidden());
        // A file that cannot be parsed reads as a fresh start, so the dismissal is forgotten and
        // the card may show again, from 560 upwards.
        writeFile(file, "not json");
        gs.reload();
        QVERIFY(gs.shown(560));
        QVERIFY(!gs.shown(559));
    }

    // Where a popup goes over the main window, kept inside the screen's free area.
    void popupPlace_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("free");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("besideRight");
        QTest::addColumn<QPoint>("at");
        const QRect screen(0, 0, 1600, 1000);
        // Centred means half the spare room on each side: x = 100 + (1000 - 400) / 2 = 400 and y =
        // 100 + (700 - 300) / 2 = 300.
        QTest::newRow("centred over the main window")
            << QRect(100, 100, 1000, 700) << screen << QSize(400, 300) << false << QPoint(400, 300);
        // The popup ends 24 pixels before the main window's right edge, x = 676, and starts 72
        // below its top, whatever its own height.
        QTest::newRow("beside the right edge")
            << QRect(100, 100, 1000, 700) << screen << QSize(400, 620) << true << QPoint(100 + 1000 - 400 - 24, 172);
        // Centring gives x = 1600, past the screen, so x moves back to 1600 - 400 = 1200.
        QTest::newRow("pushed back inside at the right")
            << QRect(1300, 100, 1000, 700) << screen << QSize(400, 300) << false << QPoint(1200, 300);
        // Keeping the right and bottom edges inside would give (-100, -70). The left and top edges
        // take priority, so the popup's top left corner stays visible.
        QTest::newRow("larger than the free area: its left and top edges")
            << QRect(100, 100, 1000, 700) << QRect(0, 30, 800, 600) << QSize(900, 700) << false << QPoint(0, 30);
        // An empty rectangle means that no screen is known. Clamping to it would drag the popup to
        // the origin, so the centred place is kept as it is.
        QTest::newRow("no screen: unclamped")
            << QRect(1300, 100, 1000, 700) << QRect() << QSize(400, 300) << false << QPoint(1600, 300);
    }

    void popupPlace()
    {
        QFETCH(QRect, main);
        QFETCH(QRect, free);
        QFETCH(QSize, size);
        QFETCH(bool, besideRight);
        QFETCH(QPoint, at);
        QCOMPARE(ShPopupHost::place(main, free, size, besideRight), at);
    }

    void installedVersionText_data()
    {
        QTest::addColumn<bool>("display");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("text");
        // The form for display puts the build in brackets, which verParts would cut off; the
        // stored form makes it a third part, so 2.4.512 reads as 2, 4 and 512.
        QTest::newRow("shown") << true << "512"
                               << "2.4 (512)";
        QTest::newRow("stored") << false << "512"
                                << "2.4.512";
        // A build of "0" and an empty one both mean that there is none to add, in either form.
        QTest::newRow("build 0") << true << "0"
                                 << "2.4";
        QTest::newRow("no build") << false << ""
                                  << "2.4";
    }

    void installedVersionText()
    {
        QFETCH(bool, display);
        QFETCH(QString, build);
        QFETCH(QString, text);
        QCOMPARE(ShInstalledWindow::versionFull(display, QStringLiteral("2.4"), build), text);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below. Qt Test
// finds the private slots through that meta-object.
TANDRO_TEST_MAIN(TestUtilityRules)
#include "tst_utility_rules.moc"
