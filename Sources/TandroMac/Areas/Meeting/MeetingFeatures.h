#pragma once
// The features one meeting is made of, published once: C++ reads `session.features()->tiles`,
// QML `session.features.tiles`. The session makes each feature, sets it here and keeps its
// lifetime; the pointers do not change after that.

#include "MeetingChat.h"
#include "MeetingDataChannel.h"
#include "MeetingDevices.h"
#include "MeetingDialogs.h"
#include "MeetingEncryption.h"
#include "MeetingHostTools.h"
#include "MeetingLocalMedia.h"
#include "MeetingMicMode.h"
#include "MeetingPolicy.h"
#include "MeetingReactions.h"
#include "MeetingRecording.h"
#include "MeetingRoomInfo.h"
#include "MeetingTiles.h"
#include "MtMicLevel.h"

#include <QObject>
#include <QQmlEngine>

class MeetingFeatures : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting session")

public:
    using QObject::QObject;

    // Tiles, speakers, devices, the room clock and the local media.
    Q_PROPERTY(MeetingTiles *tiles MEMBER tiles CONSTANT)
    MeetingTiles *tiles = nullptr;
    Q_PROPERTY(MeetingDevices *devices MEMBER devices CONSTANT)
    MeetingDevices *devices = nullptr;
    Q_PROPERTY(MeetingRoomInfo *roomInfo MEMBER roomInfo CONSTANT)
    MeetingRoomInfo *roomInfo = nullptr;
    Q_PROPERTY(MeetingLocalMedia *localMedia MEMBER localMedia CONSTANT)
    MeetingLocalMedia *localMedia = nullptr;

    // The microphone mode: noise removal or original sound, hi-fi and echo cancellation. The
    // microphone button's level: metered from the room's connect to its tear-down.
    Q_PROPERTY(MeetingMicMode *micMode MEMBER micMode CONSTANT)
    MeetingMicMode *micMode = nullptr;
    Q_PROPERTY(MtMicMeter *micMeter MEMBER micMeter CONSTANT)
    MtMicMeter *micMeter = nullptr;

    // The menus and dialogs.
    Q_PROPERTY(MeetingDialogs *dialogs MEMBER dialogs CONSTANT)
    MeetingDialogs *dialogs = nullptr;

    // Data messages, chat, reactions, host tools, the meeting's policy, recording and encryption.
    Q_PROPERTY(MeetingDataChannel *dataChannel MEMBER dataChannel CONSTANT)
    MeetingDataChannel *dataChannel = nullptr;
    Q_PROPERTY(MeetingChat *chat MEMBER chat CONSTANT)
    MeetingChat *chat = nullptr;
    Q_PROPERTY(MeetingReactions *reactions MEMBER reactions CONSTANT)
    MeetingReactions *reactions = nullptr;
    Q_PROPERTY(MeetingHostTools *hostTools MEMBER hostTools CONSTANT)
    MeetingHostTools *hostTools = nullptr;
    Q_PROPERTY(MeetingPolicy *policy MEMBER policy CONSTANT)
    MeetingPolicy *policy = nullptr;
    Q_PROPERTY(MeetingRecording *recorder MEMBER recorder CONSTANT)
    MeetingRecording *recorder = nullptr;
    Q_PROPERTY(MeetingEncryption *encryption MEMBER encryption CONSTANT)
    MeetingEncryption *encryption = nullptr;
};
