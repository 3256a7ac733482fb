// In the room: two sessions through the stand-in service, room events, disconnect reasons,
// network loss, leaving and ending for everyone.
#include "MeetingWorld.h"
#include "MtNotice.h"
#include "Pasteboard.h"
#include "ServiceWebSettings.h"
#include "TestEnv.h"
#include "fake/FakePasteboard.h"
#include "linux/LinuxPasteboard.h"

#include <QSignalSpy>
#include <QTest>

using Kind = MtPhase::Kind;
using tandro::room::RoomErrorKind;

// The device check rows keep an MtRun::Media in a test data column, and such columns hold their
// values as QVariant.
Q_DECLARE_METATYPE(MtStatusCard)
Q_DECLARE_METATYPE(MtRun::Media)

namespace {

// Matches the start of a line only, so callers can leave off an end that differs from run to run,
// such as the time after "media disconnected in ".
bool hasLine(const QStringList &lines, const QString &start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
}

// Reads the event from the first argument of each recorded signal and keeps the identities in
// order of arrival. Other kinds of event are skipped but repeats are kept, so a comparison with a
// one-entry list also fails when the same join is reported twice.
QStringList joinedIdentities(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        const auto e = args.at(0).value<MtRoomEvent>();
        if (e.kind == MtRoomEvent::Kind::Joined)
            out.append(e.identity);
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(MtRoomEvent)

class TstMeetingRoom : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> w;

    // Leaves the teacher signed in on return, which tests rely on to read the host's name or call
    // as the host. Gives nullptr when the sign-in yields an empty result or the room is not
    // connected within qWaitFor's default time, so callers check the pointer before using it.
    std::unique_ptr<MeetingSession> joinHost()
    {
        if (w->signInTeacher().isEmpty())
            return nullptr;
        auto host = w->session(kOpenMeeting, true);
        host->start();
        if (!QTest::qWaitFor([&] { return connected(*host); }))
            return nullptr;
        return host;
    }

    // Signs out first, because the sign-in is shared by the whole process: a host that joined
    // earlier keeps its session but loses its sign-in here. A test that lets the host call the
    // service afterwards has to put the host's token back, as endForAllReachesTheGuest does.
    std::unique_ptr<MeetingSession> joinGuest(const QString &name = QStringLiteral("Ada"))
    {
        MeetingWorld::signOut();
        auto guest = w->session(kOpenMeeting, false, {}, name);
        guest->start();
        if (!QTest::qWaitFor([&] { return connected(*guest); }))
            return nullptr;
        return guest;
    }

private slots:
    // QSignalSpy can only store the arguments of roomEvent when their type is known to the meta
    // type system, so this comes before the first spy is made.
    void initTestCase() { qRegisterMetaType<MtRoomEvent>(); }
    // Each test, and each data row, gets a world of its own. The sign-in lives in the shared
    // AppState and would outlast the old world, so it is cleared as well.
    void init()
    {
        w = std::make_unique<MeetingWorld>();
        QVERIFY(w->start());
        MeetingWorld::signOut();
    }
    // The sessions are locals of the test methods and so are gone by now; the world they were made
    // from has to be released after them.
    void cleanup() { w.reset(); }

    void hostAndGuestSeeEachOthersJoin()
    {
        LogTail log;
        auto first = joinGuest(QStringLiteral("Ada"));
        QVERIFY(first);
        // Attached once Ada is in the room, so that the host's join is what it records first. The
        // comparison below has to come before Bea joins, since her join would add a second
        // identity to the list.
        QSignalSpy firstEvents(first.get(), &MeetingSession::roomEvent);
        auto host = joinHost();
        QVERIFY(host);
        // Taken while the teacher is still signed in; joinGuest() below signs out.
        const QString hostName = AppState::shared().user()->name;
        QSignalSpy hostEvents(host.get(), &MeetingSession::roomEvent);
        QTRY_COMPARE(joinedIdentities(firstEvents), QStringList{host->room()->localParticipant().identity()});

        auto second = joinGuest(QStringLiteral("Bea"));
        QVERIFY(second);
        const QString bea = second->room()->localParticipant().identity();
        QTRY_COMPARE(joinedIdentities(hostEvents), QStringList{bea});
        // Three people are in the room, and remoteParticipants() leaves out the one asking: Bea
        // sees Ada and the host.
        QCOMPARE(second->room()->remoteParticipants().size(), size_t(2));
        const QStringList lines = log.lines();
        QVERIFY(hasLine(lines, QStringLiteral("meeting: Bea joined")));
        QVERIFY(hasLine(lines, QStringLiteral("meeting: ") + hostName + QStringLiteral(" joined")));
    }

    void serviceSpeaksIntoTheRoomWithoutASender()
    {
        auto guest = joinGuest();
        QVERIFY(guest);
        // Kept as optionals, so that a message without a sender can be told from one whose sender
        // is an empty string.
        QList<std::optional<QString>> senders;
        QList<QByteArray> payloads;
        guest->features()->dataChannel->onData(
            [&](const QString &, const QByteArray &payload, const std::optional<QString> &sender) {
                payloads.append(payload);
                senders.append(sender);
            });
        ServiceMeetingJoin::sendToRoom(w->shell.service(), kOpenMeeting, QByteArray("{\"type\":\"security\"}"));
        QTRY_COMPARE(payloads.size(), 1);
        QCOMPARE(payloads.first(), QByteArray("{\"type\":\"security\"}"));
        QVERIFY(!senders.first().has_value());
    }

    // A code of -1 stands for a disconnect without an error. The rows with 15 and 16 seconds lie
    // on either side of the limit up to which a removal counts as the seat having moved to another
    // device. A plain loss soon after the move gets that card too.
    void disconnectReasons_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("seatMovedSecondsAgo"); // -1: never
        QTest::addColumn<int>("card");
        QTest::newRow("clean end") << -1 << -1 << int(MtStatusCard::ConnectionLost);
        QTest::newRow("ping timed out") << int(RoomErrorKind::ServerPingTimedOut) << -1
                                        << int(MtStatusCard::ConnectionLost);
        QTest::newRow("duplicate identity")
            << int(RoomErrorKind::DuplicateIdentity) << -1 << int(MtStatusCard::AnotherDevice);
        QTest::newRow("removed") << int(RoomErrorKind::ParticipantRemoved) << -1 << int(MtStatusCard::Removed);
        QTest::newRow("removed after the seat moved")
            << int(RoomErrorKind::ParticipantRemoved) << 15 << int(MtStatusCard::AnotherDevice);
        QTest::newRow("removed long after the seat moved")
            << int(RoomErrorKind::ParticipantRemoved) << 16 << int(MtStatusCard::Removed);
        QTest::newRow("lost after the seat moved") << -1 << 3 << int(MtStatusCard::AnotherDevice);
        QTest::newRow("room deleted") << int(RoomErrorKind::RoomDeleted) << -1 << int(MtStatusCard::MeetingEnded);
    }
    void disconnectReasons()
    {
        QFETCH(int, code);
        QFETCH(int, seatMovedSecondsAgo);
        QFETCH(int, card);
        auto guest = joinGuest();
        QVERIFY(guest);
        // Has to be set before the disconnect, because the card is chosen when that is handled.
        // The time is taken from the world's clock, so the age of the move is exact: 15 seconds
        // means 15, however slowly the test runs.
        if (seatMovedSecondsAgo >= 0)
            guest->setSeatMovedAt(w->clock.now().addSecs(-seatMovedSecondsAgo));
        const QString me = guest->room()->localParticipant().identity();
        // A clean end is handed straight to the session. The other rows go through the hub and
        // reach the session as a real room event would, which is why the phase is waited for
        // below.
        if (code == -1) {
            MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Disconnected);
            guest->handle(e);
        } else {
            w->hub.disconnectParticipant(me, RoomErrorKind(code));
        }
        QTRY_VERIFY(inPhase(*guest, Kind::Ended));
        QCOMPARE(int(guest->mtPhase().card), card);
        QVERIFY(!guest->leaving());
        // Only the ended cards count down.
        const bool countdown = card == int(MtStatusCard::MeetingEnded);
        // Three seconds is enough for the countdown to run out, after which no session is current.
        // With the other cards the session stays current until something else closes it.
        w->clock.advance(3000);
        QCOMPARE(MeetingSession::current() == nullptr, countdown);
    }

    void cleanDisconnectRightAfterAnEncryptionSwitchIsIgnored()
    {
        auto guest = joinGuest();
        QVERIFY(guest);
        // The window is five seconds long. The first disconnect falls at second 0 and leaves the
        // guest in the room; the second falls at second 6, past the window, and ends the meeting
        // as usual.
        guest->setIgnoreDisconnectUntil(w->clock.now().addSecs(5));
        guest->handle(MtRoomEvent::of(MtRoomEvent::Kind::Disconnected));
        QVERIFY(inPhase(*guest, Kind::Room));
        w->clock.advance(6000);
        guest->handle(MtRoomEvent::of(MtRoomEvent::Kind::Disconnected));
        QTRY_VERIFY(inPhase(*guest, Kind::Ended));
    }

    // The same RoomDeleted that gives a guest the MeetingEnded card takes the host home without a
    // card, because the host's session was already marked as ending the meeting for all.
    void disconnectWhileEndingForAllGoesHome()
    {
        auto host = joinHost();
        QVERIFY(host);
        LogTail log;
        host->setEndingForAll(true);
        w->hub.disconnectParticipant(host->room()->localParticipant().identity(), RoomErrorKind::RoomDeleted);
        QTRY_VERIFY(hasLine(log.lines(), QStringLiteral("run: leave: back to Home")));
        QVERIFY(!inPhase(*host, Kind::Ended));
    }

    // The rows sit on the limits: nothing is shown at 19 seconds, the card is up at 20, and at 80
    // the session gives up.
    void networkLoss_data()
    {
        QTest::addColumn<int>("lostSeconds");
        QTest::addColumn<bool>("restored");
        QTest::newRow("short drop stays quiet") << 19 << true;
        QTest::newRow("card at 20 s, then back") << 20 << true;
        QTest::newRow("ends at 80 s") << 80 << false;
    }
    void networkLoss()
    {
        QFETCH(int, lostSeconds);
        QFETCH(bool, restored);
        auto guest = joinGuest();
        QVERIFY(guest);
        LogTail log;
        const QString me = guest->room()->localParticipant().identity();
        // The loss is reported twice on purpose. The count at the end of the test expects a single
        // "reconnecting quietly" line, so a repeated report must not start a second round.
        w->hub.loseNetwork(me);
        w->hub.loseNetwork(me);
        // The loss has to have reached the session before the clock moves, or the seconds advanced
        // below would not be counted as time without a network.
        QTRY_VERIFY(hasLine(log.lines(), QStringLiteral("meeting: the connection dropped - reconnecting quietly")));
        w->clock.advance(qint64(lostSeconds) * 1000);
        // True from 20 up to but not including 80: the rows give false for 19, true for 20 and
        // false for 80, where the ended card has taken over.
        QCOMPARE(guest->cards()->netCard(), lostSeconds >= 20 && lostSeconds < 80);
        if (restored) {
            w->hub.restoreNetwork(me);
            QTRY_VERIFY(hasLine(log.lines(), QStringLiteral("meeting: the connection is back")));
            QVERIFY(!guest->cards()->netCard());
            QVERIFY(inPhase(*guest, Kind::Room));
        } else {
            QTRY_VERIFY(inPhase(*guest, Kind::Ended));
            QCOMPARE(guest->mtPhase().card, MtStatusCard::ConnectionLost);
        }
        const QStringList lines = log.lines();
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const QString &l) { return l.contains(QLatin1String("reconnecting quietly")); }),
                 1);
    }

    void guestLeavesWithTheYouLeftCard()
    {
        auto guest = joinGuest();
        QVERIFY(guest);
        LogTail log;
        // A second call while the first is under way must do nothing; the count of "Leave meeting
        // chosen" lines below stays at 1.
        guest->leaveMeeting();
        guest->leaveMeeting();
        QTRY_VERIFY(inPhase(*guest, Kind::Ended));
        QCOMPARE(guest->mtPhase().card, MtStatusCard::YouLeft);
        QCOMPARE(guest->cards()->statusLeft(), 3);
        QVERIFY(!connected(*guest));
        // The countdown starts at 3, so two seconds leave 1 and the session is still current. The
        // third second closes it.
        w->clock.advance(2000);
        QCOMPARE(guest->cards()->statusLeft(), 1);
        QVERIFY(MeetingSession::current());
        w->clock.advance(1000);
        QVERIFY(!MeetingSession::current());
        const QStringList lines = log.lines();
        QCOMPARE(std::count_if(
                     lines.begin(), lines.end(),
                     [](const QString &l) { return l.startsWith(QLatin1String("run: leave: Leave meeting chosen")); }),
                 1);
        QVERIFY(hasLine(lines, QStringLiteral("run: leave: media disconnected in ")));
    }

    // Unlike a guest, a host gets no card and no countdown: the session stops being current
    // without the test advancing the clock.
    void hostLeavesStraightHome()
    {
        auto host = joinHost();
        QVERIFY(host);
        host->leaveMeeting();
        QTRY_VERIFY(!MeetingSession::current());
        QVERIFY(!inPhase(*host, Kind::Ended));
        QVERIFY(!connected(*host));
    }

    void endForAllReachesTheGuest()
    {
        auto host = joinHost();
        QVERIFY(host);
        // Saved here because joinGuest() signs out, and endForAll() needs the host's sign-in to be
        // accepted by the service.
        const QString hostToken = w->teacherToken;
        auto guest = joinGuest();
        QVERIFY(guest);
        AppState::shared().setToken(hostToken); // the host's window calls with the host's sign-in
        QList<QByteArray> packets;
        // Keeps only messages without a sender, which is how the service's own messages arrive, so
        // nothing sent by a participant can pass for the ending.
        guest->features()->dataChannel->onData(
            [&](const QString &, const QByteArray &payload, const std::optional<QString> &sender) {
                if (!sender)
                    packets.append(payload);
            });
        host->endForAll();
        QTRY_VERIFY(inPhase(*guest, Kind::Ended));
        QCOMPARE(guest->mtPhase().card, MtStatusCard::MeetingEnded);
        // Checked without waiting: by the time the guest is in the ended phase, the service's
        // message must already have arrived.
        QVERIFY(!packets.isEmpty());
        QCOMPARE(QJsonDocument::fromJson(packets.first()).object().value(QStringLiteral("type")).toString(),
                 QStringLiteral("meeting_ended"));
        QTRY_VERIFY(!host->leaving());
        QVERIFY(!inPhase(*host, Kind::Ended));
        QCOMPARE(w->count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/4817302956/host/end")), 1);
        // An ended meeting takes no new participants.
        MeetingWorld::signOut();
        // Joins signed out, as a guest would. Being turned away at the door is the Failed phase
        // with a text, not the Ended phase of someone who was in the room.
        auto late = w->session(kOpenMeeting, false);
        late->start();
        QTRY_VERIFY(inPhase(*late, Kind::Failed));
        QCOMPARE(late->cards()->failText(), QStringLiteral("This meeting has ended"));
    }

    void noticesKeepTheirTime()
    {
        auto guest = joinGuest();
        QVERIFY(guest);
        // The first notice would run out at 2500 ms. The second replaces it at 1000 and runs until
        // 3500. At 2600 the first one's end has passed and must not take the second away; at 3500
        // the second is gone.
        guest->cards()->showNotice(QStringLiteral("First"), 2500, 1);
        w->clock.advance(1000);
        guest->cards()->showNotice(QStringLiteral("Second"), 2500, 1);
        w->clock.advance(1600); // the first one's time is up; the second stays
        QCOMPARE(guest->cards()->noticeText(), QStringLiteral("Second"));
        w->clock.advance(900);
        QCOMPARE(guest->cards()->noticeText(), QString());
    }

    // The room clock's second reaches the clock's readers only: nothing else the window binds
    // to notifies, so a tick redraws the timer and leaves every other binding alone.
    void secondTickNotifiesOnlyTheClock()
    {
        auto guest = joinGuest();
        QVERIFY(guest);
        // Past the entry's first half minute, whose cards and cues settle on their own.
        for (int i = 0; i < 40; ++i)
            w->clock.advance(1000);
        MeetingRoomInfo *info = guest->features()->roomInfo;
        MeetingTiles *tiles = guest->features()->tiles;
        // The spies are attached only after the settling time above, so signals from the entry are
        // not counted.
        SessionStateSpies state(guest.get());
        QSignalSpy clock(info, &MeetingRoomInfo::clockChanged);
        QSignalSpy seconds(info, &MeetingRoomInfo::secondsChanged);
        // A QSignalSpy can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QSignalSpy>> quiet;
        // The signals are listed per class because a braced list needs one type for all its
        // entries, and pointers to members of different classes differ in type.
        for (auto signal : {&MeetingRoomInfo::recordingChanged, &MeetingRoomInfo::volBannerChanged,
                            &MeetingRoomInfo::prefsChanged})
            quiet.push_back(std::make_unique<QSignalSpy>(info, signal));
        for (auto signal : {&MeetingTiles::tilesChanged, &MeetingTiles::activeSpeakerChanged,
                            &MeetingTiles::shareChanged, &MeetingTiles::peopleCountChanged,
                            &MeetingTiles::roomCardChanged, &MeetingTiles::yChanged})
            quiet.push_back(std::make_unique<QSignalSpy>(tiles, signal));
        const int before = info->clock();
        // Advanced one second at a time, and each step has to give exactly one clockChanged and
        // one secondsChanged.
        for (int i = 0; i < 5; ++i)
            w->clock.advance(1000);
        QCOMPARE(info->clock(), before + 5);
        QCOMPARE(clock.count(), 5);
        QCOMPARE(seconds.count(), 5);
        QCOMPARE(state.count(), 0);
        for (const auto &spy : quiet)
            QCOMPARE(spy->count(), 0);
    }

    void copyInviteInTheRoom()
    {
        auto host = joinHost();
        QVERIFY(host);
        FakePasteboard *copied = TestEnv::installFake<FakePasteboard>();
        host->copyInvite();
        // Copied out before the next line puts another pasteboard in place of the fake, after
        // which the pointer must not be used. That swap comes ahead of the checks because a
        // failing QCOMPARE returns at once and would leave the fake installed for later tests.
        const QStringList texts = copied->copied;
        Pasteboard::install(std::make_unique<LinuxPasteboard>());
        QCOMPARE(texts.size(), 1);
        QVERIFY(!host->inviteLink().isEmpty());
        // The number is grouped 3-3-4, so 4817302956 reads 481 730 2956. Lines end in CR LF, and a
        // meeting without a passcode gets no passcode line.
        QCOMPARE(texts.first(), QStringLiteral("Join Tandro meeting\r\n") + host->inviteLink() +
                                    QStringLiteral("\r\n\r\nMeeting ID: 481 730 2956"));
        QCOMPARE(host->cards()->noticeText(), QStringLiteral("Invite link copied"));
        // kindOf() gives 1 for this same text, so the kind of this notice is not derived from its
        // words.
        QCOMPARE(host->cards()->notice()->kind, 0);
    }

    // Only a real boolean false takes the passcode out of the link. A missing value, or the text
    // "false", leaves it in.
    void copiedInviteFollowsThePasscodePolicy_data()
    {
        QTest::addColumn<QJsonValue>("embed"); // undefined: the academy never set it
        QTest::addColumn<bool>("linkHasPasscode");
        QTest::newRow("not set") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("on") << QJsonValue(true) << true;
        QTest::newRow("off") << QJsonValue(false) << false;
        QTest::newRow("off, but as text") << QJsonValue(QStringLiteral("false")) << true;
    }

    void copiedInviteFollowsThePasscodePolicy()
    {
        QFETCH(QJsonValue, embed);
        QFETCH(bool, linkHasPasscode);
        // For the undefined row nothing is written, so the service has no value at all for the
        // setting.
        if (!embed.isUndefined())
            QVERIFY(ServiceWebSettings::setUserValue(w->shell.service(), QStringLiteral("u-owner"),
                                                     QStringLiteral("meeting.embedPasscode"), embed));
        // Signs in as the owner and not through joinHost(), because the setting above is stored
        // under the owner's user id.
        QVERIFY(!w->shell.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")).isEmpty());
        auto host = w->session(kPassMeeting, true);
        host->start();
        QVERIFY(QTest::qWaitFor([&] { return connected(*host); }));
        FakePasteboard *copied = TestEnv::installFake<FakePasteboard>();
        host->copyInvite();
        const QStringList texts = copied->copied;
        Pasteboard::install(std::make_unique<LinuxPasteboard>());
        const QString link = host->inviteLink();
        // The policy changes the link alone; the text copied below carries the passcode line in
        // every row.
        QCOMPARE(link.contains(QStringLiteral("pwd=")), linkHasPasscode);
        QVERIFY(link.contains(QStringLiteral("/j/") + kPassMeeting));
        QCOMPARE(texts.size(), 1);
        // The passcode stays on its own line for people to type in.
        QCOMPARE(texts.first(), QStringLiteral("Join Tandro meeting\r\n") + link +
                                    QStringLiteral("\r\n\r\nMeeting ID: 729 046 1385\r\nPasscode: ") + kPasscode);
    }

    void deviceCheckTellsWhyInTheRoom_data()
    {
        QTest::addColumn<MtRun::Media>("media");
        QTest::addColumn<bool>("unplugged");
        QTest::newRow("microphone there") << MtRun::Media::Microphone << false;
        QTest::newRow("microphone gone") << MtRun::Media::Microphone << true;
        QTest::newRow("camera there") << MtRun::Media::Camera << false;
        QTest::newRow("camera gone") << MtRun::Media::Camera << true;
    }
    void deviceCheckTellsWhyInTheRoom()
    {
        QFETCH(MtRun::Media, media);
        QFETCH(bool, unplugged);
        auto guest = joinGuest();
        QVERIFY(guest);
        if (unplugged) {
            // Both lists are emptied whichever device the row asks about, and the notice must
            // still name the one that was asked for.
            w->devices.inputs.clear();
            w->devices.cameraList.clear();
        }
        QCOMPARE(guest->features()->localMedia->runAccessForToggle(media), !unplugged);
        if (unplugged) {
            QCOMPARE(guest->cards()->noticeText(), MeetingLocalMedia::notAllowedText(media));
            QCOMPARE(guest->cards()->notice()->kind, 2);
            // The notice lasts 12,000 ms: it is still there after 11,999 and gone one millisecond
            // later.
            w->clock.advance(11999);
            QCOMPARE(guest->cards()->noticeText(), MeetingLocalMedia::notAllowedText(media));
            w->clock.advance(1);
        }
        QVERIFY(!guest->cards()->notice());
    }

    void deviceCheckOutsideTheRoomShowsNothing()
    {
        w->devices.inputs.clear();
        // Never started, so there is no room to show a notice in. The check still answers false
        // for the missing microphone.
        auto early = w->session(kOpenMeeting, false);
        QVERIFY(!early->features()->localMedia->runAccessForToggle(MtRun::Media::Microphone));
        QVERIFY(!early->cards()->notice());
    }

    // Kind 2 marks a problem and 1 plain information, judged from the wording alone. Case does not
    // matter, and a phrase such as "not connected" counts only when its words stand together: "Not
    // everyone is connected yet" holds both words but stays 1.
    void noticeKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("problem") << QStringLiteral("The camera could not be started.") << 2;
        QTest::newRow("upper case") << QStringLiteral("Sharing STOPPED") << 2;
        QTest::newRow("information") << QStringLiteral("Invite link copied") << 1;
        QTest::newRow("contraction") << QStringLiteral("We couldn't reach the room") << 2;
        QTest::newRow("can't") << QStringLiteral("You can't share now") << 2;
        QTest::newRow("two-word problem") << QStringLiteral("Chat is not allowed here") << 2;
        QTest::newRow("try again") << QStringLiteral("Please try again") << 2;
        QTest::newRow("not connected") << QStringLiteral("The speaker is not connected") << 2;
        QTest::newRow("words apart are no problem") << QStringLiteral("Not everyone is connected yet") << 1;
    }
    void noticeKind()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(MeetingCards::kindOf(text), kind);
    }
};

TANDRO_TEST_MAIN_CORE(TstMeetingRoom)
#include "tst_meeting_room.moc"
