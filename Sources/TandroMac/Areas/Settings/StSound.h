#pragma once
// The settings pages' sound previews: a switch turned on plays the sound it stands for once.

#include <QObject>
#include <QQmlEngine>

class StSound : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The chat message sound, the mute chime, the raised-hand chime.
    enum Preview { ChatMessage, MuteChime, HandChime };
    Q_ENUM(Preview)

    using QObject::QObject;
    // Only a switch to on plays; false when nothing played.
    Q_INVOKABLE static bool switched(int preview, bool on);
};
