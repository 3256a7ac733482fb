// The room client's callbacks as the meeting's room events: one event each, with what happened
// and to whom.
#include "LoopbackMedia.h"
#include "MtRoomEvents.h"

#include "LocalTrackPublication.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "Track.h"
#include "loopback/LoopbackRoom.h"

#include <QTest>

#include <functional>

using namespace tandro::room;
using K = MtRoomEvent::Kind;

namespace {

// Lets a test choose kind and source while the other arguments stay fixed. The sids expected below
// come from the publications, for example "TR_mic", and not from the "t" given here.
class PlainTrack : public Track
{
public:
    PlainTrack(TrackKind kind, TrackSource source)
        : Track(QStringLiteral("t"), kind, source, true)
    {
    }
};

// Takes over the base class's constructors, so it is built with a room, a sid and a track.
class OwnPublication : public LocalTrackPublication
{
public:
    using LocalTrackPublication::LocalTrackPublication;

protected:
    // Left empty so that a mute goes nowhere from here; the test delivers the mute callbacks
    // itself.
    void sendMuted(bool) override {}
};

} // namespace

class TstMtRoomEvents : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoopbackHub> hub;
    // Shared by init, the test and cleanup. QTest calls init and cleanup around each data row, so
    // every row gets a newly opened set.
    std::unique_ptr<FakeMediaDevices> devices;
    std::unique_ptr<AudioDeviceManager> audio;

