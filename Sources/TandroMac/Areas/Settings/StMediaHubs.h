#pragma once
// What the Audio and Video pages' device models read, for the models QML makes: the settings,
// the device and volume backends, the meeting's and the preview's camera effects and the video
// diagnostic. All but the settings are reached at use: tests install their own backends, and
// none is made before a page asks.

#include <QObject>
#include <QQmlEngine>

class MtVideoFx;
class SettingsStore;
class StAudioVolumes;
class StVideoDiag;

namespace tandro::room {
class MediaDevices;
} // namespace tandro::room

class StMediaHubs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Hubs
    {
        SettingsStore &settings;
        tandro::room::MediaDevices &(*devices)();
        StAudioVolumes &(*volumes)();
        MtVideoFx &(*meetingFx)();
        MtVideoFx &(*previewFx)();
        StVideoDiag &(*diag)();
    };

    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    StMediaHubs(const Hubs &hubs, QObject *parent);
    static StMediaHubs &shared();
    static StMediaHubs *create(QQmlEngine *, QJSEngine *);

    const Hubs &hubs() const { return m_hubs; }

private:
    const Hubs m_hubs;
};
