// Captions between two seats of one end-to-end encrypted meeting, joined through the stand-in
// service into one loopback room: a phrase one seat recognises reaches the other seat sealed and
// shows there under the speaker's name.
#include "DataWorld.h"
#include "CaptionsController.h"
#include "ScShareState.h"
#include "CcLocalCaptions.h"
#include "CcModelStore.h"
#include "LogTail.h"
#include "MtLoopbackRooms.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include "AudioBuffer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace tandro::room;

namespace {

struct Seat
{
    explicit Seat(LoopbackHub &hub)
        : rooms(hub, devices, audio)
    {
    }
    FakeMediaDevices devices;
    AudioDeviceManager audio{devices};
    MtLoopbackRooms rooms;
    std::unique_ptr<MeetingSession> session;
    std::unique_ptr<CaptionsController> captions;
};

QStringList shown(const CaptionsController &c)
{
    QStringList out;
    for (const CcLine &l : c.lines())
        out << l.name + u'|' + l.text;
    return out;
}

// Into the seat's microphone tap: 0.5 s quiet, 1.5 s of a tone, 1.5 s quiet, in 10 ms blocks.
void speakATone(Seat &seat)
{
    tandro::room::AudioBlock block(1);
    long n = 0;
    for (int b = 0; b < 350; ++b) {
        float *x = block.buffer().channel(0);
        for (int i = 0; i < 480; ++i, ++n)
            x[i] = b >= 50 && b < 200 ? float(0.45 * std::sin(2 * std::numbers::pi * 300 * double(n) / 48000)) : 0.0f;
        seat.audio.renderLocal(block.buffer());
    }
}

} // namespace

class TstCaptionsSeats : public QObject
{
    Q_OBJECT

    std::unique_ptr<DataWorld> w;
    std::vector<std::unique_ptr<Seat>> seats;

    bool pumpUntil(const std::function<bool()> &done, int fakeMs = 30000)
    {
        return w->clock.advanceUntil(done, fakeMs);
    }

    // The seat's recogniser waits for the caption service: still waiting `waitMs` on, running
    // `moreMs` after that.
    void fallbackRunsAfter(Seat *seat, int waitMs, int moreMs)
    {
        QCOMPARE(seat->captions->lccFbState(), 1);
        QVERIFY(!seat->captions->lccRunning());
        w->clock.advance(waitMs);
        seat->captions->lccSync();
        QCOMPARE(seat->captions->lccFbState(), 1);
        w->clock.advance(moreMs);
        seat->captions->lccSync();
        QCOMPARE(seat->captions->lccFbState(), 2);
        QVERIFY(seat->captions->lccRunning());
    }

    Seat *join(bool host, const QString &name)
    {
        seats.push_back(std::make_unique<Seat>(w->hub));
        Seat *s = seats.back().get();
        std::optional<MeetingJoin> j = w->seatJoin(host, name);
        if (!j)
            return nullptr;
        s->session = std::make_unique<MeetingSession>(*j, appHubs(), w->seatDeps(s->rooms, s->audio));
        // As the meeting window's root model wires it.
        s->captions = std::make_unique<CaptionsController>(s->session->features()->dataChannel, SettingsStore::shared(),
                                                           ScShareState::shared(), CcModelStore::shared());
        // The world's clock: lines fade only as the test moves it, never while whisper works.
        FakeClock *clock = &w->clock;
        s->captions->setClock([clock] { return double(clock->at.toMSecsSinceEpoch()) / 1000.0; });
        CaptionsController *captions = s->captions.get();
        MeetingSession *session = s->session.get();
        QObject::connect(session, &MeetingSession::cardsChanged, captions,
                         [captions, session] { captions->setInRoom(session->inRoom()); });
        w->sessions.push_back(session);
        session->start();
        if (!pumpUntil([session] { return session->inRoom() && connected(*session); }))
            return nullptr;
        return s;
    }

