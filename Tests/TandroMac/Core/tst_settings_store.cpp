/*
 * Checks the JSON settings store and the typed layers above it: raw reads with fallbacks, records
 * that turn file keys into fields, and the area and switch objects that expose those fields to
 * pages. A typical test takes an unused path, puts bytes there or leaves it empty, builds a store
 * on it, then compares what the store, a record or the file itself gives back. Change signals are
 * queued, so steps that depend on them need a running event loop, while values set in memory can
 * be read back at once. The tests share one temporary folder, and numbered subfolders keep their
 * files apart.
 */
#include "AudioSettings.h"
#include "CaptionSettings.h"
#include "ChatSettings.h"
#include "GeneralSettings.h"
#include "HomeSettings.h"
#include "JoinSettings.h"
#include "MeetingSettings.h"
#include "NotifySettings.h"
#include "RecordingSettings.h"
#include "SettingsAreas.h"
#include "SettingsFields.h"
#include "SettingsStore.h"
#include "CameraSettings.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <thread>

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the slot of the same name without that ending then runs once per row. The private helpers
// above the slots are not run as tests.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, deleted with its contents when the test object is destroyed.
    // Stores are locals of the test methods, so they are gone before it is.
    QTemporaryDir m_dir;
    // Raised before use, so the first path is s1/settings.json and the next s2/settings.json.
    int m_n = 0;

    // Gives a path whose folder does not exist yet. A store built on it therefore starts with no
    // file, and its first write has to create the folder too. Each call gives a new path, so keep
    // the result when a test needs both the store and its file.
    QString freshPath() { return m_dir.filePath(QStringLiteral("s%1/settings.json").arg(++m_n)); }

    // QVERIFY returns from the function it stands in, so a failed open marks the test as failed
    // but ends this helper alone, and the calling test carries on. The file is closed when f goes
    // out of scope, so the bytes are on disk before the caller builds its store.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // QFile does not create missing folders, and the folder of a fresh path does not exist
        // yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that is missing or cannot be opened reads as empty bytes, the same as an empty file.
    // That lets a retrying comparison poll it without failing, but a test that cares about
    // existence must ask QFile::exists.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The overloads give expected values the same JSON type as the field they are compared with.
    // Pass text as a QString: a bare "x" would pick the bool overload, because a pointer converts
    // to bool before a QString is considered, and would become true.
    static QJsonValue json(const QString &v) { return QJsonValue(v); }
    static QJsonValue json(bool v) { return QJsonValue(v); }
    static QJsonValue json(int v) { return QJsonValue(v); }
    // An unset box position reads as null, so it compares.
    static QJsonValue json(double v) { return std::isnan(v) ? QJsonValue() : QJsonValue(v); }

    // Each key's field, read through its area's record and found by the record's own table.
    template <typename Record> static QJsonValue through(const QString &key, const SettingsStore &s)
    {
        // Reads the whole record, then picks one field by its file key. A key that is not in this
        // record's table must come back as Undefined, since readThrough takes that as the sign to
        // try the next record.
        return Record::fields().json(Record::read(s), key);
    }
    // Finds a key without the caller knowing which record owns it. Prefixed keys are tried first,
    // then the records in order, and the first answer that is not Undefined wins. A key that
    // nobody knows ends as Undefined, which differs from null and so also fails the rows that
    // expect null.
    static QJsonValue readThrough(const QString &key, const SettingsStore &s)
    {
        using Read = QJsonValue (*)(const QString &, const SettingsStore &);
        // One instantiation of through per record type, all with the same signature, so they fit
        // in one array. A new record type has to be added here before its keys can have rows in
        // recordKeys_data.
        static const Read records[] = {
            through<AudioSettings>, through<NotifySettings>, through<RecordingSettings>,
            through<RemoteControlSettings>, through<CaptionSettings>, through<A11ySettings>,
            through<CameraSettings>, through<FaceLookSettings>, through<PerfSettings>, through<JoinSettings>,
            through<MeetingSettings>, through<ShareSettings>, through<GeneralSettings>,
            through<ChatSettings>, through<RecordingsPageSettings>, through<AnnotateSettings>,
            through<HomeSettings>, through<WindowSettings>, through<ActivitySettings>,
        };
        // Keys that end in a variable part are handled by prefix: mid() drops the prefix and the
        // remaining tail goes to the record's own accessor. The int cast selects the int overload
        // of json.
        if (key.startsWith(RecordingsPageSettings::kResumePrefix))
            return json(int(RecordingsPageSettings::resumeAt(s, key.mid(RecordingsPageSettings::kResumePrefix.size()))));
        if (key.startsWith(A11ySettings::kAlertPrefix))
            return json(A11ySettings::alertOn(s, key.mid(A11ySettings::kAlertPrefix.size())));
        for (const Read read : records) {
            const QJsonValue v = read(key, s);
            // Null counts as found here. An unset position or colour reads as null, and going on
            // past it would lose that answer and end in Undefined.
            if (!v.isUndefined())
                return v;
        }
        return QJsonValue(QJsonValue::Undefined);
    }

