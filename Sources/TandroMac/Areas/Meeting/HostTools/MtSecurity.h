#pragma once
// The room's security switches, as a new meeting starts with them before the service speaks.
// The views read the switches by their service names.

#include <QObject>
#include <QQmlEngine>

struct MtSecurity
{
    Q_GADGET
    QML_VALUE_TYPE(mtSecurity)
    Q_PROPERTY(bool locked MEMBER locked)
    Q_PROPERTY(bool waitingRoom MEMBER waitingRoom)
    Q_PROPERTY(bool allowShare MEMBER allowShare)
    Q_PROPERTY(bool allowChat MEMBER allowChat)
    Q_PROPERTY(bool allowRename MEMBER allowRename)
    Q_PROPERTY(bool allowUnmute MEMBER allowUnmute)
    Q_PROPERTY(bool allowVideo MEMBER allowVideo)
    Q_PROPERTY(bool multiShare MEMBER multiShare)
    Q_PROPERTY(bool allowShareTakeover MEMBER shareTakeover)

public:
    bool locked = false;
    bool waitingRoom = true;
    bool allowShare = true;
    bool allowChat = true;
    bool allowRename = true;
    bool allowUnmute = true;
    bool allowVideo = true;
    bool multiShare = false;
    bool shareTakeover = false;
    bool allowPrivateChat = true;
    bool allowReactions = true;

    bool operator==(const MtSecurity &) const = default;
};
