#pragma once
// A meeting under test: the in-process stand-in service, one loopback hub whose rooms the
// service's grants lead to, a hand-moved clock, and sessions made against them.

#include "FakeClock.h"
#include "LogTail.h"
#include "TestEnv.h"
#include "ShellService.h"

#include "MeetingSession.h"
#include "MtLoopbackRooms.h"
#include "MtRecord.h"
#include "MtRoomFactory.h"

#include "ServiceMeetingJoin.h"
#include "ServiceRoomKeys.h"

#include "AudioDeviceManager.h"
#include "fake/FakeMediaDevices.h"
#include "loopback/LoopbackHub.h"
#include "loopback/LoopbackRoom.h"

#include "SettingsStore.h"
#include "TdxPaths.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

// The process's own settings, account and media processing, which the tests set up as the app would.
inline MeetingHubs appHubs()
{
    return MeetingHubs::process();
}

inline const QString kOpenMeeting = QStringLiteral("4817302956"); // hosted by the teacher, no passcode

// The open meeting for `name`, as its host or not, microphone and camera off.
inline MeetingJoin openMeetingJoin(const QString &name, bool host, const QString &title = QStringLiteral("Test class"))
{
    MeetingJoin join;
    join.id = MeetingId::parse(kOpenMeeting);
    join.title = title;
    join.displayName = name;
    join.asHost = host;
    return join;
}
inline const QString kPassMeeting = QStringLiteral("7290461385"); // hosted by the owner, passcode
inline const QString kPasscode = QStringLiteral("brief.2026");
inline const QString kTeacher = QStringLiteral("teacher@northfield.test");
inline const QString kTeacherPassword = QStringLiteral("teacher-demo-2026");

struct MeetingWorld
{
    ShellService shell;
    tandro::room::LoopbackHub hub;
    FakeClock clock;
    tandro::room::FakeMediaDevices devices;
    tandro::room::AudioDeviceManager audio{devices};
    MtLoopbackRooms loopback{hub, devices, audio};
    MtRoomFactory *rooms = &loopback;
    // The sound cues of the sessions made next; the process's own when not set.
    MtSounds *sounds = nullptr;
    QString teacherToken;

    bool start()
    {
        if (!shell.start())
            return false;
        // Sessions join straight away; the pre-join card's tests turn it back on.
        SettingsStore::shared().set(QStringLiteral("showPreview"), QJsonValue(false));
        TandroService &s = shell.service();
        // The hub learns the service's key pair the way the app does: from the keys file.
        const auto keys = ServiceRoomKeys::ensure(s.db());
        const QString keysFile = TdxPaths::appSupport() + QStringLiteral("/room-keys.json");
        if (!keys || !TdxPaths::ensureDir(TdxPaths::appSupport()) || !keys->writeFile(keysFile) ||
            !MtLoopbackRooms::loadKeys(hub, keysFile))
            return false;
        hub.setSpeakerTimerEnabled(false);
        ServiceMeetingJoin::RoomLink link;
        link.sendData = [this](const QString &url, const QString &room, const QByteArray &payload,
                               const QString &topic) {
            hub.sendServerData(url, room, payload, topic);
        };
        link.closeRoom = [this](const QString &url, const QString &room) {
            hub.shutDownRoom(url, room, tandro::room::RoomErrorKind::RoomDeleted);
        };
        ServiceMeetingJoin::setRoomLink(s, link);
        return true;
    }

    // Signs the teacher in as the app's user; empty on failure.
    QString signInTeacher()
    {
        teacherToken = shell.signIn(kTeacher, kTeacherPassword);
        return teacherToken;
    }

    static void signOut()
    {
        AppState::shared().setToken(std::nullopt);
        AppState::shared().setUser(std::nullopt);
    }

    // Makes and starts the session `make` returns with nobody signed in, as a guest joins; the
    // app's sign-in is back as it was for the others once it has started.
    template <typename Make>
    static auto startSignedOut(Make &&make)
    {
        const auto token = AppState::shared().token();
        const auto user = AppState::shared().user();
        signOut();
        auto guest = make();
        guest->start();
        AppState::shared().setToken(token);
        AppState::shared().setUser(user);
        return guest;
    }

    // A guest of the open meeting who is not signed in, started.
    std::unique_ptr<MeetingSession> startGuest(const QString &name)
    {
        return startSignedOut([&] { return session(kOpenMeeting, false, {}, name); });
    }

    // The open meeting as `name` with the microphone on: as its host signed in as the teacher, or
    // as a guest with nobody signed in. Nothing when the teacher could not sign in.
    std::optional<MeetingJoin> seatJoin(bool host, const QString &name)
    {
        if (host) {
            if (signInTeacher().isEmpty())
                return std::nullopt;
        } else {
            signOut();
        }
        MeetingJoin join = openMeetingJoin(name, host);
        join.micOn = true;
        return join;
    }

