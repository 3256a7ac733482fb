#pragma once
// Screenshot mode's stand-in meeting: a fixed sample meeting whose room never connects.

#include "MeetingBridge.h"

class TdxShotBridge : public QObject, public MeetingBridge
{
    Q_OBJECT

public:
    explicit TdxShotBridge(QObject *parent = nullptr);

    tandro::room::RoomClient *room() const override { return nullptr; }
    MeetingJoin join() const override;
    bool isE2EE() const override { return false; }
    void onData(DataHandler) override {}
    void send(const QString &, const QByteArray &, bool) override {}
    QObject *bridgeObject() override { return this; }
};
