/*
 * Checks the lookups behind the Accessibility page against fixed expected values, and the
 * speech-model rows and the alert reset against their stores. Qt Test runs a slot once per row of
 * the table built by the slot of the same name ending in _data, and QFETCH reads that row's
 * columns by name. The partial-download and alert tests write to the shared model store and
 * settings store, so they set up their own starting state before they check anything.
 */
#include "TestEnv.h"
#include "StA11y.h"
#include "TdxTheme.h"
#include "StCaptionLanguages.h"
#include "StCaptionModels.h"

#include "CcModelStore.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

// The Accessibility page's language tables, speech-model status lines and small rules.
class TestStA11y : public QObject
{
    Q_OBJECT

private slots:
    void tables()
    {
        // Row 0 is the automatic choice, so the 100 entries are 99 languages plus that row.
        QCOMPARE(StCaptionLanguages::speak().size(), 100);
        QCOMPARE(StCaptionLanguages::speak().at(0).second, QStringLiteral("Detect automatically"));
        QCOMPARE(StCaptionLanguages::read().size(), 10);
        QCOMPARE(StCaptionLanguages::read().at(9).first, QStringLiteral("ur"));
    }

    // Every language's own name in the "I speak" and "Show captions in" lists is drawn in real
    // letters: a font this machine has covers each of them, none falls to the empty box.
    void everyLanguageNameHasLetters()
    {
        QStringList missing;
        for (const QString &label : StCaptionLanguages::speakLabels() + StCaptionLanguages::readLabels()) {
            QTextLayout layout(label, QGuiApplication::font());
            // Glyphs exist only once a line has been laid out. Without these three calls glyphRuns
            // would be empty and the test would pass without looking at a letter.
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                // Glyph index 0 is a font's missing-character glyph. A label can be split into
                // several runs, so it may be added more than once.
                if (run.glyphIndexes().contains(0))
                    missing.append(label);
            }
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }

