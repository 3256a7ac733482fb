#pragma once
// The meeting's microphones, speakers and cameras: one list model of each, the saved choices
// and the picks. The session and the pre-join card share it; a pick of another camera is
// announced, and whoever runs that camera (the preview or the room) starts it again.

#include "MtDeviceList.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

#include <functional>

namespace tandro::room {
class AudioDeviceManager;
}

class SettingsStore;

class MeetingDevices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(MtDeviceList *mics READ micList CONSTANT)
    Q_PROPERTY(MtDeviceList *speakers READ speakerList CONSTANT)
    Q_PROPERTY(MtDeviceList *cameras READ cameraList CONSTANT)
    Q_PROPERTY(QString micId READ micId NOTIFY micIdChanged)
    Q_PROPERTY(QString speakerId READ speakerId NOTIFY speakerIdChanged)
    Q_PROPERTY(QString camId READ camId NOTIFY camIdChanged)

public:
    // `audio` gives the device manager the lists and picks go through.
    MeetingDevices(std::function<tandro::room::AudioDeviceManager &()> audio, SettingsStore &settings, QObject *parent);

    // Reads the lists again; the cameras after the capture layer has listed them.
    QCoro::Task<> refresh();
    // The same for a view, which does not wait.
    Q_INVOKABLE void reread() { refresh(); }
    // A sample meeting's lists stay as they are: nothing reads the machine's devices.
    void freeze() { m_frozen = true; }
    // One text naming every microphone, speaker and camera and the system's default input and
    // output: it changes when a device comes or goes or a default changes, not when a pick does.
    QString signature() const;
    // The saved microphone and speaker, when present, become the device manager's.
    void applySaved();
    Q_INVOKABLE void pickMic(const QString &id);
    Q_INVOKABLE void pickSpeaker(const QString &id);
    Q_INVOKABLE void pickCamera(const QString &id);
    // The camera that actually started, when it is not the one picked.
    void setCamId(const QString &id);

    MtDeviceList *micList() const { return m_micList; }
    MtDeviceList *speakerList() const { return m_speakerList; }
    MtDeviceList *cameraList() const { return m_cameraList; }
    const QList<MtDevice> &mics() const { return m_micList->devices(); }
    const QList<MtDevice> &speakers() const { return m_speakerList->devices(); }
    const QList<MtDevice> &cameras() const { return m_cameraList->devices(); }
    QString micId() const { return m_micId; }
    QString speakerId() const { return m_speakerId; }
    QString camId() const { return m_camId; }

signals:
    void micIdChanged();
    void speakerIdChanged();
    void camIdChanged();
    // The user picked a speaker or a camera (also the same one again).
    void speakerPicked();
    void cameraPicked();
    // A list changed.
    void listsChanged();

private:
    std::function<tandro::room::AudioDeviceManager &()> m_audio;
    SettingsStore &m_settings;
    MtDeviceList *m_micList;
    MtDeviceList *m_speakerList;
    MtDeviceList *m_cameraList;
    QString m_micId;
    QString m_speakerId;
    QString m_camId;
    bool m_frozen = false;
};
