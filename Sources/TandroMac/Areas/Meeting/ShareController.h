#pragma once
// The local screen share of one meeting, as far as the meeting window uses it. Screen capture
// is not part of this build: nothing ever starts, and `available` tells the controls so.

#include "MtShareControl.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class MeetingBridge;

class ShareController : public MtShareControl
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting's root model")
    Q_PROPERTY(bool isSharing READ isSharing NOTIFY changed)
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    explicit ShareController(MeetingBridge *bridge, QObject *parent = nullptr);

    bool isSharing() const override { return m_sharing; }
    static bool available() { return false; }
    // The presenter layout the sharer picked: 0 content, 1 shoulder, 2 side.
    int layout() const override { return m_layout; }

    Q_INVOKABLE void pickAndStart() override;
    Q_INVOKABLE void stop() override;
    Q_INVOKABLE void togglePause() override;
    // Tests and the share area set the state.
    void setSharing(bool on);

signals:
    void changed();

private:
    MeetingBridge *m_bridge;
    bool m_sharing = false;
    int m_layout = 0;
};