    void code_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("code");
        // The code is the part before the first hyphen or underscore, in lower case; -x has
        // nothing before its hyphen and gives an empty code.
        QTest::newRow("en-US") << "en-US"
                               << "en";
        QTest::newRow("zh_Hans_CN") << "zh_Hans_CN"
                                    << "zh";
        QTest::newRow("EN") << "EN"
                            << "en";
        QTest::newRow("haw") << "haw"
                             << "haw";
        QTest::newRow("leading hyphen") << "-x"
                                        << "";
    }
    void code()
    {
        QFETCH(QString, tag);
        QFETCH(QString, code);
        QCOMPARE(StCaptionLanguages::code(tag), code);
    }

    void speakIndex_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("row");
        // The lookup is case-sensitive, and a code it can't find gives row 0, Detect
        // automatically, so UR misses where ur gives 1.
        QTest::newRow("ur") << "ur" << 1;
        QTest::newRow("UR is not ur") << "UR" << 0;
        QTest::newRow("jv is not listed") << "jv" << 0;
        QTest::newRow("jw") << "jw" << 52;
        QTest::newRow("empty") << "" << 0;
    }
    void speakIndex()
    {
        QFETCH(QString, code);
        QFETCH(int, row);
        QCOMPARE(StCaptionLanguages::speakIndex(code), row);
    }

    void modelIndex()
    {
        QCOMPARE(StCaptionModels::index(QStringLiteral("small")), 1);
        QCOMPARE(StCaptionModels::index(QStringLiteral("nonsense")), 0);
    }

    void line_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("have");
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<bool>("verifying");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("line");
        // In units of 1048576 bytes this is 56.94, shown rounded as 57 MB; dividing by a million
        // would show 60. Percentages are cut instead: 10000000 of 59707625 is 16.7% and reads 16%.
        const qint64 base = 59707625;
        QTest::newRow("nothing") << base << qint64(0) << false << false << false << ""
                                 << "Not on this computer yet (57 MB, downloaded once).";
        QTest::newRow("downloading") << base << qint64(10000000) << false << true << false << ""
                                     << "Downloading the speech model: 16% of 57 MB";
        QTest::newRow("paused") << base << qint64(10000000) << false << false << false << ""
                                << "Download paused at 16% of 57 MB.";
        QTest::newRow("on disk") << base << qint64(0) << true << false << false << ""
                                 << "On this computer (57 MB).";
        // A running download hides an error text. In the next row the error in turn hides the
        // paused line, although 5 bytes are there.
        QTest::newRow("download beats error") << base << qint64(1) << false << true << false << "boom"
                                              << "Downloading the speech model: 0% of 57 MB";
        QTest::newRow("error") << base << qint64(5) << false << false << false << "The model failed its check."
                               << "The model failed its check.";
        QTest::newRow("checking") << base << qint64(base) << false << false << true << ""
                                  << "Checking the downloaded speech model\u2026";
        QTest::newRow("no size") << qint64(0) << qint64(0) << false << false << false << ""
                                 << "Not on this computer yet (0 MB, downloaded once).";
    }
    void line()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, have);
        QFETCH(bool, onDisk);
        QFETCH(bool, downloading);
        QFETCH(bool, verifying);
        QFETCH(QString, error);
        QFETCH(QString, line);
        // The brace list is filled by position and three bools stand side by side, so swapping two
        // would still compile but test the wrong state.
        QCOMPARE(StCaptionModels::line({total, have, onDisk, downloading, verifying, error}), line);
    }

    // A partial file on disk shows as paused, with both buttons; the store's own folder.
    void partialFileSnapshot()
    {
        CcModelStore &store = CcModelStore::shared();
        StCaptionModels models(store);
        QVERIFY(QDir().mkpath(CcModelStore::modelDir()));
        QFile part(store.modelPath(0, true));
        QVERIFY(part.open(QIODevice::WriteOnly));
        QVERIFY(part.write(QByteArray(1 << 20, 'x')) == 1 << 20);
        part.close();
        const StCaptionModelSnapshot s = StCaptionModels::snapshot(store, 0);
        QCOMPARE(s.have, qint64(1 << 20));
        QVERIFY(!s.onDisk);
        QCOMPARE(models.mainButton(0), QStringLiteral("Continue download"));
        QVERIFY(models.showDelete(0));
        // Removing deletes the partial file too, and the same models object must then answer from
        // the new state, not from what it said before.
        models.remove(0);
        QVERIFY(!QFile::exists(store.modelPath(0, true)));
        QCOMPARE(models.mainButton(0), QStringLiteral("Download"));
        QVERIFY(!models.showDelete(0));
    }

    void scaleIndex_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("index");
        // The nearest step wins: 117 is 7 away from 110 and gives row 3. At equal distance, as
        // with 85, the smaller step is kept. Numbers far out at either end give row 2, the same as
        // 100, not the first or last row.
        QTest::newRow("100") << 100 << 2;
        QTest::newRow("tie keeps the smaller") << 85 << 0;
        QTest::newRow("117 is nearer 110") << 117 << 3;
        QTest::newRow("250") << 250 << 7;
        QTest::newRow("huge") << 1000000 << 2;
        QTest::newRow("far below") << -200000 << 2;
    }
    void scaleIndex()
    {
        QFETCH(int, percent);
        QFETCH(int, index);
        QCOMPARE(StA11y::scaleIndex(percent), index);
    }

    void restoreAlerts()
    {
        // Switched off first because the reads below fall back to true: with nothing stored they
        // would pass even if the reset did nothing. They accept a written true or a removed key
        // alike.
        SettingsStore::shared().setValue(QStringLiteral("accessibility.alert.hand"), false);
        SettingsStore::shared().setValue(QStringLiteral("accessibility.alert.remoteControl"), false);
        SettingsStore::shared().setValue(QStringLiteral("accessibility.alert.myAudio"), false);
        StA11y a11y(SettingsStore::shared());
        a11y.restoreAlerts();
        QVERIFY(SettingsStore::shared().boolValue(QStringLiteral("accessibility.alert.hand"), true));
        QVERIFY(SettingsStore::shared().boolValue(QStringLiteral("accessibility.alert.remoteControl"), true));
        QVERIFY(SettingsStore::shared().boolValue(QStringLiteral("accessibility.alert.myAudio"), true));
        QCOMPARE(StA11y::alerts(0).size(), 10);
        QVERIFY(StA11y::alerts(0).at(3).toMap().value(QStringLiteral("sep")).toBool());
    }

    void fonts()
    {
        QCOMPARE(StA11y::fontIndex(QStringLiteral("Comic Sans")), 1);
        QCOMPARE(StA11y::fontIndex(QStringLiteral("Tahoma")), 5);
        QVERIFY(!StA11y::fontInstalled(9));
        // The system row is the theme's font, whatever this computer has installed.
        QCOMPARE(StA11y::capFonts().at(1), TdxTheme::font(13).family());
        QVERIFY(StA11y::fontInstalled(1));
        QCOMPARE(StA11y::previewFamily(1), TdxTheme::font(13).family());
        // The key of the system row stays Segoe UI even where the theme's font, which is shown and
        // previewed, is another family.
        QCOMPARE(StA11y::fontKey(1), QStringLiteral("Segoe UI"));
        QCOMPARE(StA11y::fontIndex(StA11y::fontKey(5)), 5);
    }
};

TANDRO_QTEST_MAIN(TestStA11y)
#include "tst_st_a11y.moc"