private slots:
    // Each row is one stored value with the four results of reading it as bool, integer, double
    // and string. Values must follow the column order and have the exact column type, hence
    // qint64(1) and 1.0; Qt Test stores a plain "d" as a QString. The bool fallback is true, so
    // the rows expecting false are the ones where the stored value clearly decides.
    void coercions_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the JSON value on disk under "k"
        QTest::addColumn<bool>("asBool");        // fallback true
        QTest::addColumn<qint64>("asInt");       // fallback 7
        QTest::addColumn<double>("asDouble");    // fallback 2.5
        QTest::addColumn<QString>("asString");   // fallback "d"

        // A stored bool also reads as a number, 1 or 0, but not as text, so the string read gives
        // "d".
        QTest::newRow("true") << QByteArray("true") << true << qint64(1) << 1.0 << "d";
        QTest::newRow("false") << QByteArray("false") << false << qint64(0) << 0.0 << "d";
        QTest::newRow("zero reads false") << QByteArray("0") << false << qint64(0) << 0.0 << "d";
        QTest::newRow("one reads true") << QByteArray("1") << true << qint64(1) << 1.0 << "d";
        // Only 0 and 1 stand for a bool among numbers. For 2 the expected true is the fallback,
        // while the number reads still give 2.
        QTest::newRow("two is no bool") << QByteArray("2") << true << qint64(2) << 2.0 << "d";
        // Integer reads cut towards zero: 3.9 gives 3, and -3.9 in the next row gives -3, not -4.
        // The double read keeps the fraction.
        QTest::newRow("fraction cut to zero") << QByteArray("3.9") << true << qint64(3) << 3.9 << "d";
        QTest::newRow("negative fraction") << QByteArray("-3.9") << true << qint64(-3) << -3.9 << "d";
        // 1e300 is far beyond the qint64 range, and a plain C++ cast of such a double is
        // undefined, so the integer read must clamp to the largest qint64. The double read returns
        // it unchanged.
        QTest::newRow("huge saturates") << QByteArray("1e300") << true << std::numeric_limits<qint64>::max() << 1e300
                                        << "d";
        // Text is not parsed as a number: "3.0" gives the fallbacks 7 and 2.5, and only the string
        // read returns it.
        QTest::newRow("numeric string not converted") << QByteArray("\"3.0\"") << true << qint64(7) << 2.5 << "3.0";
        QTest::newRow("string") << QByteArray("\"hello\"") << true << qint64(7) << 2.5 << "hello";
        // For null, arrays and objects the key is present but of no use to any of the four reads,
        // so all of them fall back just as for a missing key.
        QTest::newRow("null") << QByteArray("null") << true << qint64(7) << 2.5 << "d";
        QTest::newRow("array") << QByteArray("[1]") << true << qint64(7) << 2.5 << "d";
        QTest::newRow("object") << QByteArray("{}") << true << qint64(7) << 2.5 << "d";
    }

    void coercions()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, asBool);
        QFETCH(qint64, asInt);
        QFETCH(double, asDouble);
        QFETCH(QString, asString);

        const QString path = freshPath();
        // The row's bytes are pasted in as raw JSON, so a row can hold any JSON value; the "true"
        // row becomes {"k": true}. The file has to be there before the store is built on it.
        writeFile(path, "{\"k\": " + stored + "}");
        SettingsStore store(path);
        // The fallbacks here must match those noted beside the columns in coercions_data. Changing
        // one side alone breaks the rows that expect a fallback.
        QCOMPARE(store.boolValue(QStringLiteral("k"), true), asBool);
        QCOMPARE(store.intValue(QStringLiteral("k"), 7), asInt);
        QCOMPARE(store.doubleValue(QStringLiteral("k"), 2.5), asDouble);
        QCOMPARE(store.stringValue(QStringLiteral("k"), QStringLiteral("d")), asString);
        // A missing key always gives the fallback.
        QCOMPARE(store.intValue(QStringLiteral("missing"), 7), qint64(7));
    }

    // The typed records read the file's own keys, and give the app's defaults where a key is
    // missing or holds another type.
    void records_data()
    {
        // The first column is a complete settings file. The other two pack several fields into one
        // text joined by bars, so one comparison covers a record and a failure shows all of its
        // fields together.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("general"); // colorMode|theme|skinTone|awayMinutes
        QTest::addColumn<QString>("join");    // showPreview|joinMuted
        QTest::newRow("nothing stored") << QByteArray("{}") << "light|classic|0|15" << "1|0";
        QTest::newRow("every key stored")
            << QByteArray(R"({"general.colorMode": "system", "general.theme": "ocean", "general.skinTone": 3,
                             "general.awayMinutes": 30, "showPreview": false, "meetings.joinMuted": true})")
            << "system|ocean|3|30"
            << "0|1";
        // A wrong type costs just that field: the text "30" is not taken as 30 minutes and gives
        // 15, "no" is not a bool and gives true, and the number 1 is not a colour mode and gives
        // "light". The missing theme and skin tone take their defaults as well.
        QTest::newRow("other types") << QByteArray(R"({"general.awayMinutes": "30", "showPreview": "no",
                                                       "general.colorMode": 1})")
                                     << "light|classic|0|15" << "1|0";
    }

    void records()
    {
        QFETCH(QByteArray, file);
        const QString path = freshPath();
        writeFile(path, file);
        SettingsStore store(path);
        const GeneralSettings g = GeneralSettings::read(store);
        // The two-string arg() fills %1 and %2 together, then each later arg() fills the lowest
        // place left, so the order of the calls must follow the column's order. QTEST compares the
        // result with the named column of the current row.
        QTEST(QStringLiteral("%1|%2|%3|%4").arg(g.colorMode, g.theme).arg(g.skinTone).arg(g.awayMinutes), "general");
        const JoinSettings j = JoinSettings::read(store);
        QTEST(QStringLiteral("%1|%2").arg(int(j.showPreview)).arg(int(j.joinMuted)), "join");

        // Written back under the key the file has always had.
        JoinSettings::setShowPreview(store, !j.showPreview);
        // j is a copy taken before the write and does not follow the store, so !j.showPreview
        // still names the value just written. Reading the record afresh shows that the setter
        // reached the store.
        QCOMPARE(JoinSettings::read(store).showPreview, !j.showPreview);
        QTRY_COMPARE(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("showPreview")),
                     QJsonValue(!j.showPreview));
    }

    // Every key the records know, with the default the app shows and a stored value: a
    // misspelled key reads the default back, a wrong default differs from the first column.
    void recordKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("fallback");
        QTest::addColumn<QJsonValue>("stored");
        // Uses the key as the row's name, so a failure says which setting is wrong. The two values
        // must differ, which recordKeys checks before anything else.
        const auto row = [](const QString &key, const QJsonValue &fallback, const QJsonValue &stored) {
            QTest::newRow(qPrintable(key)) << key << fallback << stored;
        };
        row(QStringLiteral("mic"), json(QString()), json(QStringLiteral("usb-mic")));
        row(QStringLiteral("speaker"), json(QString()), json(QStringLiteral("usb-headset")));
        row(QStringLiteral("voiceMode"), json(0), json(1));
        row(QStringLiteral("echoCancel"), json(true), json(false));
        row(QStringLiteral("audio.autoGain"), json(true), json(false));
        row(QStringLiteral("audio.nsLevel"), json(3), json(1));
        row(QStringLiteral("audio.hiFiMusic"), json(false), json(true));
        row(QStringLiteral("audio.pipeline"), json(true), json(false));
        row(QStringLiteral("audio.macEcho"), json(QStringLiteral("apple")), json(QStringLiteral("software")));
        row(QStringLiteral("audio.noiseEngine"), json(QString()), json(QStringLiteral("rnnoise")));
        row(QStringLiteral("notifications.chatSound"), json(true), json(false));
        row(QStringLiteral("notifications.dnd"), json(false), json(true));
        row(QStringLiteral("notifications.dndFrom"), json(34), json(40));
        row(QStringLiteral("notifications.dndTo"), json(0), json(14));
        // False is the record's default. The page's switch offers true while this key is absent,
        // which switchesFollowTheRecords covers, so the two must not be merged into one default.
        row(QStringLiteral("notifications.chatHideInMeeting"), json(false), json(true));
        row(QStringLiteral("notifications.chatPreview"), json(true), json(false));
        row(QStringLiteral("notifications.sticky"), json(false), json(true));
        row(QStringLiteral("notifications.silenceSharing"), json(true), json(false));
        row(QStringLiteral("notifications.upcoming"), json(true), json(false));
        row(QStringLiteral("notifications.upcomingMin"), json(5), json(15));
        row(QStringLiteral("notifications.recordings"), json(true), json(false));
        row(QStringLiteral("notifications.chatNew"), json(true), json(false));
        row(QStringLiteral("notifications.chatScope"), json(0), json(1));
        row(QStringLiteral("notifications.chatKeywords"), json(QString()), json(QStringLiteral("exam, quiz")));
        row(QStringLiteral("notifications.chatContacts"), json(QString()), json(QStringLiteral("u1,u2")));
        row(QStringLiteral("notifications.chatExceptions"), json(QString()), json(QStringLiteral("1:g=2")));
        row(QStringLiteral("notifications.activityRecordings"), json(true), json(false));
        row(QStringLiteral("notifications.activityNotes"), json(true), json(false));
        row(QStringLiteral("recording.voicePrompt"), json(true), json(false));
        row(QStringLiteral("lrec.askLocation"), json(false), json(true));
        row(QStringLiteral("lrec.folder"), json(QString()), json(QStringLiteral("/home/t/Rec")));
        row(QStringLiteral("lrec.extraRoots"), json(QString()), json(QStringLiteral("/a|/b")));
        row(QStringLiteral("rc.autoAccept"), json(false), json(true));
        row(QStringLiteral("rc.shareClipboard"), json(false), json(true));
        row(QStringLiteral("accessibility.captionsAlways"), json(false), json(true));
        row(QStringLiteral("accessibility.captionPosition"), json(1), json(0));
        row(QStringLiteral("accessibility.captionSpeakLanguage"), json(QString()), json(QStringLiteral("fr")));
        row(QStringLiteral("accessibility.captionFont"), json(QStringLiteral("Segoe UI")), json(QStringLiteral("Arial")));
        row(QStringLiteral("accessibility.captionColor"), json(0), json(3));
        row(QStringLiteral("accessibility.captionSize"), json(14), json(20));
        // The null fallback means no position has been stored: the field holds NaN, which JSON
        // cannot express as a number.
        row(QStringLiteral("accessibility.captionPopX"), QJsonValue(), json(12.5));
        row(QStringLiteral("accessibility.captionPopW"), QJsonValue(), json(480.0));
        row(QStringLiteral("accessibility.localCaptionsFallback"), json(true), json(false));
        row(QStringLiteral("accessibility.localCaptionsModel"), json(QStringLiteral("base")), json(QStringLiteral("tiny")));
        row(QStringLiteral("accessibility.localCaptionsTest"), json(false), json(true));
        row(QStringLiteral("accessibility.autoDim"), json(false), json(true));
        row(QStringLiteral("accessibility.disableGif"), json(false), json(true));
        row(QStringLiteral("accessibility.chatScale"), json(100), json(150));
        row(QStringLiteral("accessibility.alert.chat"), json(true), json(false));
        row(QStringLiteral("camera"), json(QString()), json(QStringLiteral("cam-2")));
        row(QStringLiteral("video.hd"), json(true), json(false));
        row(QStringLiteral("video.mirror"), json(true), json(false));
        row(QStringLiteral("video.originalRatio"), json(false), json(true));
        row(QStringLiteral("video.autoFraming"), json(false), json(true));
        row(QStringLiteral("bgMode"), json(0), json(2));
        row(QStringLiteral("bgImage"), json(QString()), json(QStringLiteral("/p/beach.jpg")));
        row(QStringLiteral("video.macEffects"), json(true), json(false));
        row(QStringLiteral("video.touchUp"), json(true), json(false));
        row(QStringLiteral("video.touchUpLevel"), json(35), json(80));
        row(QStringLiteral("video.lowLight"), json(true), json(false));
        row(QStringLiteral("video.lowLightMode"), json(0), json(1));
        row(QStringLiteral("video.lowLightLevel"), json(50), json(20));
        row(QStringLiteral("video.zoomFilter"), json(QString()), json(QStringLiteral("color:3")));
        row(QStringLiteral("video.filter"), json(0), json(4));
        row(QStringLiteral("video.portraitLight"), json(false), json(true));
        row(QStringLiteral("video.rotation"), json(0), json(90));
        row(QStringLiteral("video.macTileLayers"), json(true), json(false));
        row(QStringLiteral("video.bgDenoise"), json(true), json(false));
        row(QStringLiteral("video.bgVideo"), json(true), json(false));
        row(QStringLiteral("video.avatar"), json(QStringLiteral("none")), json(QStringLiteral("owl")));
        row(QStringLiteral("video.studio.brow"), json(-1), json(2));
        // Null again means unset, here for a colour, so any stored number can be told apart from
        // no choice.
        row(QStringLiteral("video.studio.browRgb"), QJsonValue(), json(4660));
        row(QStringLiteral("video.studio.moustache"), json(-1), json(1));
        row(QStringLiteral("video.studio.moustacheRgb"), QJsonValue(), json(4660));
        row(QStringLiteral("video.studio.lip"), json(-1), json(0));
        row(QStringLiteral("video.studio.lipRgb"), QJsonValue(), json(4660));
        row(QStringLiteral("video.studio.lipAlpha"), json(55), json(80));
        row(QStringLiteral("perf.tier"), json(QStringLiteral("auto")), json(QStringLiteral("low")));
        row(QStringLiteral("join.guestName"), json(QString()), json(QStringLiteral("Ana")));
        row(QStringLiteral("meetings.autoAudio"), json(true), json(false));
        row(QStringLiteral("meetings.autoCopyInvite"), json(false), json(true));
        row(QStringLiteral("meetings.autoFullScreen"), json(false), json(true));
        row(QStringLiteral("meetings.autoStartNotes"), json(false), json(true));
        row(QStringLiteral("meetings.captionsPinned"), json(false), json(true));
        row(QStringLiteral("meetings.chatPreviews"), json(true), json(false));
        row(QStringLiteral("meetings.chatProfilePictures"), json(true), json(false));
        row(QStringLiteral("meetings.confirmLeave"), json(true), json(false));
        row(QStringLiteral("meet.alwaysShowControls"), json(false), json(true));
        // While this key is absent the field follows MeetingSettings::kAlwaysShowControls, so the
        // false default holds because the empty store has neither key.
        row(QStringLiteral("meetings.controlsVisible"), json(false), json(true));
        row(QStringLiteral("meetings.galleryMax"), json(25), json(49));
        row(QStringLiteral("meetings.handChime"), json(false), json(true));
        row(QStringLiteral("meetings.hideSelf"), json(false), json(true));
        row(QStringLiteral("meetings.joinLeaveSound"), json(false), json(true));
        row(QStringLiteral("meetings.muteChime"), json(false), json(true));
        row(QStringLiteral("meetings.namesVisible"), json(true), json(false));
        row(QStringLiteral("meetings.reactionsAboveToolbar"), json(true), json(false));
        row(QStringLiteral("meetings.selfActiveSpeaker"), json(false), json(true));
        row(QStringLiteral("meetings.showNonVideo"), json(true), json(false));
        row(QStringLiteral("meetings.showTimer"), json(false), json(true));
        row(QStringLiteral("meetings.spaceToTalk"), json(true), json(false));
        row(QStringLiteral("meetings.stopOnLock"), json(false), json(true));
        row(QStringLiteral("meetings.toolbarRemoved"), json(0), json(1));
        row(QStringLiteral("meetings.windowView"), json(0), json(1));
        row(QStringLiteral("share.buttonBehavior"), json(0), json(1));
        row(QStringLiteral("share.fpsLimit"), json(0), json(1));
        row(QStringLiteral("share.greenBorder"), json(true), json(false));
        row(QStringLiteral("share.limitFps"), json(false), json(true));
        row(QStringLiteral("share.limitFpsValue"), json(10), json(15));
        row(QStringLiteral("share.optimizeVideo"), json(false), json(true));
        row(QStringLiteral("share.scaleToFit"), json(true), json(false));
        row(QStringLiteral("share.showOwnChrome"), json(false), json(true));
        row(QStringLiteral("share.showOwnWindows"), json(false), json(true));
        row(QStringLiteral("share.sideBySide"), json(false), json(true));
        row(QStringLiteral("share.sound"), json(false), json(true));
        row(QStringLiteral("share.viewFullScreen"), json(false), json(true));
        row(QStringLiteral("share.sideBySideWidth"), json(200.0), json(320.0));
        row(QStringLiteral("general.awayWhenIdle"), json(true), json(false));
        row(QStringLiteral("general.exitToTray"), json(true), json(false));
        row(QStringLiteral("general.lastCleared"), json(QString()), json(QStringLiteral("2026-12-01")));
        row(QStringLiteral("chat.sectionOrder"), json(QString()), json(QStringLiteral("2,1,3")));
        row(QStringLiteral("chat.grouping"), json(0), json(1));
        row(QStringLiteral("chat.sections"), json(1), json(0));
        row(QStringLiteral("chat.readMarks"), json(QString()), json(QStringLiteral("1:c=5")));
        row(QStringLiteral("chat.unreadStart"), json(0), json(1));
        row(QStringLiteral("chat.linkPreview"), json(true), json(false));
        row(QStringLiteral("experimental.e2ee"), json(false), json(true));
        row(QStringLiteral("giveFeedback"), json(false), json(true));
        row(QStringLiteral("startWithVideo"), json(false), json(true));
        row(QStringLiteral("usePmi"), json(true), json(false));
        row(QStringLiteral("recentIds"), json(QString()), json(QStringLiteral("123,456")));
        row(QStringLiteral("shell.devicesMoved"), json(false), json(true));
        row(QStringLiteral("general.navOrder"), json(QString()), json(QStringLiteral("5,0,1")));
        row(QStringLiteral("general.navMore"), json(QString()), json(QStringLiteral("7,2")));
        row(QStringLiteral("home.assistant"), json(false), json(true));
        row(QStringLiteral("signin.assistant"), json(true), json(false));
        // Unset window geometry is null rather than 0, and a negative coordinate such as -40 must
        // come back unchanged.
        row(QStringLiteral("app.winX"), QJsonValue(), json(-40));
        row(QStringLiteral("app.winH"), QJsonValue(), json(700));
        row(QStringLiteral("app.winMax"), json(false), json(true));
        row(QStringLiteral("app.lastVersion"), json(QString()), json(QStringLiteral("7.1.0")));
        row(QStringLiteral("activity.read"), json(QString()), json(QStringLiteral("u1:a,b")));
        row(QStringLiteral("recordings.miniX"), json(-100000.0), json(30.0));
        row(QStringLiteral("recordings.miniW"), json(400.0), json(320.0));
        row(QStringLiteral("recordings.pos.r1"), json(0), json(95));
        row(QStringLiteral("meetings.sidebarCollapsed"), json(false), json(true));
        row(QStringLiteral("meetings.animateEmojis"), json(true), json(false));
        row(QStringLiteral("general.diagViewer"), json(false), json(true));
        row(QStringLiteral("chat.badgeChats"), json(true), json(false));
        row(QStringLiteral("chat.badgeChannels"), json(true), json(false));
        row(QStringLiteral("chat.badgeMeetingChats"), json(true), json(false));
        // The value contains a line break. Writing JSON escapes it and parsing restores it, so the
        // list comes back as the same two lines.
        row(QStringLiteral("bgImages"), json(QString()), json(QStringLiteral("/p/a.jpg\n/p/b.jpg")));
        row(QStringLiteral("recordings.starred"), json(QString()), json(QStringLiteral("r1;r2")));
        row(QStringLiteral("recordings.viewed"), json(QString()), json(QStringLiteral("r1")));
        row(QStringLiteral("recordings.openMethod"), json(QStringLiteral("window")), json(QStringLiteral("tab")));
        row(QStringLiteral("recordings.inAppPlayer"), json(true), json(false));
        // The hex literal is written to the file as the plain number 16711680; -1 is the default
        // and lies outside the values a 24-bit colour can take.
        row(QStringLiteral("annotate.color"), json(-1), json(0xff0000));
        row(QStringLiteral("annotate.hidePencil"), json(false), json(true));
        row(QStringLiteral("annotate.pencilCorner"), json(0), json(2));
    }

    // Reads each key twice, once from a store without a file and once from a file holding just
    // that key. For notifications.upcomingMin the first read must give 5 and the second 15; a
    // record looking under another spelling would give 5 both times.
    void recordKeys()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, fallback);
        QFETCH(QJsonValue, stored);
        // With equal values the second read would pass even if the record never found the key.
        QVERIFY(fallback != stored);
        SettingsStore empty(freshPath());
        QCOMPARE(readThrough(key, empty), fallback);

        const QString path = freshPath();
        // The file is written directly rather than with store.set, so the spelling in the row is
        // exactly what the record has to find on disk.
        writeFile(path, QJsonDocument(QJsonObject{{key, stored}}).toJson());
        SettingsStore store(path);
        QCOMPARE(readThrough(key, store), stored);
    }

    // The pages' switches show each record's value, the page's own offer for a key still
    // absent, and only on/off keys.
    void switchesFollowTheRecords()
    {
        SettingsStore store(freshPath());
        SwitchesArea switches(store);
        SettingsSwitches *notify = switches.record(QStringLiteral("notify"));
        SettingsSwitches *meeting = switches.record(QStringLiteral("meeting"));
        // Both pointers are used below, and a failed check leaves the test before a null one is
        // followed.
        QVERIFY(notify && meeting);
        // Nothing is stored, and the record itself defaults to false here, so this true is the
        // page's offer.
        QCOMPARE(notify->value(QStringLiteral("chatHideInMeeting")), QVariant(true));
        // Pages use the short field name; keyOf maps it to the full key in the file.
        QCOMPARE(meeting->keyOf(QStringLiteral("controlsVisible")), MeetingSettings::kControlsVisible);
        QCOMPARE(meeting->value(QStringLiteral("galleryMax")), QVariant(25.0));
        QVERIFY(!switches.record(QStringLiteral("caption"))->contains(QStringLiteral("popX")));
        // Has to come before the older key is set: with neither key stored the controls are off,
        // and the next step turns them on without touching the newer key.
        QCOMPARE(meeting->value(QStringLiteral("controlsVisible")), QVariant(false));
        store.set(MeetingSettings::kAlwaysShowControls, QJsonValue(true));
        // The store sends its change signal through the event loop, and QTRY_COMPARE keeps that
        // loop running while it retries. A plain comparison could look before the switch has heard
        // of the change.
        QTRY_COMPARE(meeting->value(QStringLiteral("controlsVisible")), QVariant(true));
        store.set(NotifySettings::kChatHideInMeeting, QJsonValue(false));
        // Once the key is present its stored false replaces the offered true, so an explicit
        // choice is not overridden.
        QTRY_COMPARE(notify->value(QStringLiteral("chatHideInMeeting")), QVariant(false));
    }

    // The toolbar's older "always show" key keeps the controls up until the newer key is set.
    void olderControlsKeyStillCounts()
    {
        SettingsStore store(freshPath());
        store.set(MeetingSettings::kAlwaysShowControls, QJsonValue(true));
        QVERIFY(MeetingSettings::read(store).controlsVisible);
        // The presence of the newer key decides, not its value: an explicit false must win
        // although the older key still says true. Combining the two with "or" would break this.
        store.set(MeetingSettings::kControlsVisible, QJsonValue(false));
        QVERIFY(!MeetingSettings::read(store).controlsVisible);
    }

    // QML writes through the area object under the file's own keys, and hears every change.
    void areaWritesTheFilesKeys()
    {
        const QString path = freshPath();
        SettingsStore store(path);
        AudioSettingsArea audio(store);
        // The spy has to exist before the first setter, since it records only signals sent after
        // it is connected.
        QSignalSpy spy(&audio, &SettingsArea::changed);
        audio.setMusicians(true);
        audio.setEchoCancel(false);
        // Two writes came just before, so the test asks for at least one signal and does not fix
        // how many arrive.
        QTRY_VERIFY(spy.count() >= 1);
        QVERIFY(audio.musicians());
        QVERIFY(!audio.echoCancel());
        // The musicians switch is a bool to the page but the number 1 under voiceMode in the file.
        QTRY_COMPARE(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("voiceMode")), QJsonValue(1));
        QTRY_COMPARE(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("echoCancel")),
                     QJsonValue(false));
        // Starting again from zero makes the next count exact: one write made directly on the
        // store must reach the area as one signal.
        spy.clear();
        store.set(AudioSettings::kNsLevel, QJsonValue(2));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(audio.nsLevel(), 2);

        // The page offers direct messages only while the rules still notify every message.
        NotifySettingsArea notify(store);
        // On an untouched store the page shows direct messages only, while the record still reads
        // scope 0. The true is an offer and has not been saved.
        QVERIFY(notify.directOnly());
        QCOMPARE(NotifySettings::read(store).chatScope, 0);
        notify.setDirectOnly(true);
        QCOMPARE(NotifySettings::read(store).chatScope, 1);
        // Turning the offer off stores scope 0, the same number the record gave with no key at
        // all. The difference is that the key now exists, so directOnly reads false; dropping the
        // key because it equals the default would bring the offer back.
        notify.setDirectOnly(false);
        QVERIFY(!notify.directOnly());
        QCOMPARE(NotifySettings::read(store).chatScope, 0);
        QTRY_COMPARE(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("notifications.chatScope")),
                     QJsonValue(0));

        // Choices that are not plain switches keep the numbers the file has always held.
        CaptionSettingsArea captions(store);
        // Caption position defaults to 1, shown to the page as popped out; setting that to false
        // stores 0.
        QVERIFY(captions.poppedOut());
        captions.setPoppedOut(false);
        QCOMPARE(CaptionSettings::read(store).position, 0);
        MeetingSettingsArea meeting(store);
        // A page's yes or no maps to a number: a large gallery is 49, against the default of 25.
        // The takeover switch below likewise becomes button behaviour 1.
        meeting.setLargeGallery(true);
        QCOMPARE(MeetingSettings::read(store).galleryMax, 49);
        ShareSettingsArea share(store);
        share.setAskBeforeTakeover(true);
        QCOMPARE(ShareSettings::read(store).buttonBehavior, 1);
    }

    // A value set in memory follows the same reading rules as one loaded from disk: true reads as
    // the integer 1 but not as text. No file is read back and no event loop runs in between.
    void setValueReadsBackInMemory()
    {
        SettingsStore store(freshPath());
        store.set(QStringLiteral("x"), QJsonValue(true));
        QCOMPARE(store.intValue(QStringLiteral("x"), 7), qint64(1));
        QCOMPARE(store.stringValue(QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    }

    void writesSortedPrettyFileAndSurvivesReload()
    {
        const QString path = freshPath();
        {
            // The inner block destroys the first store before the file is read, so the second
            // store can get its values from nowhere but the disk.
            SettingsStore store(path);
            // Set in reverse order on purpose of the check below: "a" coming first in the file
            // then shows sorting, not the order of the calls.
            store.set(QStringLiteral("b"), QJsonValue(1));
            store.set(QStringLiteral("a"), QJsonValue(QStringLiteral("x")));
        }
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.indexOf("\"a\"") >= 0);
        QVERIFY(bytes.indexOf("\"a\"") < bytes.indexOf("\"b\""));
        // Indented output for two members has a line for each brace and each member, while compact
        // JSON would have no line breaks at all.
        QVERIFY2(bytes.count('\n') >= 3, "one member per line");
        // There was no damaged file to keep, so an ordinary first write must not leave a .corrupt
        // copy.
        QVERIFY(!QFile::exists(path + QStringLiteral(".corrupt")));

        SettingsStore again(path);
        QCOMPARE(again.intValue(QStringLiteral("b"), 0), qint64(1));
        QCOMPARE(again.stringValue(QStringLiteral("a"), QString()), QStringLiteral("x"));
    }

    void removingMissingKeyStillWritesAndSignalsOnce()
    {
        const QString path = freshPath();
        SettingsStore store(path);
        QSignalSpy spy(&store, &SettingsStore::changed);
        // Building a store does not create its file; that happens on the first set, even one that
        // removes a key that was not there.
        QVERIFY(!QFile::exists(path));
        store.set(QStringLiteral("showPreview"), std::nullopt);
        QVERIFY(QFile::exists(path));
        QCOMPARE(spy.count(), 0); // queued, not sent synchronously
        // wait() runs the event loop and returns as soon as one signal arrives, or gives false
        // after a second. The further 50 ms leave time for an unwanted second signal before the
        // count is checked.
        QVERIFY(spy.wait(1000));
        QTest::qWait(50);
        QCOMPARE(spy.count(), 1);
    }

    void removeDeletesKey()
    {
        const QString path = freshPath();
        SettingsStore store(path);
        store.set(QStringLiteral("k"), QJsonValue(5));
        // std::nullopt removes the key, unlike a null QJsonValue, which is a value of its own. The
        // -1 fallback below cannot be mistaken for the 5 stored before.
        store.set(QStringLiteral("k"), std::nullopt);
        QCOMPARE(store.intValue(QStringLiteral("k"), -1), qint64(-1));
        // The search includes the quotes, so it matches the JSON key and not just any letter k.
        QVERIFY(!readFile(path).contains("\"k\""));
    }

    void unreadableContentLoadsEmptyAndKeepsDamagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Valid JSON, but settings need an object at the top level, so this counts as unreadable
        // too, as does the lone string.
        QTest::newRow("array at top level") << QByteArray("[1, 2]");
        // Cut off after a complete member. The test expects 9 for "a", so nothing is rescued from
        // the part that could be read.
        QTest::newRow("not json") << QByteArray("{\"a\": 1,");
        QTest::newRow("string at top level") << QByteArray("\"x\"");
    }

    void unreadableContentLoadsEmptyAndKeepsDamagedFile()
    {
        QFETCH(QByteArray, content);
        const QString path = freshPath();
        writeFile(path, content);
        SettingsStore store(path);
        // The fallback shows that the store started empty and is usable in spite of the damage.
        QCOMPARE(store.intValue(QStringLiteral("a"), 9), qint64(9));
        // Loading alone changes nothing on disk.
        QCOMPARE(readFile(path), content);

        // The first write has two results: the damaged bytes end up unchanged beside the file
        // under .corrupt, and the settings file becomes a proper object holding the new key.
        store.set(QStringLiteral("n"), QJsonValue(1));
        QCOMPARE(readFile(path + QStringLiteral(".corrupt")), content);
        const QJsonDocument doc = QJsonDocument::fromJson(readFile(path));
        QVERIFY(doc.isObject());
        QCOMPARE(doc.object().value(QStringLiteral("n")).toInt(), 1);

        // Only the first write moves the damaged file aside.
        store.set(QStringLiteral("m"), QJsonValue(2));
        // Had the second write moved the file again, .corrupt would now hold the good settings
        // with "n", and the original bytes would be lost.
        QCOMPARE(readFile(path + QStringLiteral(".corrupt")), content);
    }

    // Every set writes a snapshot of all values, so two threads can race to the file. If an older
    // snapshot landed last, the disk could end with a at 200 but b at 199; both must show their
    // final value.
    void concurrentSetsLeaveNewestSnapshotOnDisk()
    {
        const QString path = freshPath();
        SettingsStore store(path);
        constexpr int kPerThread = 200;
        // The lambda holds the store by reference, so both threads must finish while the store is
        // alive.
        auto writer = [&store](const QString &key) {
            for (int i = 1; i <= kPerThread; ++i)
                store.set(key, QJsonValue(i));
        };
        std::thread a(writer, QStringLiteral("a"));
        std::thread b(writer, QStringLiteral("b"));
        // Both joins are needed before the file is read, and a std::thread destroyed while still
        // joinable ends the program.
        a.join();
        b.join();
        const QJsonObject onDisk = QJsonDocument::fromJson(readFile(path)).object();
        QCOMPARE(onDisk.value(QStringLiteral("a")).toInt(), kPerThread);
        QCOMPARE(onDisk.value(QStringLiteral("b")).toInt(), kPerThread);
    }

    // A plain file named "blocker" takes the place of the parent folder, so the folder cannot be
    // created and the write cannot succeed. The set must still return normally and leave 3
    // readable from memory.
    void unwritableFolderKeepsValuesInMemory()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        writeFile(blocker, "x"); // a file where the folder should be
        SettingsStore store(blocker + QStringLiteral("/settings.json"));
        store.set(QStringLiteral("k"), QJsonValue(3));
        QCOMPARE(store.intValue(QStringLiteral("k"), 0), qint64(3));
    }
};

// The .moc file included below holds the meta-object code for this class, through which Qt Test
// finds the slots. Because the class is defined in a .cpp file, that include has to stay here,
// after the full definition.
TANDRO_TEST_MAIN_CORE(TestSettingsStore)
#include "tst_settings_store.moc"
