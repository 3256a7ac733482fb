#pragma once
// A meeting with no room behind it: what takes a meeting's bridge finds nothing to send to and
// nothing arrives.

#include "MeetingBridge.h"

#include <QObject>

struct NoRoomBridge : QObject, MeetingBridge
{
    tandro::room::RoomClient *room() const override { return nullptr; }
    MeetingJoin join() const override { return {}; }
    bool isE2EE() const override { return false; }
    void onData(DataHandler) override {}
    void send(const QString &, const QByteArray &, bool) override {}
    QObject *bridgeObject() override { return this; }
};
