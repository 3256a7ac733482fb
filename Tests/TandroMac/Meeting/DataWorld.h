#pragma once
// A meeting world whose media server also does what the host tools ask of it: data to some
// participants only, removing, renaming, their metadata and muting their microphone.

#include "MeetingWorld.h"

#include "LocalTrackPublication.h"

struct DataWorld : MeetingWorld
{
    // The sessions whose rooms the server may mute.
    std::vector<MeetingSession *> sessions;

    bool start()
    {
        if (!MeetingWorld::start())
            return false;
        TandroService &s = shell.service();
        ServiceMeetingJoin::RoomLink link = ServiceMeetingJoin::roomLink(s);
        link.sendDataTo = [this](const QString &url, const QString &room, const QByteArray &payload,
                                 const QString &topic, const QStringList &to) {
            hub.sendServerDataTo(url, room, payload, topic, to);
        };
        link.removeParticipant = [this](const QString &, const QString &, const QString &identity) {
            hub.disconnectParticipant(identity, tandro::room::RoomErrorKind::ParticipantRemoved);
        };
        link.renameParticipant = [this](const QString &, const QString &, const QString &identity,
                                        const QString &name) {
            hub.setParticipantName(identity, name);
        };
        link.setMetadata = [this](const QString &, const QString &, const QString &identity, const QString &metadata) {
            hub.setParticipantMetadata(identity, metadata);
        };
        // As a media server's mute request: the participant's own client mutes its track.
        link.muteMicrophone = [this](const QString &, const QString &, const QString &identity) {
            for (MeetingSession *m : sessions) {
                if (!m->room() || m->room()->localParticipant().identity() != identity)
                    continue;
                auto pub = std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(
                    m->room()->localParticipant().firstPublication(tandro::room::TrackSource::Microphone));
                if (pub)
                    pub->mute();
            }
        };
        link.present = [this](const QString &, const QString &room, ServiceMeetingJoin::Presence then) {
            QStringList out;
            for (MeetingSession *m : sessions)
                if (m->room() && m->room()->connectionState() == tandro::room::ConnectionState::Connected &&
                    m->room()->name() == room)
                    out.append(m->room()->localParticipant().identity());
            then(out);
        };
        ServiceMeetingJoin::setRoomLink(s, link);
        return true;
    }

    // What the session of a seat with rooms and devices of its own needs: the world's clock, which
    // also times the encryption core.
    MeetingSession::Deps seatDeps(MtRoomFactory &seatRooms, tandro::room::AudioDeviceManager &seatAudio)
    {
        MeetingSession::Deps deps;
        deps.clock = &clock;
        deps.rooms = &seatRooms;
        deps.audio = &seatAudio;
        FakeClock *at = &clock;
        deps.uptimeMs = [at] { return at->at.toMSecsSinceEpoch(); };
        return deps;
    }

    // A guest who is not signed in, started and listed in sessions; the app's sign-in stays as it
    // was for the others.
    std::unique_ptr<MeetingSession> startGuest(const QString &name)
    {
        auto guest = MeetingWorld::startGuest(name);
        sessions.push_back(guest.get());
        return guest;
    }
};

// A new started world for the next test function, with nobody signed in.
inline bool freshDataWorld(std::unique_ptr<DataWorld> &w)
{
    w = std::make_unique<DataWorld>();
    if (!w->start())
        return false;
    MeetingWorld::signOut();
    return true;
}

// The sessions before the world whose rooms they are in, and the sign-in gone with them.
inline void dropDataWorld(std::unique_ptr<DataWorld> &w, std::vector<std::unique_ptr<MeetingSession>> &kept)
{
    kept.clear();
    w.reset();
    MeetingWorld::signOut();
}