    // A session of `join` on the world's clock and rooms, its media from the process's own devices.
    std::unique_ptr<MeetingSession> ownDevicesSession(const MeetingJoin &join)
    {
        MeetingSession::Deps deps;
        deps.clock = &clock;
        deps.rooms = rooms;
        return std::make_unique<MeetingSession>(join, appHubs(), deps);
    }

    // A session of `join` on the world's clock, rooms and generated devices, without its sounds.
    std::unique_ptr<MeetingSession> sessionOf(const MeetingJoin &join)
    {
        MeetingSession::Deps deps;
        deps.clock = &clock;
        deps.rooms = rooms;
        deps.audio = &audio;
        return std::make_unique<MeetingSession>(join, appHubs(), deps);
    }

    std::unique_ptr<MeetingSession> session(const QString &code, bool host, const QString &passcode = {},
                                            const QString &name = QStringLiteral("Ada"))
    {
        MeetingJoin join;
        join.id = MeetingId::parse(code);
        join.title = QStringLiteral("Test class");
        join.displayName = name;
        join.asHost = host;
        join.passcode = passcode;
        join.micOn = true;
        MeetingSession::Deps deps;
        deps.clock = &clock;
        deps.rooms = rooms;
        deps.audio = &audio;
        deps.sounds = sounds;
        return std::make_unique<MeetingSession>(join, appHubs(), deps);
    }

    // A host call made as the teacher.
    int hostCall(const QString &path)
    {
        const Api::Result r =
            QCoro::waitFor(Api::call(QStringLiteral("POST"), path, QJsonValue(QJsonObject()), teacherToken));
        return r ? 200 : r.error().failure.status;
    }

    int count(const QString &method, const QString &path) const { return shell.count(method, path); }
};

inline bool inPhase(const MeetingSession &s, MtPhase::Kind kind)
{
    return s.mtPhase().kind == kind;
}

inline bool connected(const MeetingSession &s)
{
    return s.room() && s.room()->connectionState() == tandro::room::ConnectionState::Connected;
}

// Waits for the end of `s`'s join: true once it is in its room and connected, false once it
// failed or ended. Each step of a join ends on its own deadline (a service call's, the room
// client's first join: the user's 14 s, or TANDRO_FIRST_JOIN_MS on a loaded test run), so the
// test takes that verdict rather than a shorter deadline of its own; `hangMs` only guards
// against a join that never ends.
inline bool joinEnds(const MeetingSession &s, int hangMs = 120000)
{
    const auto over = [&] {
        return (s.inRoom() && connected(s)) || inPhase(s, MtPhase::Kind::Failed) || inPhase(s, MtPhase::Kind::Ended);
    };
    return TestEnv::waitFor(over, hangMs) && s.inRoom() && connected(s);
}

// Starts `s` and waits until it is in its room, connected.
inline bool startedInRoom(MeetingSession &s, int ms = 10000)
{
    s.start();
    return QTest::qWaitFor([&] { return s.inRoom() && connected(s); }, ms);
}

// The teacher hosting the open meeting and Ada in it as a guest, both connected: where the share
// tests start. False when either did not get in.
inline bool teacherAndAda(MeetingWorld &w, std::unique_ptr<MeetingSession> &host, std::unique_ptr<MeetingSession> &ada)
{
    if (w.signInTeacher().isEmpty())
        return false;
    host = w.session(kOpenMeeting, true, {}, QStringLiteral("Teacher"));
    if (!startedInRoom(*host))
        return false;
    MeetingWorld::signOut();
    ada = w.session(kOpenMeeting, false, {}, QStringLiteral("Ada"));
    return startedInRoom(*ada);
}

// The recording hook while it lives, noting each admin lock it is told of; it records nothing.
struct AdminLockHook : MtRecordHook
{
    QList<bool> seen;
    AdminLockHook() { MtRecord::setHook(this); }
    ~AdminLockHook() override { MtRecord::setHook(nullptr); }
    AdminLockHook(const AdminLockHook &) = delete;
    AdminLockHook &operator=(const AdminLockHook &) = delete;
    MtLocalRecorder *active() override { return nullptr; }
    void start(MeetingBridge *, const QString &) override {}
    void stop(bool) override {}
    void adminLocked(bool locked) override { seen.append(locked); }
};

// Every group signal of the session's own published state, so a test can tell that none of it
// changed.
class SessionStateSpies
{
public:
    explicit SessionStateSpies(MeetingSession *s)
    {
        for (auto signal : {&MeetingSession::cardsChanged, &MeetingSession::whoWhereChanged,
                            &MeetingSession::giveFeedbackChanged})
            m_spies.push_back(std::make_unique<QSignalSpy>(s, signal));
        m_spies.push_back(std::make_unique<QSignalSpy>(s->cards(), &MeetingCards::noticeChanged));
        m_spies.push_back(std::make_unique<QSignalSpy>(s->cards()->waitCard(), &MtWaitCard::changed));
    }
    qsizetype count() const
    {
        qsizetype n = 0;
        for (const auto &spy : m_spies)
            n += spy->count();
        return n;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};