private slots:
    void init() { openLoopback(hub, devices, audio, QStringLiteral("APIevents"), "events-secret"); }
    void cleanup() { closeLoopback(hub, devices, audio); }

    // The call column is the key into the table of callbacks in the test function, so a new row
    // needs an entry there too. Kind and source travel as int, which spares the enums a metatype
    // declaration.
    void eachCallbackIsOneEventWithItsSubject_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("sid");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("flag");
        // Participant events concern no track, so they are expected with this source and an empty
        // sid.
        const int none = int(TrackSource::Unknown);
        const int mic = int(TrackSource::Microphone);
        const int cam = int(TrackSource::Camera);
        QTest::newRow("joined") << "connect" << int(K::Joined) << "ada" << false << "" << none << false;
        QTest::newRow("left") << "disconnect" << int(K::Left) << "ada" << false << "" << none << false;
        QTest::newRow("renamed") << "name" << int(K::Renamed) << "ada" << false << "" << none << false;
        // The same callback serves both sides; only the local flag and the identity tell one's own
        // rename from another's.
        QTest::newRow("renamed, self") << "ownName" << int(K::Renamed) << "me" << true << "" << none << false;
        QTest::newRow("metadata") << "metadata" << int(K::MetadataChanged) << "ada" << false << "" << none << false;
        QTest::newRow("permissions") << "permissions" << int(K::PermissionsChanged) << "ada" << false << "" << none
                                     << false;
        QTest::newRow("quality") << "quality" << int(K::Quality) << "ada" << false << "" << none << false;
        QTest::newRow("published") << "published" << int(K::TrackPublished) << "ada" << false << "TR_cam" << cam
                                   << false;
        QTest::newRow("unpublished") << "unpublished" << int(K::TrackUnpublished) << "ada" << false << "TR_cam" << cam
                                     << false;
        QTest::newRow("subscribed") << "subscribed" << int(K::TrackSubscribed) << "ada" << false << "TR_mic" << mic
                                    << false;
        QTest::newRow("unsubscribed") << "unsubscribed" << int(K::TrackUnsubscribed) << "ada" << false << "TR_mic"
                                      << mic << false;
        // Muting and unmuting share one kind, and the flag carries the new state.
        QTest::newRow("muted") << "muted" << int(K::TrackMuted) << "ada" << false << "TR_mic" << mic << true;
        QTest::newRow("unmuted") << "unmuted" << int(K::TrackMuted) << "ada" << false << "TR_mic" << mic << false;
        QTest::newRow("own published") << "ownPublished" << int(K::TrackPublished) << "me" << true << "TR_own" << mic
                                       << false;
        QTest::newRow("own unpublished") << "ownUnpublished" << int(K::TrackUnpublished) << "me" << true << "TR_own"
                                         << mic << false;
        QTest::newRow("own muted") << "ownMuted" << int(K::TrackMuted) << "me" << true << "TR_own" << mic << true;
        // Its callback passes no state, yet the event has to carry a true flag. The separate kind
        // sets it apart from the "own muted" row, which is otherwise the same.
        QTest::newRow("muted by the server") << "serverMuted" << int(K::MutedByServer) << "me" << true << "TR_own"
                                             << mic << true;
    }

    // Builds the room, both participants and the publications for each row, makes the one callback
    // the row names, and compares the resulting event field by field.
    void eachCallbackIsOneEventWithItsSubject()
    {
        QFETCH(QString, call);
        QFETCH(int, kind);
        QFETCH(QString, identity);
        QFETCH(bool, local);
        QFETCH(QString, sid);
        QFETCH(int, source);
        QFETCH(bool, flag);

        LoopbackRoom room(*hub, *devices, *audio);
        // The identity has to be set before the callback runs, since the event is expected to name
        // its subject by it.
        room.localParticipant().setIdentity(QStringLiteral("me"));
        RemoteParticipant ada;
        ada.setIdentity(QStringLiteral("ada"));
        ada.setName(QStringLiteral("Ada"));
        // Camera and microphone differ in both sid and source, so an event that picked up the
        // wrong publication fails on either field.
        RemoteTrackPublication camera(QStringLiteral("TR_cam"), QStringLiteral("camera"), TrackKind::Video,
                                      TrackSource::Camera);
        RemoteTrackPublication voice(QStringLiteral("TR_mic"), QStringLiteral("mic"), TrackKind::Audio,
                                     TrackSource::Microphone);
        PlainTrack heard(TrackKind::Audio, TrackSource::Microphone);
        // Refers to the room and shares ownership of its track, so it is declared after the room
        // and destroyed before it.
        OwnPublication own(room, QStringLiteral("TR_own"),
                           std::make_shared<PlainTrack>(TrackKind::Audio, TrackSource::Microphone));
        LocalParticipant &me = room.localParticipant();

        // Not attached to the room: the callbacks are called directly, so nothing but the chosen
        // one can add an event.
        MtRoomEvents events;
        // The lambdas capture the locals by reference, so the table is valid only inside this
        // function. Building it calls none of them.
        const QHash<QString, std::function<void()>> calls{
            {"connect", [&] { events.participantDidConnect(room, ada); }},
            {"disconnect", [&] { events.participantDidDisconnect(room, ada); }},
            {"name", [&] { events.participantNameDidChange(room, ada); }},
            {"ownName", [&] { events.participantNameDidChange(room, me); }},
            {"metadata", [&] { events.participantMetadataDidChange(room, ada); }},
            {"permissions", [&] { events.participantPermissionsDidChange(room, ada); }},
            {"quality", [&] { events.participantConnectionQualityDidChange(room, ada); }},
            {"published", [&] { events.remoteTrackPublished(room, ada, camera); }},
            {"unpublished", [&] { events.remoteTrackUnpublished(room, ada, camera); }},
            {"subscribed", [&] { events.trackSubscribed(room, ada, voice, heard); }},
            {"unsubscribed", [&] { events.trackUnsubscribed(room, ada, voice); }},
            {"muted", [&] { events.trackMutedDidChange(room, ada, voice, true); }},
            {"unmuted", [&] { events.trackMutedDidChange(room, ada, voice, false); }},
            {"ownPublished", [&] { events.localTrackPublished(room, me, own); }},
            {"ownUnpublished", [&] { events.localTrackUnpublished(room, me, own); }},
            {"ownMuted", [&] { events.trackMutedDidChange(room, me, own, true); }},
            {"serverMuted", [&] { events.localTrackMutedByServer(room, me, own); }},
        };
        // For a missing key value() returns an empty std::function, and calling that throws. This
        // check turns a mistyped row into a plain test failure.
        QVERIFY(calls.contains(call));
        calls.value(call)();

        // Takes the queue by value, so the reference e below stays valid whatever happens to
        // events afterwards.
        const std::deque<MtRoomEvent> got = events.take();
        // Has to pass before front() is used, which is undefined on an empty deque. The cast is
        // there because QCOMPARE wants the same type on both sides.
        QCOMPARE(got.size(), size_t(1));
        const MtRoomEvent &e = got.front();
        QCOMPARE(int(e.kind), kind);
        QCOMPARE(e.identity, identity);
        QCOMPARE(e.local, local);
        // The sid tells which publication the event is about: "TR_cam" for the camera rows,
        // "TR_mic" for ada's voice, and "TR_own" for the local track.
        QCOMPARE(e.track.sid, sid);
        QCOMPARE(int(e.track.source), source);
        QCOMPARE(e.flag, flag);
        // The first take must have emptied the queue, otherwise a reader would handle the same
        // event twice.
        QVERIFY(events.take().empty());
    }
};

// No display is needed, since the loopback room and the callbacks run without any window.
QTEST_GUILESS_MAIN(TstMtRoomEvents)
#include "tst_mt_room_events.moc"