    static bool sealedBoth(Seat *a, Seat *b)
    {
        const auto &ea = a->session->features()->encryption->status();
        const auto &eb = b->session->features()->encryption->status();
        return ea.lock == 1 && eb.lock == 1 && ea.people == 2 && eb.people == 2 && !ea.code.isEmpty() &&
               ea.code == eb.code && a->session->features()->encryption->e2eeLink() &&
               a->session->features()->encryption->e2eeLink()->hasSession();
    }

private slots:
    void init()
    {
        w = std::make_unique<DataWorld>();
        QVERIFY(w->start());
        MeetingWorld::signOut();
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), QJsonValue(true));
    }
    void cleanup()
    {
        for (auto &seat : seats) {
            seat->captions.reset();
            seat->session.reset();
        }
        seats.clear();
        w.reset();
        SettingsStore::shared().set(QStringLiteral("experimental.e2ee"), std::nullopt);
    }

    void phraseReachesTheOtherSeatUnderTheSpeakersName()
    {
        QVERIFY(!w->signInTeacher().isEmpty());
        const Api::Result mode = QCoro::waitFor(Api::call(
            QStringLiteral("POST"), QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/e2ee"),
            QJsonValue(QJsonObject{{QStringLiteral("mode"), QStringLiteral("e2ee")}}), w->teacherToken));
        QVERIFY(bool(mode));
        Seat *teacher = join(true, QStringLiteral("Teacher"));
        QVERIFY(teacher);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        QVERIFY(pumpUntil([&] { return sealedBoth(teacher, ada); }));
        QVERIFY(ada->session->features()->encryption->isE2EE());

        ada->captions->addOwnLine(QStringLiteral("Good morning, everyone."), QStringLiteral("en"));
        QCOMPARE(shown(*ada->captions), QStringList{QStringLiteral("Ada|Good morning, everyone.")});
        QVERIFY(pumpUntil([&] { return !teacher->captions->lines().isEmpty(); }, 10000));
        QCOMPARE(shown(*teacher->captions), QStringList{QStringLiteral("Ada|Good morning, everyone.")});

        teacher->captions->addOwnLine(QStringLiteral("Open your books."), QStringLiteral("en"));
        QVERIFY(pumpUntil([&] { return ada->captions->lines().size() == 2; }, 10000));
        // The teacher is signed in: the room knows him by his account's name.
        const QString teacherInRoom = teacher->session->room()->localParticipant().name();
        QCOMPARE(teacherInRoom, QStringLiteral("Daniel Okafor"));
        QCOMPARE(shown(*ada->captions).last(), teacherInRoom + QStringLiteral("|Open your books."));
        // Each seat shows its own line once: the echo of its own packet is not a second line.
        QCOMPARE(teacher->captions->lines().size(), 2);

        // Ada's own speech, from her microphone's tap through the recogniser (a model with random
        // weights, so the words are gibberish), reaches the teacher under her name.
        CcLocalCaptions local(ada->audio);
        ada->captions->hearLocally(&local);
        QVERIFY2(local.start(QStringLiteral(CC_TEST_MODEL), QStringLiteral("en")), qPrintable(local.error()));
        speakATone(*ada);
        QVERIFY(QTest::qWaitFor([&] { return ada->captions->lines().size() == 3; }, 60000));
        QVERIFY(pumpUntil([&] { return teacher->captions->lines().size() == 3; }, 10000));
        const CcLine heard = teacher->captions->lines().last();
        QCOMPARE(heard.name, QStringLiteral("Ada"));
        QCOMPARE(heard.text, ada->captions->lines().last().text);
        local.stop();
    }

    // An ordinary meeting whose caption service stays silent: eight seconds after Ada turns
    // captions on, her own recogniser stands in, her line reaches the teacher as a device
    // caption; the service heard again stops it, and it waits twelve seconds before the next time.
    void thisDeviceStandsInForASilentService()
    {
        const QString file = QStringLiteral("cc-test.bin");
        QDir().mkpath(CcModelStore::modelDir());
        QFile::remove(CcModelStore::modelDir() + u'/' + file);
        QVERIFY(QFile::copy(QStringLiteral(CC_TEST_MODEL), CcModelStore::modelDir() + u'/' + file));
        CcModelStore store({{QStringLiteral("base"), QStringLiteral("Test"), file, QString(),
                             CcModelStore::sha256(QStringLiteral(CC_TEST_MODEL)).value_or(QString()),
                             QFileInfo(QStringLiteral(CC_TEST_MODEL)).size()}},
                           {});
        // A model placed in the folder by hand is taken once its digest has been checked.
        store.checkInstalled(0);
        QVERIFY(store.checking(0));
        QTRY_VERIFY(store.isVerified(0));
        Seat *teacher = join(true, QStringLiteral("Teacher"));
        QVERIFY(teacher);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        QVERIFY(!ada->session->features()->encryption->isE2EE());
        QList<QJsonObject> heard;
        teacher->session->features()->dataChannel->onData(
            [&heard](const QString &, const QByteArray &payload, const std::optional<QString> &) {
                heard.append(QJsonDocument::fromJson(payload).object());
            });
        ada->captions->setModelStore(&store);
        ada->captions->setBoxWidth(700);
        LogTail log;

        ada->captions->setOn(true);
        fallbackRunsAfter(ada, 7900, 200);
        if (QTest::currentTestFailed())
            return;
        const QStringList running = log.lines().filter(QStringLiteral("local captions: running - "));
        QCOMPARE(running.size(), 1);
        QVERIFY(running.first().contains(QStringLiteral("no caption service in this Standard meeting")));
        QVERIFY(running.first().endsWith(QStringLiteral(", model base, language detect")));
        QCOMPARE(ada->captions->sourceState() & 8, 8);
        ada->captions->tick();
        QCOMPARE(ada->captions->headNote(), QStringLiteral("Listening…  (on this device)"));

        speakATone(*ada);
        QVERIFY(QTest::qWaitFor([&] { return !ada->captions->lines().isEmpty(); }, 60000));
        QCOMPARE(ada->captions->lines().first().name, QStringLiteral("Ada"));
        QVERIFY(pumpUntil([&] { return !teacher->captions->lines().isEmpty(); }, 10000));
        QCOMPARE(teacher->captions->lines().first().text, ada->captions->lines().first().text);
        const auto device = std::find_if(heard.begin(), heard.end(), [](const QJsonObject &o) {
            return o.value("type") == QLatin1String("cc") && o.value("src") == QLatin1String("device");
        });
        QVERIFY(device != heard.end());
        QVERIFY(device->value("id").toString().startsWith(u'd'));
        QVERIFY(device->value("id").toString().endsWith(QStringLiteral("-1")));
        // The runner's record of that phrase reaches the model's status line.
        QVERIFY2(CaptionsController::lccModelLine(ada->captions->lccSnapshot(0))
                     .startsWith(QStringLiteral("On this computer. Last phrase: ")),
                 qPrintable(CaptionsController::lccModelLine(ada->captions->lccSnapshot(0))));
        QCOMPARE(log.lines().filter(QStringLiteral("local captions: cc-test.bin loaded in ")).size(), 1);

        // The service speaks again: the recogniser yields at once and waits longer next time.
        ada->captions->onData(QStringLiteral("cc_srv"), R"({"type":"cc_srv"})", std::nullopt);
        fallbackRunsAfter(ada, 11000, 1100);
        if (QTest::currentTestFailed())
            return;

        // Off: the recogniser stops.
        ada->captions->setOn(false);
        QVERIFY(!ada->captions->lccRunning());
        QCOMPARE(ada->captions->lccFbState(), 0);
    }

    // A model that is not on this computer and cannot be fetched: the fallback cannot run, said
    // once in the log; the status line names the model's state.
    void fallbackWithoutTheModel()
    {
        CcModelStore store({{QStringLiteral("base"), QStringLiteral("Test"), QStringLiteral("missing.bin"), QString(),
                             QString(), 59707625}},
                           {});
        Seat *teacher = join(true, QStringLiteral("Teacher"));
        QVERIFY(teacher);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        ada->captions->setModelStore(&store);
        LogTail log;
        // Only the teacher wants captions: Ada's recogniser would stand in, but has no model
        // and starts no download for someone else's wish.
        ada->captions->onData(QStringLiteral("cc_want"), R"({"type":"cc_want","on":true})",
                              teacher->session->room()->localParticipant().identity());
        ada->captions->lccSync();
        w->clock.advance(8100);
        ada->captions->lccSync();
        ada->captions->lccSync();
        QCOMPARE(ada->captions->lccFbState(), 4);
        QVERIFY(!ada->captions->lccRunning());
        QCOMPARE(store.downloadingModel(), -1);
        QCOMPARE(log.lines().count(
                     QStringLiteral("local captions: fallback cannot run - Not on this computer yet (57 MB, downloaded once).")),
                 1);
        QCOMPARE(CaptionsController::lccModelLine({}), QStringLiteral("Not on this computer yet (0 MB, downloaded once)."));

        // Ada turns captions on: her box says why nothing comes and what there is to choose,
        // with the reason her own download did not work.
        ada->captions->setOn(true);
        QTRY_VERIFY(store.downloadingModel() == -1 && !store.downloadError().isEmpty());
        ada->captions->lccSync();
        ada->captions->tick();
        QCOMPARE(ada->captions->statusText(),
                 QStringLiteral("No speech model is installed for captions on this device. Choose one in Settings > "
                                "Accessibility > On-device captions: Test. ") +
                     store.downloadError());
    }

    // A hand-placed file that is not the model: its digest fails, it is deleted, and the box says so.
    void damagedModelIsDeleted()
    {
        const QString file = QStringLiteral("cc-damaged.bin");
        QDir().mkpath(CcModelStore::modelDir());
        const QString path = CcModelStore::modelDir() + u'/' + file;
        QFile::remove(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        CcModelStore store({{QStringLiteral("base"), QStringLiteral("Test"), file, QString(), QString(64, u'0'), 4096}},
                           {});
        Seat *teacher = join(true, QStringLiteral("Teacher"));
        QVERIFY(teacher);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        ada->captions->setModelStore(&store);
        SettingsStore::shared().set(QStringLiteral("accessibility.localCaptionsTest"), QJsonValue(true));
        ada->captions->setOn(true);
        ada->captions->lccSync();
        QVERIFY(store.checking(0));
        QVERIFY(!ada->captions->lccRunning());
        QTRY_VERIFY(!store.checking(0));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!store.isVerified(0));
        ada->captions->lccSync();
        ada->captions->tick();
        SettingsStore::shared().set(QStringLiteral("accessibility.localCaptionsTest"), std::nullopt);
        QVERIFY(!ada->captions->lccRunning());
        QVERIFY2(ada->captions->statusText().endsWith(
                     QStringLiteral("The speech model on this computer was damaged and has been deleted. Download it again.")),
                 qPrintable(ada->captions->statusText()));
    }

    // In an ordinary meeting: the spoken language and the wish for captions reach the other seat;
    // a language to read in is checked with the service and new lines come back translated.
    void wishesLanguagesAndTranslation()
    {
        Seat *teacher = join(true, QStringLiteral("Teacher"));
        QVERIFY(teacher);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        QList<QJsonObject> heard;
        ada->session->features()->dataChannel->onData(
            [&heard](const QString &, const QByteArray &payload, const std::optional<QString> &) {
                heard.append(QJsonDocument::fromJson(payload).object());
            });
        auto got = [&heard](const QString &type, const QJsonValue &value, const char *key) {
            return std::any_of(heard.begin(), heard.end(), [&](const QJsonObject &o) {
                return o.value(QLatin1String("type")).toString() == type && o.value(QLatin1String(key)) == value;
            });
        };
        const QString teacherId = teacher->session->room()->localParticipant().identity();
        // The spoken language goes out soon after the room connects, and at once when it changes.
        QVERIFY(QTest::qWaitFor([&] { return got(QStringLiteral("cc_lang"), QString(), "lang"); }, 5000));
        SettingsStore::shared().set(QStringLiteral("accessibility.captionSpeakLanguage"), QJsonValue("ur"));
        QVERIFY(QTest::qWaitFor([&] { return got(QStringLiteral("cc_lang"), QStringLiteral("ur"), "lang"); }, 1500));

        teacher->captions->setOn(true);
        QVERIFY(QTest::qWaitFor([&] { return ada->captions->wishes().contains(teacherId); }, 3000));
        QVERIFY(got(QStringLiteral("cc_want"), true, "on"));
        teacher->captions->setOn(false);
        QVERIFY(QTest::qWaitFor([&] { return !ada->captions->wishes().contains(teacherId); }, 3000));

        ada->captions->setOn(true);
        QVERIFY(ada->captions->translationAllowed());
        ada->captions->setReadLanguage(3); // French
        QCOMPARE(ada->captions->translationStatus(), int(CaptionsController::Translation::Checking));
        QVERIFY(QTest::qWaitFor(
            [&] { return ada->captions->translationStatus() == int(CaptionsController::Translation::Ready); }, 5000));
        ada->captions->addOwnLine(QStringLiteral("Good morning everyone"), QStringLiteral("en"));
        QCOMPARE(ada->captions->shownLines().last().text, QStringLiteral("[As spoken] Good morning everyone"));
        QVERIFY(QTest::qWaitFor(
            [&] { return ada->captions->shownLines().last().text == QStringLiteral("Bon matin tout le monde"); },
            5000));
        QCOMPARE(ada->captions->shownLines().last().who, QStringLiteral("Ada"));
        // Back to the spoken language: the lines go, nothing is asked.
        ada->captions->setReadLanguage(0);
        QCOMPARE(ada->captions->translationStatus(), int(CaptionsController::Translation::Idle));
        QVERIFY(ada->captions->shownLines().isEmpty());
        SettingsStore::shared().set(QStringLiteral("accessibility.captionSpeakLanguage"), std::nullopt);
    }

    // A refused check, a failed line or a garbled answer: translation says it is unavailable and
    // the line keeps showing as spoken; choosing the language again retries.
    void translationFailures_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("check refused") << "GET" << 403 << QByteArray(R"({"message":"Forbidden"})");
        QTest::newRow("line, server error") << "POST" << 500 << QByteArray(R"({"message":"broken"})");
        QTest::newRow("line, garbage") << "POST" << 200 << QByteArray("<html>not json");
        QTest::newRow("check, no captions mode")
            << "GET" << 200 << QByteArray(R"({"enabled":true,"modes":{},"languages":["fr"]})");
    }
    void translationFailures()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        CaptionsController &c = *ada->captions;
        c.setOn(true);
        const QString path = QStringLiteral("/v1/meetings/") + ada->session->meetingId() + QStringLiteral("/translate");
        w->shell.service().injectFault(method, path, {status, body, 0, -1});
        c.setReadLanguage(3);
        const int unavailable = int(CaptionsController::Translation::Unavailable);
        if (method == u"POST") {
            QVERIFY(QTest::qWaitFor(
                [&] { return c.translationStatus() == int(CaptionsController::Translation::Ready); }, 5000));
            c.addOwnLine(QStringLiteral("Open your books"), QStringLiteral("en"));
        }
        QVERIFY(QTest::qWaitFor([&] { return c.translationStatus() == unavailable; }, 5000));
        QCOMPARE(c.translationNote(), QStringLiteral("Translation unavailable. Select a language to retry."));
        if (method == u"POST")
            QCOMPARE(c.shownLines().last().text, QStringLiteral("[As spoken] Open your books"));
        w->shell.service().clearFaults();
        c.setReadLanguage(3);
        QVERIFY(QTest::qWaitFor([&] { return c.translationStatus() == int(CaptionsController::Translation::Ready); },
                                5000));
    }

    // Without the meeting's chat token the service refuses the route itself.
    void translationRouteNeedsTheChatToken()
    {
        Seat *ada = join(false, QStringLiteral("Ada"));
        QVERIFY(ada);
        Api::Extra none;
        const Api::Result r = QCoro::waitFor(
            Api::call(QStringLiteral("GET"),
                      QStringLiteral("/meetings/") + ada->session->meetingId() + QStringLiteral("/translate"),
                      std::nullopt, QString(), none));
        QVERIFY(!r);
        QCOMPARE(r.error().failure.status, 401);
    }
};

TANDRO_TEST_MAIN_CORE(TstCaptionsSeats)
#include "tst_captions_seats.moc"
