#pragma once
// One thing that happened in the room, as plain values the meeting handles in order.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct MtRoomEvent
{
    enum class Kind {
        Joined,
        Left,
        Speakers,
        Recording,
        Disconnected,
        Data,
        Cryptor,
        Changed,
        // `flag`: the loss began at the meeting server, not on this network.
        Reconnecting,
        Reconnected,
        Quality,
        // The room renamed this client's own participant (the host did, say); `name` is the new name.
        SelfRenamed
    };

    Kind kind = Kind::Changed;
    QString identity;
    QString name;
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
