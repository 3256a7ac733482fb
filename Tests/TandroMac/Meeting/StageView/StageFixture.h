/*
 * Stands in for a meeting's data: a list model whose rows carry the tile roles, and a camera that
 * feeds one prepared frame into a buffer track. A test fills the model through set() or change(),
 * which send the signals views depend on. GeneratedCamera builds its frame once with solidFrame(),
 * then either pushes it by hand or repeats it from its own thread between start() and stop(). The
 * frame is shared with that thread without a lock, so it may be dropped only while the thread is
 * stopped.
 */
#pragma once
// A tile list with the session's role names, and generated video: buffer-fed tracks that
// produce frames of one colour on a thread of their own, as the room client's media threads do.

#include "LocalVideoTrack.h"
#include "MtVideoSource.h"

#include <QAbstractListModel>
#include <QColor>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

struct FixtureTile
{
    QString id;
    QString name;
    bool isSelf = false;
    bool isScreen = false;
    bool micOn = true;
    bool hasVideo = false;
    bool speaking = false;
    int quality = 0;
    // Not owned: the source must outlive the row that points at it.
    MtVideoSource *track = nullptr;
    double aspect = 16.0 / 9.0;
    QString identity;
};

class FixtureTiles : public QAbstractListModel
{
public:
    // Writing here directly tells no view about it; set() and change() do.
    std::vector<FixtureTile> tiles;

    void set(std::vector<FixtureTile> next)
    {
        beginResetModel();
        tiles = std::move(next);
        endResetModel();
    }
    // The row must exist already. No roles are named in the signal, so views read all of them
    // again.
    void change(int row, const std::function<void(FixtureTile &)> &edit)
    {
        edit(tiles[size_t(row)]);
        emit dataChanged(index(row), index(row));
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(tiles.size()); }
    // The numbers must stay in step with the cases in data().
    QHash<int, QByteArray> roleNames() const override
    {
        return {{1, "id"},        {2, "identity"}, {3, "name"},     {4, "isSelf"},  {5, "isScreen"}, {6, "micOn"},
                {7, "hasVideo"},  {8, "speaking"}, {9, "quality"},  {10, "track"}, {11, "aspect"}};
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        const FixtureTile &t = tiles[size_t(i.row())];
        switch (role) {
        case 1: return t.id;
        // Without an explicit identity, the own tile answers "me" and others the part of the id
        // before the bar: "bob|screen" gives "bob".
        case 2: return t.identity.isEmpty() ? (t.isSelf ? QStringLiteral("me") : t.id.section(u'|', 0, 0)) : t.identity;
        case 3: return t.name;
        case 4: return t.isSelf;
        case 5: return t.isScreen;
        case 6: return t.micOn;
        case 7: return t.hasVideo;
        case 8: return t.speaking;
        case 9: return t.quality;
        case 10: return QVariant::fromValue<QObject *>(t.track);
        case 11: return t.aspect;
        }
        return {};
    }
};

// Makes frames of one colour; NV12 or BGRA.
inline tandro::room::VideoFrame solidFrame(tandro::room::PixelFormat format, int w, int h, QColor c)
{
    using namespace tandro::room;
    auto buffer = std::make_shared<MemoryVideoBuffer>(format, w, h);
    if (format == PixelFormat::Bgra) {
        auto *p = reinterpret_cast<uint32_t *>(buffer->mutablePlane(0));
        // The alpha byte is forced on, so a translucent colour still gives opaque pixels.
        std::fill(p, p + size_t(w) * size_t(h), uint32_t(c.rgba()) | 0xff000000u);
    } else {
        // Studio-range BT.601.
        const double r = c.redF(), g = c.greenF(), b = c.blueF();
        // Pure red gives 81, 90 and 240 after the fractions are cut off.
        const auto y = uint8_t(16 + 65.481 * r + 128.553 * g + 24.966 * b);
        const auto u = uint8_t(128 - 37.797 * r - 74.203 * g + 112.0 * b);
        const auto v = uint8_t(128 + 112.0 * r - 93.786 * g - 18.214 * b);
        std::memset(buffer->mutablePlane(0), y, size_t(buffer->stride(0)) * size_t(h));
        uint8_t *uv = buffer->mutablePlane(1);
        // One row of chroma serves two rows of luma, rounded up: a height of 5 has 3 chroma rows.
        // U comes before V in each pair.
        for (int row = 0; row < (h + 1) / 2; ++row)
            for (int col = 0; col + 1 < buffer->stride(1); col += 2) {
                uv[row * buffer->stride(1) + col] = u;
                uv[row * buffer->stride(1) + col + 1] = v;
            }
    }
    return VideoFrame{buffer, 0, VideoRotation::R0};
}

// A generated camera: a buffer track fed at a frame rate from its own thread.
class GeneratedCamera
{
public:
    GeneratedCamera(int w, int h, int fps, QColor colour,
                    tandro::room::PixelFormat format = tandro::room::PixelFormat::Nv12)
        : m_track(tandro::room::LocalVideoTrack::createBufferTrack(QStringLiteral("camera"),
                                                                   tandro::room::TrackSource::Camera, {w, h}, fps))
        , m_frame(solidFrame(format, w, h, colour))
        , m_fps(fps)
    {
        // Made in the body because source is declared before m_track: in the initialiser list it
        // would be built first, from a track not yet there.
        source = std::make_unique<MtVideoSource>(m_track);
    }
    // The thread uses this object, and destroying a std::thread that is still joinable ends the
    // program.
    ~GeneratedCamera() { stop(); }

    void start()
    {
        // Set before the thread begins, or its loop could read false and end at once. Call stop()
        // before starting again.
        m_run = true;
        m_thread = std::thread([this] {
            auto next = std::chrono::steady_clock::now();
            while (m_run) {
                push();
                // Counted from the last due time rather than from now, so small delays don't add
                // up. At 30 fps the step is 33,333 microseconds; the rate must be above zero.
                next += std::chrono::microseconds(1'000'000 / m_fps);
                std::this_thread::sleep_until(next);
            }
        });
    }
    // Harmless before start() or when called twice, as only a joinable thread is joined. It can
    // wait about one frame interval for the sleep to end.
    void stop()
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    // One frame now, from the calling thread.
    void push()
    {
        m_track->bufferCapturer()->capture(m_frame);
        ++pushed;
    }
    std::shared_ptr<tandro::room::LocalVideoTrack> track() const { return m_track; }
    // Weak, so a test can watch for the last holder letting go. Take it before dropFrame(), after
    // which it is empty.
    std::weak_ptr<const tandro::room::VideoBuffer> buffer() const { return m_frame.buffer; }
    // Call stop() first, since push() reads the same frame on the feeding thread.
    void dropFrame() { m_frame = {}; }

    std::unique_ptr<MtVideoSource> source;
    // Atomic because the feeding thread raises it while a test may be reading it.
    std::atomic<quint64> pushed{0};

private:
    std::shared_ptr<tandro::room::LocalVideoTrack> m_track;
    tandro::room::VideoFrame m_frame;
    int m_fps;
    std::atomic<bool> m_run{false};
    std::thread m_thread;
};
