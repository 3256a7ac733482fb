#pragma once
// The settings pages' sound previews: a switch turned on plays the sound it stands for once.

#include <QObject>
#include <QQmlEngine>

class SystemSounds;

class StSound : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The chat message sound, the mute chime, the raised-hand chime.
    enum Preview { ChatMessage, MuteChime, HandChime };
    Q_ENUM(Preview)

    explicit StSound(SystemSounds &sounds, QObject *parent = nullptr);
    static StSound *create(QQmlEngine *, QJSEngine *);
    // Only a switch to on plays; false when nothing played.
    Q_INVOKABLE bool switched(int preview, bool on);

private:
    SystemSounds &m_sounds;
};
