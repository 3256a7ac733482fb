/*
 * Records a short stretch of the camera preview to a folder: the camera's frames, the frames after
 * the effects, the person matte and a meta.json describing each frame. start() prepares a Job and
 * waits for frames, which arrive through process() or observe() and are stored by handle(). When
 * the time is up or the disk is full, finish() moves the Job to a writer thread that completes the
 * files and publishes the result. m_recLock guards the Job and m_lock the progress and camera
 * details; where both are held, m_recLock is taken first.
 */
#include "StVideoDiag.h"

#include "StVideoDiagCore.h"
#include "StVideoDiagMasks.h"
#include "StVideoDiagWriter.h"

#include "MtVideoFx.h"
#include "SettingsStore.h"
#include "TdxClock.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "VideoFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>

#include <cmath>
#include <vector>

using tandro::room::PixelFormat;
using tandro::room::VideoBuffer;
using tandro::room::VideoFrame;

namespace {

// Together these pick frames 0, 20, 40, 60, 80 and 100 for uncompressed copies, so at most six are
// written per recording.
constexpr int kSampleEvery = 20;
constexpr int kSamplesUpTo = 120;

// One line of the frame table in meta.json, kept for each recorded camera frame, also for one
// whose picture was not stored. An index of -1 means the frame has no entry of that kind.
struct Row
{
    int index = 0;
    double tMs = 0;
    qint64 camTsUs = 0;
    double camFps = -1;
    bool stored = false;
    // 0 when the picture was stored, 1 when raw.mp4 did not take it, 2 when its size differs from
    // the first frame's.
    int dropReason = 0;
    int mp4Index = -1;
    int sampleIndex = -1;
    int maskIndex = -1;
};

double diagSeconds()
{
    // The clock starts on the first call, so only differences between two readings mean anything.
    static const QElapsedTimer clock = TdxClock::started();
    return TdxClock::seconds(clock);
}

// The luma rows, then the interleaved chroma rows, each `width` bytes.
QByteArray packNv12(const VideoBuffer &b)
{
    QByteArray out;
    // NV12 needs one and a half bytes per pixel: 640 x 480 takes 460800 bytes.
    out.reserve(b.width() * b.height() * 3 / 2);
    for (int p = 0; p < 2; ++p) {
        const uint8_t *base = b.plane(p);
        // An empty result tells the caller to write no sample, in place of one with a plane
        // missing.
        if (!base)
            return {};
        // Rows are copied one by one because the stride may exceed the width, and that padding
        // must not reach the file. The smaller of the two is copied so that a row is not read past
        // its stride.
        for (int y = 0; y < b.planeHeight(p); ++y)
            out.append(reinterpret_cast<const char *>(base + size_t(y) * size_t(b.stride(p))),
                       std::min(b.width(), b.stride(p)));
    }
    return out;
}

QStringList gpuNames()
{
    // The kernel's display drivers stand for the graphics devices.
    QStringList out;
    const QDir drm(QStringLiteral("/sys/class/drm"));
    // "card?" matches exactly one character after "card": card0 fits, but a connector entry such
    // as card0-HDMI-A-1 does not. If the directory is missing, the list is empty.
    for (const QString &card : drm.entryList({QStringLiteral("card?")}, QDir::Dirs | QDir::System)) {
        QFile f(drm.filePath(card + QStringLiteral("/device/uevent")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("DRIVER="))
                out.append(QString::fromUtf8(line.mid(7)));
    }
    return out;
}

} // namespace

// Everything that belongs to one recording. While frames arrive it sits in m_job under m_recLock;
// finish() then moves it to the writer thread, which is its sole owner and needs no lock to use
// it.
struct StVideoDiag::Job
{
    QString folder;
    QString stamp;
    StVideoDiagEffects effects;
    std::vector<Row> rows;
    double firstAt = 0;
    double lastAt = 0;
    int width = 0;
    int height = 0;
    int stored = 0;
    int matteFrames = 0;
    int sizeMismatch = 0;
    int samples = 0;
    // 0 means there is no earlier timestamp yet, and fps stays negative until two frames have
    // given a rate.
    qint64 prevTsUs = 0;
    double fps = -1;
    QStringList errors;
    std::unique_ptr<StVideoDiagWriter> raw;
    std::unique_ptr<StVideoDiagWriter> out;
    std::unique_ptr<StVideoDiagWriter> alpha;
    // Set at the first attempt to open out.mp4, so a failure is reported once and not repeated for
    // each frame.
    bool outTried = false;
    bool diskFull = false;
    QString cameraName;
    QString cameraId;
    // Not owned, and still used on the writer thread, so the object has to live until the
    // recording has been written.
    StVideoDiag::Segmentation *segmentation = nullptr;
    StVideoDiagMasks masks;
};

StVideoDiag::StVideoDiag(const SettingsStore &settings, tandro::room::VideoProcessor *inner, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_inner(inner)
    , m_now(diagSeconds)
    , m_root(TdxPaths::appSupport() + QStringLiteral("/diag"))
{
}

StVideoDiag::~StVideoDiag()
{
    // The writer thread uses this object's lock and progress, so it must end before they are
    // destroyed.
    waitWritten();
}

StVideoDiag &StVideoDiag::shared()
{
    static StVideoDiag *diag = new StVideoDiag(SettingsStore::shared(), &MtVideoFx::preview());
    return *diag;
}

void StVideoDiag::setRoot(const QString &root)
{
    m_root = root;
}

void StVideoDiag::setClock(std::function<double()> now)
{
    m_now = std::move(now);
}

void StVideoDiag::setSegmentation(Segmentation *segmentation)
{
    // Affects the next recording only: start() copies the pointer into the Job, and a running one
    // keeps what it was given.
    std::lock_guard guard(m_lock);
    m_segmentation = segmentation;
}

QString StVideoDiag::rootFolder() const
{
    return m_root;
}

double StVideoDiag::now() const
{
    return m_now();
}

void StVideoDiag::attach(const QString &cameraName, const QString &cameraId)
{
    std::lock_guard guard(m_lock);
    m_cameraName = cameraName;
    m_cameraId = cameraId;
}

quint64 StVideoDiag::framesSeenEver() const
{
    std::lock_guard guard(m_lock);
    return m_seen;
}

void StVideoDiag::waitWritten()
{
    // Does nothing if no thread was started or it has been joined already.
    if (m_writer.joinable())
        m_writer.join();
}

std::optional<QString> StVideoDiag::start()
{
    {
        std::lock_guard guard(m_lock);
        // A Done or Failed recording does not block a new one.
        if (m_progress.phase == Phase::Waiting || m_progress.phase == Phase::Recording ||
            m_progress.phase == Phase::Writing)
            return kBusy;
    }
    // The last writer thread may still be logging after it published its result, and it stays
    // joinable until joined here.
    waitWritten();
    const QString stamp = StVideoDiagCore::folderStamp(QDateTime::currentDateTime());
    QString folder = QDir(m_root).filePath(stamp);
    // A second recording with the same stamp gets the suffix " (2)", the next " (3)", so earlier
    // results are not mixed with new ones.
    for (int n = 2; QFileInfo::exists(folder) && n <= 99; ++n)
        folder = QDir(m_root).filePath(QStringLiteral("%1 (%2)").arg(stamp).arg(n));
    if (!QDir().mkpath(folder))
        return QStringLiteral("The folder could not be created: ") + folder;
    auto job = std::make_unique<Job>();
    job->folder = folder;
    job->stamp = stamp;
    // The effect settings are read once here. Each frame's entry in meta.json repeats them, even
    // if the user changes an effect while recording.
    job->effects = StVideoDiagEffects::current(m_settings);
    // Four seconds at 60 frames a second make about 240 rows, which fit without the vector
    // growing.
    job->rows.reserve(256);
    {
        std::lock_guard guard(m_lock);
        job->segmentation = m_segmentation;
    }
    {
        std::lock_guard rec(m_recLock);
        // The Job is in place before the phase becomes Waiting, so a frame that sees Waiting finds
        // somewhere to go.
        m_job = std::move(job);
    }
    {
        std::lock_guard guard(m_lock);
        m_armedAt = now();
        m_progress = {Phase::Waiting, 4, folder, QString()};
    }
    TdxLog::line(QStringLiteral("video diagnostic: started"));
    return std::nullopt;
}

StVideoDiag::Progress StVideoDiag::current()
{
    QString gone;
    Progress p;
    {
        std::lock_guard guard(m_lock);
        // The timeout is checked only when someone asks for the progress, since no timer runs
        // here. The first recorded frame changes the phase to Recording, after which this no
        // longer applies.
        if (m_progress.phase == Phase::Waiting && now() - m_armedAt > 3.0) {
            gone = m_progress.folder;
            m_progress = {Phase::Failed, 0, QString(), kNoFrames};
        }
        p = m_progress;
    }
    // Done after m_lock is released: handle() takes m_lock while holding m_recLock, so taking them
    // here in the opposite order could deadlock. The local copy of the folder name also shows that
    // this call was the one that gave up.
    if (!gone.isEmpty()) {
        {
            std::lock_guard rec(m_recLock);
            m_job.reset();
        }
        QDir(gone).removeRecursively();
        TdxLog::line(QStringLiteral("video diagnostic: failed - no camera frames arrived"));
    }
    return p;
}

std::optional<VideoFrame> StVideoDiag::process(const VideoFrame &frame)
{
    // The effects run whether or not a recording is on, and their result is returned unchanged. No
    // lock is held meanwhile, so a slow effect does not hold up callers asking for progress.
    std::optional<VideoFrame> processed = m_inner ? m_inner->process(frame) : std::nullopt;
    Phase phase;
    {
        std::lock_guard guard(m_lock);
        ++m_seen;
        phase = m_progress.phase;
    }
    if ((phase == Phase::Waiting || phase == Phase::Recording) && frame.buffer)
        handle(frame, processed);
    return processed;
}

// For a caller that already has both the camera's picture and the one shown. It counts and records
// frames as process() does, without running the effects.
void StVideoDiag::observe(const VideoFrame &camera, const VideoFrame &shown)
{
    Phase phase;
    {
        std::lock_guard guard(m_lock);
        ++m_seen;
        phase = m_progress.phase;
    }
    if ((phase == Phase::Waiting || phase == Phase::Recording) && camera.buffer)
        handle(camera, shown);
}

void StVideoDiag::handle(const VideoFrame &camera, const std::optional<VideoFrame> &processed)
{
    // A unique_lock, because it must be released before finish(), which locks the same mutex.
    std::unique_lock rec(m_recLock);
    // The caller read the phase under another lock, so the Job may have gone to the writer since
    // then.
    if (!m_job)
        return;
    Job &j = *m_job;
    const double t = now();
    const VideoBuffer &pic = *camera.buffer;
    const int64_t pts = camera.timestampNs;
    // The first frame fixes the picture size for the whole recording. If raw.mp4 cannot be opened,
    // the recording goes on with the other files and notes the error.
    if (j.rows.empty()) {
        j.firstAt = t;
        j.width = pic.width();
        j.height = pic.height();
        QString error;
        j.raw = StVideoDiagWriter::open(j.folder + QStringLiteral("/raw.mp4"), pic.format() == PixelFormat::Nv12,
                                        j.width, j.height, 12000000, &error);
        if (!j.raw)
            j.errors.append(QStringLiteral("raw.mp4: ") + error);
        {
            std::lock_guard cameraGuard(m_lock);
            j.cameraName = m_cameraName;
            j.cameraId = m_cameraId;
            m_progress.phase = Phase::Recording;
        }
    }
    j.lastAt = t;
    Row row;
    row.index = int(j.rows.size());
    row.tMs = (t - j.firstAt) * 1000;
    row.camTsUs = pts / 1000;
    // The rate is smoothed, with the newest interval counting one fifth. After 30 fps, a gap of
    // 40000 microseconds is 25 fps and gives 30 x 0.8 + 25 x 0.2 = 29. A timestamp that does not
    // advance leaves the rate as it was, which also avoids dividing by zero.
    if (j.prevTsUs > 0 && row.camTsUs > j.prevTsUs) {
        const double instant = 1e6 / double(row.camTsUs - j.prevTsUs);
        j.fps = j.fps > 0 ? j.fps * 0.8 + instant * 0.2 : instant;
    }
    j.prevTsUs = row.camTsUs;
    row.camFps = j.fps;
    if (pic.width() == j.width && pic.height() == j.height) {
        if (j.raw && j.raw->push(pic, pts)) {
            row.stored = true;
            // Counts stored pictures only, so it is the position in raw.mp4 and not the row
            // number. If frame 5 is refused, frame 6 gets index 5.
            row.mp4Index = j.stored++;
        } else {
            row.dropReason = 1;
        }
        if (row.index < kSamplesUpTo && row.index % kSampleEvery == 0 && pic.format() == PixelFormat::Nv12) {
            const QByteArray bytes = packNv12(pic);
            const QString name = QString::asprintf("raw_%03d.nv12", j.samples);
            QFile file(j.folder + u'/' + name);
            if (!bytes.isEmpty()) {
                // flush() is checked too, since write() may only have filled QFile's buffer and a
                // full disk would show up later. The number advances only on success, so after a
                // failure the next sample reuses the name.
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()) {
                    row.sampleIndex = j.samples++;
                } else {
                    file.close();
                    file.remove();
                    j.errors.append(name + QStringLiteral(" could not be written"));
                }
            }
        }
        // What left the effects, or the camera's own picture when they gave none.
        const VideoBuffer &shown = processed && processed->buffer ? *processed->buffer : pic;
        // Opened at the size of the picture that left the effects, which may differ from the
        // camera's.
        if (!j.out && !j.outTried) {
            j.outTried = true;
            QString error;
            j.out = StVideoDiagWriter::open(j.folder + QStringLiteral("/out.mp4"), shown.format() == PixelFormat::Nv12,
                                            shown.width(), shown.height(), 12000000, &error);
            if (!j.out)
                j.errors.append(QStringLiteral("out.mp4: ") + error);
        }
        if (j.out)
            j.out->push(shown, pts);
        // The first frame always gets here, as it set the size that is compared above.
        if (row.index == 0) {
            QString error;
            j.alpha = StVideoDiagWriter::open(j.folder + QStringLiteral("/alpha.mp4"), true, j.width, j.height, 4000000,
                                              &error);
            if (!j.alpha)
                j.errors.append(QStringLiteral("alpha.mp4: ") + error);
        }
        // The segmentation's newest grid, kept each time it changed.
        const std::optional<MtPersonMask> grid = j.segmentation ? j.segmentation->grid() : std::nullopt;
        if (j.segmentation)
            row.maskIndex = j.masks.take(grid);
        if (j.alpha) {
            // The matte as grey (white is the person) at the picture's size; black until a mask comes.
            const size_t luma = size_t(j.width) * size_t(j.height);
            // Brightness plane plus half-height chroma filled with 128, which is neutral, so the
            // video is pure grey. The chroma rows are rounded up: a height of 481 needs 241.
            std::vector<uint8_t> matte(luma + size_t(j.width) * size_t((j.height + 1) / 2), 128);
            // Without a matte the brightness plane is set to 0, because the buffer starts at 128
            // and would otherwise show mid-grey.
            if (StVideoDiagMasks::scaleMatte(grid, j.width, j.height, matte.data()))
                j.matteFrames++;
            else
                std::fill_n(matte.begin(), luma, uint8_t(0));
            j.alpha->pushBytes(matte.data(), matte.size(), pts);
        }
    } else {
        // A frame of another size keeps its row, so the table shows the gap, but goes into none of
        // the files.
        row.dropReason = 2;
        ++j.sizeMismatch;
    }
    j.rows.push_back(row);
    {
        std::lock_guard guard(m_lock);
        // Rounded up and never below 1 while recording: with 1500 ms left it shows 2.
        m_progress.secondsLeft = std::max(1, int(std::ceil((kWindowMs - row.tMs) / 1000)));
    }
    // A disk that takes no more ends the recording; what is written stays.
    const bool full = (j.raw && j.raw->diskFull()) || (j.out && j.out->diskFull()) || (j.alpha && j.alpha->diskFull());
    // Checked after the frame was stored, so the frame that reaches the limit is still part of the
    // recording.
    if (row.tMs >= kWindowMs || full) {
        rec.unlock();
        finish(full);
    }
}

void StVideoDiag::finish(bool diskFull)
{
    std::unique_ptr<Job> job;
    {
        std::lock_guard rec(m_recLock);
        // Taking the Job out ends the recording: later frames find m_job empty and return. If two
        // calls meet here, the second gets null and stops below.
        job = std::move(m_job);
    }
    if (!job)
        return;
    job->diskFull = diskFull;
    {
        std::lock_guard guard(m_lock);
        m_progress.phase = Phase::Writing;
    }
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_writer.joinable())
        m_writer.join();
    m_writer = std::thread(&StVideoDiag::write, std::move(job), this);
}

