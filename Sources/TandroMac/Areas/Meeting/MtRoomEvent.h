#pragma once
// One thing that happened in the room, as plain values the meeting handles in order: what
// happened and to whom, so that each listener updates only what it is about.

#include "RoomTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct MtRoomEvent
{
    enum class Kind {
        // `identity`, `name`: a remote participant came or went.
        Joined,
        Left,
        // `speakers`, loudest first.
        Speakers,
        // `flag`: the room records.
        Recording,
        // `code`, `message`; code -1 is the user's own leaving.
        Disconnected,
        Data,
        // `identity`, `state`.
        Cryptor,
        // `flag`: the loss began at the meeting server, not on this network.
        Reconnecting,
        Reconnected,
        // Of the participant `identity` (`local` for this client's own).
        Renamed,
        MetadataChanged,
        PermissionsChanged,
        Quality,
        // Of the participant's track `track`; remote ones unless `local`.
        TrackPublished,
        TrackUnpublished,
        TrackSubscribed,
        TrackUnsubscribed,
        // `flag`: muted now.
        TrackMuted,
        // The server muted this client's own `track` (the host asked it to).
        MutedByServer
    };

    struct Track
    {
        QString sid;
        tandro::room::TrackSource source = tandro::room::TrackSource::Unknown;
        tandro::room::TrackKind kind = tandro::room::TrackKind::Audio;

        bool operator==(const Track &) const = default;
    };

    Kind kind = Kind::Data;
    QString identity;
    bool local = false;
    QString name;
    Track track;
    QStringList speakers;
    bool flag = false;
    int code = -1;
    QString message;
    QByteArray payload;
    QString topic;
    std::optional<QString> sender;
    int state = 0;

    static MtRoomEvent of(Kind kind)
    {
        MtRoomEvent e;
        e.kind = kind;
        return e;
    }
};
