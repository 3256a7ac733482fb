#pragma once
// The video diagnostic recorder: four seconds of the settings camera preview saved as the
// camera's pictures (raw.mp4), the pictures leaving the effects (out.mp4), a matte video
// (alpha.mp4), a few lossless NV12 frames and meta.json. It sits in the preview's frame
// processor slot in front of the meeting's effects, so each frame is seen before and after
// them in one pass. Frames arrive on the capture thread; start() and current() are for the
// main thread; a lock guards what they share. Files are finished on a thread of its own.

#include "MediaHooks.h"
#include "MtMaskSource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class SettingsStore;

class StVideoDiag : public QObject, public tandro::room::VideoProcessor
{
    Q_OBJECT

public:
    enum class Phase { Idle, Waiting, Recording, Writing, Done, Failed };
    struct Progress
    {
        Phase phase = Phase::Idle;
        int secondsLeft = 0;
        QString folder;
        QString message;
    };
    static constexpr double kWindowMs = 4000;
    static inline const QString kBusy = QStringLiteral("A diagnostic is already being saved.");
    static inline const QString kNoFrames =
        QStringLiteral("No camera frames arrived. Turn on the camera preview first.");

    // Effects from `inner` (the meeting's frame processor when none is given); a recording notes
    // the effect settings of `settings`.
    explicit StVideoDiag(const SettingsStore &settings, tandro::room::VideoProcessor *inner = nullptr,
                         QObject *parent = nullptr);
    ~StVideoDiag() override;
    static StVideoDiag &shared();

    // Tests set the folder above the recordings and a clock in seconds.
    void setRoot(const QString &root);
    void setClock(std::function<double()> now);
    QString rootFolder() const;

    // What the person segmentation tells a recording: its status lines, whether its models make
    // the mask, and its newest mask grid. The app sets them; without them there is no grid.
    // Called on the recording's writer thread.
    class Segmentation
    {
    public:
        virtual ~Segmentation() = default;
        virtual QStringList report() const = 0;
        virtual bool ready() const = 0;
        virtual std::optional<MtPersonMask> grid() = 0;
    };
    // segmentation outlives the diagnostic.
    void setSegmentation(Segmentation *segmentation);

    std::optional<tandro::room::VideoFrame> process(const tandro::room::VideoFrame &frame) override;
    // A camera frame and the picture the preview made of it, from the preview tap.
    void observe(const tandro::room::VideoFrame &camera, const tandro::room::VideoFrame &shown);
    // The camera the preview opened, for meta.json.
    void attach(const QString &cameraName, const QString &cameraId);

    // Nothing when armed; otherwise a sentence for the user.
    std::optional<QString> start();
    // Fails a recording that got no frame within 3 s of arming.
    Progress current();
    quint64 framesSeenEver() const;
    // Until the files of the last recording are finished (tests and shutdown).
    void waitWritten();

private:
    struct Job;
    void handle(const tandro::room::VideoFrame &camera, const std::optional<tandro::room::VideoFrame> &processed);
    void finish(bool diskFull);
    static void write(std::unique_ptr<Job> job, StVideoDiag *self);
    double now() const;

    const SettingsStore &m_settings;
    tandro::room::VideoProcessor *m_inner;
    std::function<double()> m_now;
    QString m_root;
    Segmentation *m_segmentation = nullptr;

    // Shared with the main thread.
    mutable std::mutex m_lock;
    Progress m_progress;
    double m_armedAt = -1e9;
    quint64 m_seen = 0;
    QString m_cameraName;
    QString m_cameraId;

    // The recording; capture thread, under its own lock so arming can reset it.
    std::mutex m_recLock;
    std::unique_ptr<Job> m_job;
    std::thread m_writer;
};