// Runs on the writer thread. It works on its own Job without locking and touches self only at the
// end, to publish the result.
void StVideoDiag::write(std::unique_ptr<Job> job, StVideoDiag *self)
{
    using namespace StVideoDiagCore;
    Job &j = *job;
    // The videos are finished first because their sizes on disk are listed further down. A writer
    // that was never opened counts as not finished.
    const bool rawOk = j.raw && j.raw->finish();
    const bool outOk = j.out && j.out->finish();
    const bool alphaOk = j.alpha && j.alpha->finish();
    bool full = j.diskFull;
    // Asked again after finishing, as the last writes can be the ones that fill the disk.
    for (auto *w : {j.raw.get(), j.out.get(), j.alpha.get()})
        full = full || (w && w->diskFull());
    if (j.raw && !rawOk)
        j.errors.append(QStringLiteral("raw.mp4: the file was not finished"));
    if (j.out && !outOk)
        j.errors.append(QStringLiteral("out.mp4: the file was not finished"));
    if (j.alpha && !alphaOk)
        j.errors.append(QStringLiteral("alpha.mp4: the file was not finished"));
    // Each writer takes or refuses a picture on its own, so the two counts can drift apart and an
    // index into one file need not fit the other.
    if (outOk && j.out->frames() != j.stored)
        j.errors.append(QStringLiteral("out.mp4 holds %1 frames, raw.mp4 %2 (mp4_index is raw.mp4's)")
                            .arg(j.out->frames())
                            .arg(j.stored));
    if (full)
        j.errors.append(
            QStringLiteral("the disk took no more: the recording stopped early and keeps what was written"));
    const QStringList engines = j.segmentation ? j.segmentation->report() : QStringList();
    const bool onnx = j.segmentation && j.segmentation->ready();
    const QString provider = onnx ? QStringLiteral("ONNX models") : QStringLiteral("off");
    bool maskOk = false;
    if (j.masks.records() > 0) {
        maskOk = j.masks.write(j.folder + QStringLiteral("/mask_smooth.y8"));
        if (!maskOk)
            j.errors.append(QStringLiteral("could not create the .y8 mask files"));
    }
    if (j.alpha && j.matteFrames == 0)
        j.errors.append(QStringLiteral("alpha.mp4 is black - no person mask was made while recording"));
    if (j.masks.records() > 0)
        j.errors.append(QStringLiteral(
            "mask_raw.y8 not written - the effects engine does not hand out the model's raw output yet"));
    else
        j.errors.append(
            QStringLiteral("mask_smooth.y8 / mask_raw.y8 not written - no mask grid during the capture (") +
            (onnx ? QStringLiteral("the ONNX models were ready") : QStringLiteral("the person segmentation is off")) +
            QStringLiteral("; the grid exists only with the ONNX models and a background effect or "
                           "auto-framing on)"));

    qint64 total = 0;
    QStringList files;
    // Describes one file for meta.json and adds its size to the total. It measures the file on
    // disk, so call it only after the file is complete.
    auto addFile = [&](const QString &name, const char *kind, int frames, int w, int h, const char *note) {
        const qint64 bytes = QFileInfo(j.folder + u'/' + name).size();
        total += bytes;
        files.append(
            QStringLiteral(
                "{\"name\":%1,\"kind\":\"%2\",\"bytes\":%3,\"frames\":%4,\"width\":%5,\"height\":%6,\"note\":%7}")
                .arg(jsonString(name), QLatin1String(kind))
                .arg(bytes)
                .arg(frames)
                .arg(w)
                .arg(h)
                .arg(jsonString(QString::fromUtf8(note))));
    };
    if (rawOk)
        addFile(QStringLiteral("raw.mp4"), "h264-mp4", j.stored, j.width, j.height,
                "NV12 camera frames of the Settings preview, 12 Mbps");
    // The rows tell which samples exist, so a sample that failed to write is not listed.
    for (const Row &r : j.rows)
        if (r.sampleIndex >= 0)
            addFile(QString::asprintf("raw_%03d.nv12", r.sampleIndex), "nv12", 1, j.width, j.height,
                    "lossless RAW frame: Y plane w*h, then interleaved UV w*h/2");
    if (outOk)
        addFile(QStringLiteral("out.mp4"), "h264-mp4", j.out->frames(), j.out->width(), j.out->height(),
                "the frame leaving the effects (MtVideoFx.process), 12 Mbps");
    if (alphaOk)
        addFile(QStringLiteral("alpha.mp4"), "h264-mp4", j.alpha->frames(), j.width, j.height,
                "refined matte alpha8 as Y (UV=128), black = no matte this frame, 4 Mbps");
    if (maskOk)
        addFile(QStringLiteral("mask_smooth.y8"), "y8", j.masks.records(), j.masks.width(), j.masks.height(),
                "temporally smoothed mask (mask8) x255, one w*h record each time it changed");

    QStringList frames;
    for (const Row &r : j.rows) {
        // arg() fills the lowest remaining number first, so the calls must stay in the order of
        // the markers, and %10 is read as marker ten. The effect settings are joined with +
        // afterwards, so a percent sign in them is not taken for a marker.
        frames.append(
            QStringLiteral("{\"i\":%1,\"t_ms\":%2,\"cam_ts_us\":%3,\"cam_fps\":%4,\"stored\":%5,\"drop_reason\":%6,"
                           "\"mp4_index\":%7,\"nv12_sample\":%8,\"mask_index\":%9,\"model_ran\":%10,\"infer_ms\":null,"
                           "\"total_ms\":null,\"dn_sigma\":null,\"dn_active\":false,\"dn_ms\":null,\"mot_mean\":null,"
                           "\"mot_frac\":null,\"prob_delta\":null,\"alpha\":false,")
                .arg(r.index)
                .arg(jsonNum(r.tMs, 3))
                .arg(r.camTsUs)
                .arg(r.camFps > 0 ? jsonNum(r.camFps, 2) : QStringLiteral("null"))
                .arg(r.stored ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(r.dropReason)
                .arg(r.mp4Index)
                .arg(r.sampleIndex)
                .arg(r.maskIndex)
                .arg(r.maskIndex >= 0 ? QStringLiteral("true") : QStringLiteral("false")) +
            j.effects.json() + QStringLiteral(",\"cam_in\":%1,\"cam_dropped\":0,\"cam_paced\":0}").arg(r.index + 1));
    }
    const int seen = int(j.rows.size());
    QString text;
    text += QStringLiteral("{\n\"format\":\"tandro-video-diag\",\"format_version\":1,\n");
    text += QStringLiteral("\"app\":{\"version\":%1,\"commit\":%2},\n")
                .arg(jsonString(QCoreApplication::applicationVersion()), jsonString(QString()));
    text +=
        QStringLiteral("\"system\":{\"os\":%1,\"gpus\":%2,\"cpu_threads\":%3},\n")
            .arg(jsonString(QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelVersion()), stringArray(gpuNames()))
            .arg(QThread::idealThreadCount());
    // arg() replaces each occurrence of a marker, so one width and one height fill both the plain
    // and the native fields.
    text +=
        QStringLiteral("\"camera\":{\"name\":%1,\"link\":%2,\"capture_line\":\"camera track NV12\",\"mode\":\"settings "
                       "preview\",\"width\":%3,\"height\":%4,\"native_width\":%3,\"native_height\":%4,"
                       "\"oversampled\":false},\n")
            .arg(jsonString(j.cameraName), jsonString(j.cameraId))
            .arg(j.width)
            .arg(j.height);
    text += QStringLiteral("\"segmentation\":{\"model\":%1,\"provider\":%2,\"model_w\":%3,\"model_h\":%4,"
                           "\"engines\":%5},\n")
                .arg(jsonString(engines.join(QStringLiteral("; "))), jsonString(provider))
                .arg(j.masks.width())
                .arg(j.masks.height())
                .arg(stringArray(engines));
    // The window length and the sample interval are written here as plain text, so a change to the
    // constants needs the same change here. The queue figure is what remains: 120 rows with 117
    // stored and 1 of another size give 2.
    text += QStringLiteral("\"capture\":{\"started_local\":%1,\"folder\":%2,\"window_ms\":4000,\"wall_ms\":%3,"
                           "\"frames_seen\":%4,\"frames_stored\":%5,\"frames_dropped_queue\":%6,"
                           "\"frames_size_mismatch\":%7,\"mask_records\":%8,\"nv12_samples\":%9,\"queue_slots\":16,"
                           "\"sample_every\":20,\"errors\":%10},\n")
                .arg(jsonString(j.stamp), jsonString(j.folder), jsonNum((j.lastAt - j.firstAt) * 1000, 3))
                .arg(seen)
                .arg(j.stored)
                .arg(seen - j.stored - j.sizeMismatch)
                .arg(j.sizeMismatch)
                .arg(j.masks.records())
                .arg(j.samples)
                .arg(stringArray(j.errors));
    text += QStringLiteral("\"files\":[");
    for (int i = 0; i < files.size(); ++i)
        text += (i ? QStringLiteral(",\n ") : QStringLiteral("\n ")) + files[i];
    text += QStringLiteral("],\n\"frames\":[");
    for (int i = 0; i < frames.size(); ++i)
        text += (i ? QStringLiteral(",\n ") : QStringLiteral("\n ")) + frames[i];
    text += QStringLiteral("\n]\n}\n");

    // Under a temporary name until complete: a failed write leaves no half file behind.
    QSaveFile meta(j.folder + QStringLiteral("/meta.json"));
    const QByteArray bytes = text.toUtf8();
    // commit() gives the file its final name and runs only if the file opened and each byte was
    // accepted.
    const bool metaOk = meta.open(QIODevice::WriteOnly) && meta.write(bytes) == bytes.size() && meta.commit();
    if (!metaOk) {
        meta.cancelWriting();
        TdxLog::line(QStringLiteral("video diagnostic: meta.json could not be written"));
    }
    // Added after the commit; if meta.json is missing its size counts as 0.
    total += QFileInfo(j.folder + QStringLiteral("/meta.json")).size();

    // One MB is 1048576 bytes here, so 6291456 bytes show as 6.0 MB.
    const double mb = double(total) / 1048576.0;
    const int without = seen - j.stored;
    QString summary = without <= 0
                          ? QString::asprintf("%d frames, %.1f MB", seen, mb)
                          : QString::asprintf("%d frames, %.1f MB, %d without pixels (queue full)", seen, mb, without);
    if (!metaOk)
        summary += QStringLiteral(", meta.json could not be written");
    {
        // Published last, so whoever sees Done finds the files complete, and start() refuses a new
        // recording until then. A full disk counts as Failed but still passes on the folder,
        // unlike the timeout in current(), which deletes it.
        std::lock_guard guard(self->m_lock);
        if (full)
            self->m_progress = {Phase::Failed, 0, j.folder,
                                QStringLiteral("The disk is full: the diagnostic stopped early. What was written is "
                                               "kept in ") +
                                    j.folder};
        else
            self->m_progress = {Phase::Done, 0, j.folder, summary};
    }
    TdxLog::line(QStringLiteral("video diagnostic: ") +
                 (full ? QStringLiteral("stopped, the disk is full - ") : QStringLiteral("saved ")) + j.folder +
                 QStringLiteral(" (") + summary + u')');
}
