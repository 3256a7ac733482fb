#pragma once
// Scripted screens and windows for tests: records each plan, sends one grey picture at start,
// and lets the test close a window, unplug a screen or end the capture.

#include "../ScreenCapture.h"

#include "LocalVideoTrack.h"
#include "VideoFrame.h"

#include <QColor>
#include <QMap>

class FakeScreenCapture final : public ScreenCapture
{
public:
    struct Stream final : ScreenCaptureStream
    {
        FakeScreenCapture *owner = nullptr;
        bool hasFrame() const override { return frames > 0; }
        void stop() override
        {
            if (owner)
                owner->m_live.removeAll(this);
            owner = nullptr;
            track.reset();
            stopped = true;
        }
        ~Stream() override { stop(); }
        void leaveOut(const CapturePlan &plan) override
        {
            if (!owner)
                return;
            owner->updates.append(plan);
            owner->m_latestIsUpdate = true;
        }
        std::shared_ptr<tandro::room::LocalVideoTrack> track;
        std::function<void(Ended)> ended;
        int frames = 0;
        bool stopped = false;
    };

    QList<ShareSource> screens{{QStringLiteral("screen:fake-0"), QStringLiteral("fake-0"), false,
                                QStringLiteral("fake-0"), 0, 0, QRect(0, 0, 1280, 720)}};
    QMap<quint32, ShareSource> windows;
    // The plans each start was given, and the plans handed to running streams after.
    QList<CapturePlan> plans;
    QList<CapturePlan> updates;
    // The plan the capture follows now: the newest of either.
    CapturePlan latest() const { return m_latestIsUpdate && !updates.isEmpty() ? updates.last() : plans.value(plans.size() - 1); }
    QString failWith;
    // Whether start sends its first picture.
    bool firstPicture = true;

    QString backendName() const override { return QStringLiteral("fake"); }
    // Whether a part of a screen can be shared, as a system dialog cannot.
    bool portions = true;
    bool sharesPortions() const override { return portions; }
    // Each listing, whether it asked for the app's own windows.
    QList<bool> listings;
    QList<ShareSource> sources(bool includeOwn) override
    {
        listings.append(includeOwn);
        return screens + windows.values();
    }
    std::optional<QRect> screenBounds(const QString &screen) const override
    {
        for (const ShareSource &s : screens)
            if (s.screen == screen)
                return s.frame;
        return std::nullopt;
    }
    std::optional<QRect> windowFrame(quint32 id) const override
    {
        return windows.contains(id) ? std::optional<QRect>(windows.value(id).frame) : std::nullopt;
    }
    QImage snapshot(const ShareSource &source, QSize maxSize) override
    {
        ++snapshots;
        QImage image(maxSize.boundedTo(source.frame.size()), QImage::Format_RGB32);
        image.fill(source.isWindow ? QColor(0x33, 0x66, 0x99) : QColor(0x22, 0x88, 0x44));
        return image;
    }
    int snapshots = 0;
    std::expected<std::unique_ptr<ScreenCaptureStream>, QString>
    start(const CapturePlan &plan, std::shared_ptr<tandro::room::LocalVideoTrack> track,
          std::function<void(Ended)> ended) override
    {
        plans.append(plan);
        m_latestIsUpdate = false;
        if (!failWith.isEmpty())
            return std::unexpected(failWith);
        auto s = std::make_unique<Stream>();
        s->owner = this;
        s->track = std::move(track);
        s->ended = std::move(ended);
        if (firstPicture)
            picture(*s);
        m_live.append(s.get());
        return s;
    }
    // The system ends every running stream.
    void endAll(Ended why)
    {
        for (Stream *s : QList<Stream *>(m_live))
            if (auto e = std::exchange(s->ended, {}))
                e(why);
    }
    qsizetype running() const { return m_live.size(); }
    void pictureAll()
    {
        for (Stream *s : m_live)
            picture(*s);
    }

private:
    static void picture(Stream &s)
    {
        const QSize size = sentSize(QSize(320, 180));
        auto buffer = std::make_shared<tandro::room::MemoryVideoBuffer>(tandro::room::PixelFormat::Nv12, size.width(),
                                                                        size.height());
        std::fill_n(buffer->mutablePlane(0), size_t(buffer->stride(0)) * size_t(size.height()), uint8_t(120));
        std::fill_n(buffer->mutablePlane(1), size_t(buffer->stride(1)) * size_t(buffer->planeHeight(1)), uint8_t(128));
        tandro::room::VideoFrame frame;
        frame.buffer = std::move(buffer);
        frame.timestampNs = tandro::room::BufferCapturer::captureTimeNs();
        if (s.track && s.track->bufferCapturer())
            s.track->bufferCapturer()->capture(frame);
        ++s.frames;
    }
    QList<Stream *> m_live;
    bool m_latestIsUpdate = false;
};
