// The pre-join card against the stand-in service and a fake camera: the preview's states, the
// choices the card hands to the join, the guest's name, and the sample meeting.
#include "MeetingWorld.h"
#include "MeetingSample.h"
#include "TestEnv.h"

#include "MeetingTiles.h"
#include "MtPrejoin.h"
#include "MtSample.h"
#include "MtText.h"
#include "MtVideoFx.h"

#include "ServiceMeetingJoin.h"
#include "ServiceWebSettings.h"

#include "AppState.h"
#include "LocalVideoTrack.h"
#include "SettingsStore.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBoundaryFinder>

using Kind = MtPhase::Kind;

namespace {

// The store is one object for the whole process, so a value written by one test is still there for
// the next unless init() or the test itself takes it out.
SettingsStore &settings()
{
    return SettingsStore::shared();
}

} // namespace

// QtTest calls init() and cleanup() around each data row, so every row gets a world of its own.
// The sessions are locals of the test functions and are destroyed before cleanup() drops the world
// they were made from.
class TstMeetingPrejoin : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> w;

    // A join by ID alone knows no title; a host's start always has one.
    std::unique_ptr<MeetingSession> card(bool host, bool cam, const QString &name = QStringLiteral("Ada"),
                                         const QString &code = kOpenMeeting, const QString &title = {})
    {
        // With asHost set, the title argument is ignored. The microphone is asked for in every
        // case, so a muted card can only come from a setting.
        MeetingJoin join;
        join.id = MeetingId::parse(code);
        join.title = host ? QStringLiteral("Test class") : title;
        join.displayName = name;
        join.asHost = host;
        join.micOn = true;
        join.camOn = cam;
        auto s = w->sessionOf(join);
        // start() settles the phase before it returns, which lets tests check inPhase() at once.
        // Whatever should influence the card, such as settings, sign-in or the device list, has to
        // be in place before card() is called.
        s->start();
        return s;
    }

    // The preview's start runs on the next turn.
    static void settle()
    {
        // Several passes, so that work queued from inside a queued call gets its turn too. This
        // does not wait for the service; tests that depend on its answers use QTRY_VERIFY or
        // qWaitFor.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        // A new world also brings a new device list and camera failure state, so tests may empty
        // or break them without undoing it.
        w = std::make_unique<MeetingWorld>();
        QVERIFY(w->start());
        // The sign-in is not tied to the new world, so a row that signed in a teacher must not
        // leave the next one signed in.
        MeetingWorld::signOut();
        // These sessions show the card.
        settings().set(QStringLiteral("showPreview"), QJsonValue(true));
        // These keys are removed rather than given a value, so each test starts from the defaults.
        // Tests below write all three, for instance by picking a camera.
        settings().remove(QStringLiteral("meetings.joinMuted"));
        settings().remove(QStringLiteral("join.guestName"));
        settings().remove(QStringLiteral("camera"));
        // The app has to be on a meeting route first, otherwise the checks that closing leaves the
        // meeting would pass without anything having happened.
        AppState::shared().setRoute(AppRoute::meeting(MeetingJoin{}));
    }

    void cleanup()
    {
        // The world goes before the route changes, and the route is put back home whether or not
        // the test left the meeting itself.
        w.reset();
        AppState::shared().setRoute(AppRoute::home());
    }

    // The card shows when the setting allows it and the user is a host or wants the camera. The
    // last row has both of those and still gets no card, because the setting wins.
    void opensOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("cam");
        QTest::addColumn<bool>("showPreview");
        QTest::addColumn<bool>("card");
        QTest::newRow("host, camera off") << true << false << true << true;
        QTest::newRow("guest, camera on") << false << true << true << true;
        QTest::newRow("guest, camera off goes straight on") << false << false << true << false;
        QTest::newRow("preview turned off") << true << true << false << false;
    }

    void opensOnlyWhenAsked()
    {
        QFETCH(bool, host);
        QFETCH(bool, cam);
        QFETCH(bool, showPreview);
        QFETCH(bool, card);
        // This must come before the session is made, since start() decides on the card.
        settings().set(QStringLiteral("showPreview"), QJsonValue(showPreview));
        if (host)
            QVERIFY(!w->signInTeacher().isEmpty());
        // The fetched bool named card hides the helper of the same name, hence the explicit this.
        auto s = this->card(host, cam);
        QCOMPARE(inPhase(*s, Kind::Prejoin), card);
        // The phase is known before this call, the preview only after it. For a host with the
        // camera off the next check expects true && (false || false), so no preview although the
        // card is up.
        settle();
        // A camera-off host's card runs no preview.
        QCOMPARE(s->prejoin()->previewLive(), card && (cam || !host));
    }

    void seeding()
    {
        settings().set(QStringLiteral("meetings.joinMuted"), QJsonValue(true));
        settings().set(QStringLiteral("join.guestName"), QJsonValue(QStringLiteral("Grace")));
        // The empty display name makes the card ask for one and fall back to the stored guest
        // name. The join itself asks for the microphone, so the muted result below shows that the
        // setting overrides it.
        auto s = card(false, true, QString());
        MtPrejoin *p = s->prejoin();
        QVERIFY(!p->pjMicOn()); // joined muted
        QVERIFY(p->pjCamOn());
        QVERIFY(p->pjAskName());
        QCOMPARE(p->pjName(), QStringLiteral("Grace"));
        QCOMPARE(p->pjShownName(), QStringLiteral("Grace"));
        // The guest's join carries no title, so the ID stands in, its ten digits grouped three,
        // three and four.
        QCOMPARE(p->pjTitle(), QStringLiteral("Meeting ID 481 730 2956"));
        QCOMPARE(p->startLabel(), QStringLiteral("Join meeting"));
        // A signed-in guest never gets a name field.
        QVERIFY(!w->signInTeacher().isEmpty());
        // The name is empty here as well, so the sign-in is the only difference from the first
        // card.
        auto signedIn = card(false, true, QString());
        QVERIFY(!signedIn->prejoin()->pjAskName());
    }

    // The portal's "Host video" turns the host's camera on in the card once the settings are
    // read, unless the host touched the camera switch first.
    void hostVideoOnTheCard_data()
    {
        QTest::addColumn<bool>("hostVideo");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<bool>("camOn");
        QTest::newRow("on") << true << false << true;
        QTest::newRow("off") << false << false << false;
        // Here the portal says on, yet the camera stays off, since the host's own action takes
        // precedence.
        QTest::newRow("on, but the switch was touched") << true << true << false;
    }

    void hostVideoOnTheCard()
    {
        QFETCH(bool, hostVideo);
        QFETCH(bool, touched);
        QFETCH(bool, camOn);
        // The value has to be stored for this teacher before the session starts and reads it.
        QVERIFY(ServiceWebSettings::setUserSettings(w->shell.service(), QStringLiteral("u-teacher1"),
                                                    QJsonObject{{QStringLiteral("meeting.hostVideo"), hostVideo}}));
        QVERIFY(!w->signInTeacher().isEmpty());
        // The tail is opened before the card so that the line about the settings read cannot be
        // missed.
        LogTail log;
        auto s = card(true, false);
        MtPrejoin *p = s->prejoin();
        QVERIFY(inPhase(*s, Kind::Prejoin));
        QVERIFY(!p->pjCamOn());
        // Two toggles put the switch back to off, so its value is the same as if it had never been
        // touched. Only the memory of the touch can keep the portal's value out.
        if (touched) {
            p->pjToggleCam();
            p->pjToggleCam();
        }
        // Wait until the settings have really been read. Without this the two rows that expect the
        // camera off would pass simply because nothing had arrived yet.
        QTRY_VERIFY(log.lines().join(u'\n').contains(QStringLiteral("settings: web meeting settings")));
        settle();
        QCOMPARE(p->pjCamOn(), camOn);
        // Turning the camera on in the card leaves the room's own media alone; the choice is
        // handed over by pjStart().
        QCOMPARE(s->features()->localMedia->camOn(), false);
    }

    void previewRuns()
    {
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        QVERIFY(!p->previewLive()); // starting
        settle();
        QVERIFY(p->previewLive());
        // The fake devices expose the camera that is open at the moment. Tests below take a null
        // pointer here to mean that nothing is capturing.
        QVERIFY(w->devices.camera && w->devices.camera->running());
        // Its frames pass the camera frame processor, as the room's camera will.
        QCOMPARE(p->previewTrack()->capturer().processor(), &MtVideoFx::shared());
        // The view's source must show the very same track, not a second one. The cast only brings
        // both shared pointers to one type for the comparison.
        QCOMPARE(p->source()->track(), std::static_pointer_cast<tandro::room::VideoTrack>(p->previewTrack()));
        // A live preview has no picture size until the first frame arrives, so live alone does not
        // mean that there is something to draw.
        QVERIFY(p->previewTrack()->dimensions().isEmpty());
        w->devices.camera->pushFrame(90, 1);
        QCOMPARE(p->previewTrack()->dimensions(), (tandro::room::VideoDimensions{1280, 720}));
        // With a frame already in, passing the whole no-frame limit must not bring the name back
        // over the video.
        w->clock.advance(MtPrejoin::kNoFrameMs);
        QVERIFY(!p->previewNameBack());
    }

    void mirrorFollowsSettings()
    {
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        QVERIFY(p->mirror());
        // The spy is attached before the setting is written, and the wait allows the signal to
        // come on a later turn.
        QSignalSpy changed(p, &MtPrejoin::changed);
        settings().set(QStringLiteral("video.mirror"), QJsonValue(false));
        QTRY_VERIFY(!changed.isEmpty());
        QVERIFY(!p->mirror());
        // init() does not reset this key, so the test removes it for those that follow.
        settings().remove(QStringLiteral("video.mirror"));
    }

    void previewWithoutFrame()
    {
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        settle();
        QVERIFY(p->previewLive());
        // The limit is tested from both sides: one millisecond short of kNoFrameMs the name is
        // still hidden, and the next millisecond brings it back.
        w->clock.advance(MtPrejoin::kNoFrameMs - 1);
        QVERIFY(!p->previewNameBack());
        w->clock.advance(1);
        QVERIFY(p->previewNameBack());
        // A late frame does not bring the video back; the track stays attached.
        w->devices.camera->pushFrame(90, 1);
        w->clock.advance(1000);
        QVERIFY(p->previewNameBack());
        QVERIFY(p->previewLive());
    }

    void previewFails_data()
    {
        QTest::addColumn<bool>("noCamera");
        QTest::newRow("no camera attached") << true;
        QTest::newRow("the camera cannot be opened") << false;
    }

    // Both failures end the same way for the preview, but the label tells them apart. With an
    // empty list there is no camera to name; one that is listed but cannot be opened keeps its
    // name.
    void previewFails()
    {
        QFETCH(bool, noCamera);
        if (noCamera)
            w->devices.cameraList.clear();
        else
            w->devices.cameraFailure = tandro::room::RoomErrorKind::DeviceNotFound;
        // Opened before the session so that the preview's failure line falls inside the tail.
        LogTail log;
        auto s = card(false, true);
        settle();
        MtPrejoin *p = s->prejoin();
        QVERIFY(!p->previewLive());
        // After a failure the name returns straight away. The clock has not been advanced, so this
        // does not come from the no-frame limit.
        QVERIFY(p->previewNameBack());
        QVERIFY(p->pjCamOn()); // the wish stays for the room
        QVERIFY(log.lines().join(u'\n').contains(QStringLiteral("preview: ")));
        QCOMPARE(p->pjCamLabel(), noCamera ? QStringLiteral("No camera found") : QStringLiteral("Desk Camera"));
    }

    void cameraOffWhileStarting()
    {
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        p->pjToggleCam(); // before the start's turn came
        settle();
        QVERIFY(!p->previewLive());
        // A camera the user switched off is not a failure, so the flag that brings the name back
        // stays false.
        QVERIFY(!p->previewNameBack());
        // The cancelled start must not have left a camera open behind the card.
        QVERIFY(!w->devices.camera);
        // No no-frame countdown may survive from the cancelled start either; if one did, the flag
        // would flip here.
        w->clock.advance(MtPrejoin::kNoFrameMs);
        QVERIFY(!p->previewNameBack());
        // On and off quickly: only the last start may show.
        p->pjToggleCam();
        p->pjToggleCam();
        p->pjToggleCam();
        // From off, the three toggles ran on, off, on with no events in between. Two starts were
        // asked for, and the preview that shows must belong to the second.
        settle();
        QVERIFY(p->previewLive());
        QVERIFY(w->devices.camera && w->devices.camera->running());
    }

    void cameraGone_data()
    {
        QTest::addColumn<bool>("another");
        QTest::newRow("the only camera") << false;
        QTest::newRow("another camera is left") << true;
    }

    void cameraGone()
    {
        QFETCH(bool, another);
        // The second camera is listed before the card opens, but cam-1 stays the one in use, as
        // nothing is stored under the camera setting.
        if (another)
            w->devices.cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("Doc Camera")});
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        settle();
        QVERIFY(p->previewLive());
        // The list is changed first and announced afterwards, so that whoever reacts to the change
        // already finds cam-1 missing.
        std::erase_if(w->devices.cameraList, [](const auto &c) { return c.uniqueId == QLatin1String("cam-1"); });
        w->devices.changeDevices();
        // Checked before any events run: the lost camera is let go at once, while a replacement
        // may or may not be open yet.
        QVERIFY(!w->devices.camera || w->devices.camera->id() != QLatin1String("cam-1"));
        settle();
        // Exactly one of the two holds. Either the preview moves to the remaining camera, or it
        // stops and the name takes its place.
        QCOMPARE(p->previewLive(), another);
        QCOMPARE(p->previewNameBack(), !another);
        if (another) {
            QVERIFY(w->devices.camera && w->devices.camera->running());
            QCOMPARE(w->devices.camera->id(), QStringLiteral("cam-2"));
        }
        QCOMPARE(p->pjCamLabel(), another ? QStringLiteral("Doc Camera") : QStringLiteral("No camera found"));
    }

    void pickCameraRestarts()
    {
        w->devices.cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("Doc Camera")});
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        settle();
        QCOMPARE(w->devices.camera->id(), QStringLiteral("cam-1"));
        p->devices()->pickCamera(QStringLiteral("cam-2"));
        // Picking stops the old preview immediately, and the new camera starts on a later turn.
        // Between the two there is no live preview.
        QVERIFY(!p->previewLive());
        settle();
        QVERIFY(p->previewLive());
        QCOMPARE(w->devices.camera->id(), QStringLiteral("cam-2"));
        QCOMPARE(p->pjCamLabel(), QStringLiteral("Doc Camera"));
        // The pick is saved as a setting as well, so it outlasts this card.
        QCOMPARE(settings().stringValue(QStringLiteral("camera"), {}), QStringLiteral("cam-2"));
    }

    void closeStopsPreview()
    {
        auto s = card(false, true);
        settle();
        QVERIFY(w->devices.camera);
        // No events are processed between closing and the checks below, so the camera must be
        // released within pjClose() itself.
        s->prejoin()->pjClose();
        QVERIFY(!s->prejoin()->previewLive());
        QVERIFY(!w->devices.camera);
        QVERIFY(!AppState::shared().route().isMeeting());
        // Closing without Join leaves the setting as it was.
        QVERIFY(settings().boolValue(QStringLiteral("showPreview"), false));
    }

    void joinHandsChoices_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("cam");
        QTest::addColumn<bool>("always");
        QTest::newRow("host, mic on, camera off") << true << true << false << true;
        // Here always is false, so the join also has to turn the showPreview setting off.
        QTest::newRow("host, both on, preview off next time") << true << true << true << false;
        QTest::newRow("guest, mic off, camera on") << false << false << true << true;
        QTest::newRow("guest, both off") << false << false << false << false;
    }

    void joinHandsChoices()
    {
        QFETCH(bool, host);
        QFETCH(bool, mic);
        QFETCH(bool, cam);
        QFETCH(bool, always);
        if (host)
            QVERIFY(!w->signInTeacher().isEmpty());
        // Every row opens with the camera on, even those that end with it off. A guest whose join
        // has the camera off would get no card to make choices on.
        auto s = card(host, true);
        MtPrejoin *p = s->prejoin();
        settle();
        p->setPjMicOn(mic);
        // The card offers only a toggle for the camera, so it is used just when the state differs
        // from the wanted one.
        if (p->pjCamOn() != cam)
            p->pjToggleCam();
        p->setPjAlways(always);
        // Let the preview reach its final state first, so that rows with the camera on have a live
        // preview for Join to shut down.
        settle();
        p->pjStart();
        // Everything from here to the second pjStart() is checked without running events: Join
        // marks the card busy, hands over the choices and releases the camera in the same call.
        QVERIFY(p->pjBusy());
        QVERIFY(!p->pjStartEnabled());
        QCOMPARE(s->features()->localMedia->micOn(), mic);
        QCOMPARE(s->features()->localMedia->camOn(), cam);
        // The default passed is the opposite of the expected value, so a missing key fails the
        // check instead of passing by luck.
        QCOMPARE(settings().boolValue(QStringLiteral("showPreview"), !always), always);
        // The preview is not handed to the room.
        QVERIFY(!p->previewLive());
        QVERIFY(!w->devices.camera);
        // The generation is read after the first Join and compared once the room is reached. It
        // would catch a preview that started and stopped in between, which previewLive() alone
        // could not show.
        const int gen = p->previewGen();
        p->pjStart(); // a second Join does nothing
        // The join goes through the service and takes real time, so this waits on the event loop
        // instead of advancing the clock.
        QVERIFY(QTest::qWaitFor([&] { return inPhase(*s, Kind::Room); }, 10000));
        QCOMPARE(s->features()->localMedia->micOn(), mic);
        QCOMPARE(s->features()->localMedia->camOn(), cam);
        QVERIFY(!p->previewLive());
        QCOMPARE(p->previewGen(), gen); // nothing started a preview after Join
    }

    void closeWhileJoining()
    {
        auto s = card(false, true);
        settle();
        s->prejoin()->pjStart();
        QVERIFY(s->prejoin()->pjBusy());
        // Closing during a join does not finish on the spot. The session first reports that it is
        // leaving, and the route changes some time later.
        s->prejoin()->pjClose();
        QVERIFY(s->leaving());
        QVERIFY(QTest::qWaitFor([&] { return !AppState::shared().route().isMeeting(); }, 10000));
        // Give a late answer to the join real time to arrive; it must not carry the session into
        // the room after all.
        QTest::qWait(200);
        QVERIFY(!inPhase(*s, Kind::Room));
    }

    void guestName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("joins");
        QTest::addColumn<QString>("stored");
        const QString long100 = QString(100, u'x');
        // 70 user-perceived characters of two code units each: e with a combining acute.
        QString combining;
        for (int i = 0; i < 70; ++i)
            combining += QStringLiteral("e\u0301");
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("white space and line breaks") << QStringLiteral("  \n\t ") << false << QString();
        QTest::newRow("fillers and blanks that draw nothing")
            << QStringLiteral("\u3164\u2800\u200b\u115f") << false << QString();
        QTest::newRow("trimmed") << QStringLiteral("  Grace Hopper \n") << true << QStringLiteral("Grace Hopper");
        QTest::newRow("very long") << long100 << true << QString(60, u'x');
        // The limit counts characters as the user sees them. Of the 70 pairs 60 are kept, and at
        // two code units each that makes the 120 taken here.
        QTest::newRow("combining characters") << combining << true << combining.left(120);
        // Only the outer spaces go; the one between the two words stays.
        QTest::newRow("right to left") << QStringLiteral(" \u0645\u0631\u064A\u0645 \u0627\u0644\u0646\u062C\u0627\u0631 ")
                                       << true << QStringLiteral("\u0645\u0631\u064A\u0645 \u0627\u0644\u0646\u062C\u0627\u0631");
    }

    void guestName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, joins);
        QFETCH(QString, stored);
        auto s = card(false, true, QString());
        MtPrejoin *p = s->prejoin();
        QVERIFY(p->pjAskName());
        p->setPjName(typed);
        // The limit applies as soon as the name is set, before Join, and is measured in graphemes
        // so that a letter is not parted from its accent.
        QVERIFY(graphemes(p->pjName()) <= MtPrejoin::kNameLimit);
        QCOMPARE(p->pjStartEnabled(), joins);
        // Called even when the button is disabled. With an unusable name it must neither make the
        // card busy nor store anything.
        p->pjStart();
        QCOMPARE(p->pjBusy(), joins);
        QCOMPARE(s->joinName(), stored);
        QCOMPARE(settings().stringValue(QStringLiteral("join.guestName"), {}), stored);
        // The stand-in service takes at most 80 code units, fewer than 60 decomposed characters.
        if (joins && stored.size() <= 80) {
            // The name of 60 plain letters gets here and joins. The one with accents is 120 code
            // units long, so for it the test ends with the stored value.
            QCOMPARE(s->selfName(), stored);
            QVERIFY2(QTest::qWaitFor([&] { return inPhase(*s, Kind::Room); }, 10000), qPrintable(s->cards()->failText()));
        } else if (!joins) {
            QVERIFY(inPhase(*s, Kind::Prejoin));
        }
    }

    // A title that is empty or merely some form of a personal room name is replaced by one built
    // from the user's full name. Without a user there is nothing to build it from, and the title
    // stays as it is.
    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("shown");
        const QString pmr = QStringLiteral("Ada Lovelace's Personal Meeting Room");
        QTest::newRow("plain title") << "Algebra 2" << "Ada Lovelace" << "Algebra 2";
        QTest::newRow("empty") << "" << "Ada Lovelace" << pmr;
        QTest::newRow("personal room, any case") << "Personal MEETING room" << "Ada Lovelace" << pmr;
        QTest::newRow("someone's meeting room") << "Ada's Meeting Room" << "Ada Lovelace" << pmr;
        QTest::newRow("no user: unchanged") << "Personal meeting room" << "" << "Personal meeting room";
        QTest::newRow("no user, empty") << "" << "" << "";
    }

    void titles()
    {
        QFETCH(QString, title);
        QFETCH(QString, user);
        QFETCH(QString, shown);
        // hostTitle() is static and works on its two arguments alone, so no session is needed.
        QCOMPARE(MtPrejoin::hostTitle(title, user), shown);
    }

    void groupedId_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten digits with dashes") << "372-990-0572" << "" << "Meeting ID 372 990 0572";
        // Eight digits do not give a usable ID, and with no title either the card falls back to a
        // plain word.
        QTest::newRow("eight digits are no ID") << "37299057" << "" << "Class";
        QTest::newRow("a class whose name is known")
            << "4817302956" << " Year 9 Physics: Forces and Motion " << "Year 9 Physics: Forces and Motion";
        // A title made of spaces counts as none, so the ID is shown. The row above keeps its
        // title, but with the outer spaces removed.
        QTest::newRow("a blank name") << "4817302956" << "  " << "Meeting ID 481 730 2956";
    }

    // A participant's card names the class when the join knows it, else its meeting ID.
    void groupedId()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        auto s = card(false, true, QStringLiteral("Ada"), code, title);
        QCOMPARE(s->prejoin()->pjTitle(), shown);
    }

    void labels()
    {
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        // With neither device picked the label speaks for both. One pick shows that device's name,
        // and picks for both the microphone and the speaker give the combined text.
        QCOMPARE(p->pjMicLabel(), QStringLiteral("Same as system"));
        p->devices()->pickMic(QStringLiteral("mic-1"));
        QCOMPARE(p->pjMicLabel(), QStringLiteral("Desk Microphone"));
        p->devices()->pickSpeaker(QStringLiteral("spk-1"));
        QCOMPARE(p->pjMicLabel(), QStringLiteral("Custom combination"));
        // The waiting room's label looks at the microphone alone, so the picked speaker does not
        // change it.
        QCOMPARE(p->waitMicLabel(), QStringLiteral("Desk Microphone"));
        p->devices()->pickMic(QStringLiteral("gone"));
        QCOMPARE(p->waitMicLabel(), QStringLiteral("Same as system"));
        // An ID that matches no device is shown as the system default, yet the stored pick is kept
        // and not overwritten.
        QCOMPARE(settings().stringValue(QStringLiteral("mic"), {}), QStringLiteral("gone"));
    }

    // The card's switches reach the camera processor that its preview runs through.
    void effectsSwitchOnFromTheCard()
    {
        // init() leaves these two keys alone, so they are cleared here; the toggles below only
        // give the expected values when both effects start out off.
        settings().set(QStringLiteral("bgMode"), std::nullopt);
        settings().set(QStringLiteral("video.autoFraming"), std::nullopt);
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        QVERIFY(p->effectsAvailable());
        p->toggleBlur();
        p->toggleAutoFraming();
        QCOMPARE(settings().intValue(QStringLiteral("bgMode"), 0), 1);
        QVERIFY(settings().boolValue(QStringLiteral("video.autoFraming"), false));
        // The setting and the shared processor are checked separately, because a stored value that
        // never reached the processor would leave the picture unchanged.
        QCOMPARE(MtVideoFx::shared().prefs().bgMode, 1);
        QVERIFY(MtVideoFx::shared().prefs().autoFrame);
        // The second round tests switching off and also leaves the processor, which all sessions
        // share, without effects.
        p->toggleBlur();
        p->toggleAutoFraming();
        QCOMPARE(MtVideoFx::shared().prefs().bgMode, 0);
        QVERIFY(!MtVideoFx::shared().prefs().autoFrame);
    }

    void waitingRoomPreview()
    {
        ServiceMeetingJoin::Settings rules;
        rules.waitingRoom = true;
        // The rule has to be at the service before Join, as it decides whether this guest is let
        // straight in or held.
        QVERIFY(ServiceMeetingJoin::setSettings(w->shell.service(), kOpenMeeting, rules));
        auto s = card(false, true);
        MtPrejoin *p = s->prejoin();
        settle();
        p->pjStart();
        QTRY_VERIFY(inPhase(*s, Kind::Waiting));
        QVERIFY(!w->devices.camera); // the card's preview went with Join
        QCOMPARE(p->waitIdText(), QStringLiteral("ID 481 730 2956"));
        // Reaching the waiting phase does not open the camera. The preview starts once the waiting
        // view reports that it has appeared, and then on a later turn.
        p->waitAppeared();
        settle();
        QVERIFY(p->previewLive());
        QVERIFY(w->devices.camera && w->devices.camera->running());
        // Off while a start is under way: the late track is dropped.
        p->waitToggleCam();
        // Unlike the card's switches, those of the waiting room act on the media the room will
        // use, at once and without a handover.
        QVERIFY(!s->features()->localMedia->camOn());
        QVERIFY(!p->previewLive());
        p->waitToggleCam();
        // On and off again before any events ran, so the start that was asked for has to be
        // dropped.
        p->waitToggleCam();
        settle();
        QVERIFY(!p->previewLive());
        QVERIFY(!w->devices.camera);
        p->waitToggleCam();
        settle();
        QVERIFY(p->previewLive());
        // The no-frame limit holds for this preview as well, counted anew after the restart.
        w->clock.advance(MtPrejoin::kNoFrameMs);
        QVERIFY(p->previewNameBack()); // no frame came
        p->waitToggleMic();
        QVERIFY(!s->features()->localMedia->micOn());
        p->waitLeave();
        // Leaving stops the preview and frees the camera within the call, while the route follows
        // later and is waited for.
        QVERIFY(!p->previewLive());
        QVERIFY(!w->devices.camera);
        QTRY_VERIFY(!AppState::shared().route().isMeeting());
    }

    void sample_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("phase");
        // The phase is kept as an int in the table and compared as one below.
        QTest::addColumn<bool>("host");
        QTest::newRow("prejoin") << "prejoin" << int(Kind::Prejoin) << true;
        QTest::newRow("waiting") << "waiting" << int(Kind::Waiting) << false;
        QTest::newRow("meeting") << "meeting" << int(Kind::Room) << true;
        QTest::newRow("unknown kind is the room") << "whatever" << int(Kind::Room) << true;
    }

    void sample()
    {
        QFETCH(QString, kind);
        QFETCH(int, phase);
        QFETCH(bool, host);
        // The sample is made from the app's own hubs, not through this test's world, and has no
        // room behind it.
        auto s = MeetingSample::make(kind, appHubs());
        s->start();
        settle();
        QVERIFY(s->isSample());
        QCOMPARE(int(s->mtPhase().kind), phase);
        QCOMPARE(s->isHost(), host);
        QCOMPARE(s->join().asHost, host);
        // Only the waiting sample is a guest, and it carries a join name; the host samples have
        // none.
        QCOMPARE(s->joinName(), host ? QString() : MtSample::kHostName);
        QCOMPARE(s->meetingId(), MtSample::kCode);
        QVERIFY(!s->room());
        // The sample room is laid out as a gallery.
        QCOMPARE(s->features()->tiles->viewSpeaker(), phase != int(Kind::Room));
        MtPrejoin *p = s->prejoin();
        if (kind == QLatin1String("prejoin")) {
            QVERIFY(p->pjMicOn());
            QVERIFY(!p->pjCamOn());
            QVERIFY(p->pjAlways());
            // A preview asked for outright must be refused too. The sample would otherwise open a
            // real device just to be shown.
            p->startPreview();
        }
        // Every kind gets this call, not only the waiting one, so no route to a preview is left
        // open.
        p->waitStartPreview();
        settle();
        QVERIFY(!p->previewLive());
        QVERIFY(!w->devices.camera);
    }

    void sampleRoom_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("panel");
        QTest::newRow("meeting") << "meeting" << int(MtPanel::None);
        QTest::newRow("participants") << "participants" << int(MtPanel::Participants);
        QTest::newRow("meetingchat") << "meetingchat" << int(MtPanel::Chat);
        QTest::newRow("unknown kind") << "whatever" << int(MtPanel::None);
    }

    // The sample room's people, speaker, participants, chat and timer, fixed whatever the
    // views then do to the panels.
    void sampleRoom()
    {
        QFETCH(QString, kind);
        QFETCH(int, panel);
        // The sample stamps its chat with the current time while it is built. The times before and
        // after enclose that moment for the clock check at the end.
        const QDateTime before = QDateTime::currentDateTime();
        auto s = MeetingSample::make(kind, appHubs());
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(int(s->features()->chat->panel()), panel);
        QCOMPARE(s->features()->roomInfo->clock(), 754);
        QVERIFY(s->features()->roomInfo->showTimer());
        const auto &guests = MtSample::guests();
        const QList<MtTileModel> &tiles = s->features()->tiles->tileList();
        // The user's own tile and five guests. The own tile comes first, so tile i belongs to
        // guest i - 1.
        QCOMPARE(tiles.size(), 6);
        QCOMPARE(tiles[0].id, MtTileModel::kSelfId);
        QCOMPARE(tiles[0].identity, QStringLiteral("host-sample"));
        QCOMPARE(tiles[0].name, MtSample::kHostName);
        QVERIFY(tiles[0].isSelf && tiles[0].micOn && !tiles[0].speaking);
        QStringList muted;
        for (int i = 1; i < 6; ++i) {
            const MtTileModel &t = tiles[i];
            QCOMPARE(t.id, guests[size_t(i - 1)].identity());
            QVERIFY(t.identity.startsWith(QLatin1String("guest-")));
            // The first guest is the only one speaking, in agreement with the active speaker
            // checked further down.
            QCOMPARE(t.speaking, i == 1);
            if (!t.micOn)
                muted.append(t.id);
        }
        for (const MtTileModel &t : tiles) {
            QVERIFY(!t.hasVideo && !t.track && !t.isScreen);
            QCOMPARE(t.quality, 3);
        }
        QCOMPARE(muted.size(), 2);
        QCOMPARE(s->features()->tiles->activeSpeaker(), guests[0].identity());
        QCOMPARE(s->features()->tiles->activeSpeakers(), QSet<QString>{guests[0].identity()});
        QCOMPARE(s->features()->tiles->peopleCount(), 6);

        // Opening the participants panel leaves the rows as they are: the sample has no
        // meeting at the service to ask.
        if (s->features()->chat->panel() != MtPanel::Participants)
            s->features()->hostTools->toggleParticipantsPanel();
        // The panel is open in every row by now; it was toggled only where it was closed, as a
        // toggle would have shut an open one. Running events gives a stray refresh the chance to
        // show itself in the rows.
        settle();
        const QList<MtPersonRow> &rows = s->features()->hostTools->partRows();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0].identity, QStringLiteral("host-sample"));
        QVERIFY(rows[0].isHost && rows[0].isMe && rows[0].micOn && !rows[0].camOn);
        // The rows must keep the order of the tiles and agree with them on identity, name and
        // microphone, so that both views show the same people.
        for (int i = 1; i < 6; ++i) {
            QCOMPARE(rows[i].identity, tiles[i].identity);
            QCOMPARE(rows[i].name, tiles[i].name);
            QCOMPARE(rows[i].micOn, tiles[i].micOn);
            QVERIFY(rows[i].known && !rows[i].isHost && !rows[i].isMe && !rows[i].cohost && !rows[i].camOn);
        }

        // Four lines 45 s apart, the last 45 s before the sample was made; all read.
        const QList<MtChatMessage> &chat = s->features()->chat->messages();
        QCOMPARE(chat.size(), 4);
        // The senders in order. The second line is the user's own, which is why only n == 2 counts
        // as mine.
        const QStringList who{guests[0].fullName(), QStringLiteral("You"), guests[1].fullName(), guests[4].fullName()};
        for (int n = 1; n <= 4; ++n) {
            const MtChatMessage &m = chat[n - 1];
            QCOMPARE(m.id, n);
            QCOMPARE(m.who, who[n - 1]);
            QCOMPARE(m.mine, n == 2);
            QVERIFY(!m.direct && m.clientMsgId.isEmpty() && !m.notSent);
            // Seconds back from the moment of making: -(5 - 1) * 45 = -180 for the first line and
            // -45 for the fourth.
            const qint64 back = -qint64(5 - n) * 45;
            // The shown time may have ticked over while the sample was being made, so the text for
            // either end of that span is accepted.
            QVERIFY2(m.clock == MtText::chatClock(before.addSecs(back)) ||
                         m.clock == MtText::chatClock(after.addSecs(back)),
                     qPrintable(m.clock));
        }
        QCOMPARE(s->features()->chat->unread(), 0);
    }

private:
    // Counts the steps from one grapheme boundary to the next. An e followed by its combining
    // accent is one step although it is two code units, and an empty text gives 0.
    static int graphemes(const QString &text)
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        int n = 0;
        while (finder.toNextBoundary() != -1)
            ++n;
        return n;
    }
};

// The class is declared in a .cpp, so the moc include that follows is needed for its meta-object,
// through which QtTest finds the slots.
TANDRO_TEST_MAIN(TstMeetingPrejoin)
#include "tst_meeting_prejoin.moc"
