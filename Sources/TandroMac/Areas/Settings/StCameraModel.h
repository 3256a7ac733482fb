#pragma once
// The camera preview of the Video page and the device test sheet: the cameras, the choice
// kept under "camera" (shared with meetings), and a camera track of the model's own whose
// frames the preview tap runs through the preview's own effects processor, never the one a
// meeting sends through; the view shows the tap's pictures. Main thread.

#include "MtVideoSource.h"
#include "StMediaHubs.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QUuid>

#include <memory>

class FxPreviewTap;

namespace tandro::room {
class LocalVideoTrack;
class MediaDevices;
class VideoProcessor;
} // namespace tandro::room

class StCameraModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList names READ names NOTIFY listChanged)
    Q_PROPERTY(QStringList ids READ ids NOTIFY listChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY listChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(int generation READ generation NOTIFY liveChanged)
    Q_PROPERTY(QString lost READ lost NOTIFY liveChanged)
    Q_PROPERTY(MtVideoSource *source READ source CONSTANT)
    // Set by the view: the settings, the cameras and the effects; start() does nothing until it is.
    Q_PROPERTY(StMediaHubs *hubs READ hubs WRITE setHubs NOTIFY hubsChanged)

public:
    static inline const QString kLost = QStringLiteral("The camera was disconnected.");

    explicit StCameraModel(QObject *parent = nullptr);
    ~StCameraModel() override;

    StMediaHubs *hubs() const { return m_hubs; }
    void setHubs(StMediaHubs *hubs);
    // Tests hand in their own devices and frame processor.
    void setDevices(tandro::room::MediaDevices *devices);
    void setProcessor(tandro::room::VideoProcessor *processor) { m_processor = processor; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void pick(int index);
    void open();
    void refreshList();

    QStringList names() const { return m_names; }
    QStringList ids() const { return m_ids; }
    int selectedIndex() const;
    bool live() const { return m_live; }
    int generation() const { return m_generation; }
    QString currentId() const { return m_currentId; }
    // Why the preview went dark on its own; empty otherwise.
    QString lost() const { return m_lost; }
    MtVideoSource *source() const { return m_source; }
    tandro::room::LocalVideoTrack *track() const { return m_track.get(); }
    // The pictures the view shows: the tap's, or the camera's own with a test's processor.
    tandro::room::LocalVideoTrack *shownTrack() const;

signals:
    void listChanged();
    void liveChanged();
    // A camera track started, or is about to stop; the diagnostic recorder follows it.
    void trackStarted(const QString &cameraName, const QString &cameraId);
    void trackStopping();
    void hubsChanged();

private:
    QPointer<StMediaHubs> m_hubs;
    tandro::room::MediaDevices &devices() const;
    void setLive(bool live);
    void closeTrack();
    void devicesChanged();
    void syncEffects();
    void attachTap(tandro::room::LocalVideoTrack &track);

    tandro::room::MediaDevices *m_devices = nullptr;
    tandro::room::VideoProcessor *m_processor = nullptr;
    QStringList m_names;
    QStringList m_ids;
    bool m_live = false;
    int m_generation = 0;
    int m_openSerial = 0;
    bool m_opening = false;
    QString m_currentId;
    QString m_lost;
    QUuid m_stopToken;
    MtVideoSource *m_source;
    std::shared_ptr<tandro::room::LocalVideoTrack> m_track;
    std::unique_ptr<FxPreviewTap> m_tap;
    std::shared_ptr<tandro::room::LocalVideoTrack> m_shown;
    QMetaObject::Connection m_watch;
};
