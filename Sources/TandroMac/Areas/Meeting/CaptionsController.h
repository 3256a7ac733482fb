#pragma once
// The captions of one meeting, as far as the meeting window uses it. Speech recognition is not
// part of this build: captions never turn on, and `available` tells the controls so.

#include <QObject>
#include <QQmlEngine>

class MeetingBridge;

class CaptionsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting's root model")
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    explicit CaptionsController(MeetingBridge *bridge, QObject *parent = nullptr)
        : QObject(parent)
        , m_bridge(bridge)
    {
    }
    bool isOn() const { return false; }
    static bool available() { return false; }
    Q_INVOKABLE void toggle() {}

signals:
    void changed();

private:
    MeetingBridge *m_bridge;
};
