/*
 * Shows the sharer a slow preview of the shared picture and passes layout choices on to the share
 * controller. openOver() hangs a Tap on the track, which stores frames as they arrive on the media
 * thread; a main-thread timer runs refresh(), which converts the newest one into m_picture. The
 * Tap's lock guards the only state the two threads share here. close() undoes openOver() and also
 * runs from the destructor.
 */
#include "ScLayoutWindow.h"

#include "PictureConvert.h"
#include "ScLayoutNames.h"
#include "ScShareState.h"
#include "ShareController.h"
#include "TdxLog.h"

#include "LocalVideoTrack.h"

#include <QWindow>

#include <algorithm>
#include <cstring>

// Keeps the share's latest frame as it came; converting waits for the window's refresh.
class ScLayoutWindow::Tap final : public tandro::room::VideoRenderer
{
public:
    void renderFrame(const tandro::room::VideoFrame &frame) override
    {
        // Held just long enough to store the frame, so the media thread never waits for a
        // conversion.
        std::lock_guard guard(lock);
        latest = frame;
        ++serial;
    }
    std::mutex lock;
    tandro::room::VideoFrame latest;
    quint64 serial = 0;
};

ScLayoutWindow::ScLayoutWindow(ShareController &controller)
    : QObject(&controller)
    , m_ctl(controller)
    , m_state(controller.hubs().state)
{
    m_pump.setInterval(500);
    connect(&m_pump, &QTimer::timeout, this, &ScLayoutWindow::refresh);
    // The layout lives in the controller, so its general change signal is passed on even when the
    // layout itself is the same.
    connect(&controller, &ShareController::changed, this, &ScLayoutWindow::layoutChanged);
}

ScLayoutWindow::~ScLayoutWindow()
{
    close();
}

int ScLayoutWindow::layout() const
{
    return m_ctl.layout();
}

QStringList ScLayoutWindow::names()
{
    return ScLayoutNames::all();
}

QRect ScLayoutWindow::placeOver(const QRect &area, const QRect &keepClear, const QRect &bounds)
{
    // For an area of 1920 by 1080 at the origin this gives x 662 and y 216.
    QRect r(area.x() + area.width() / 2 - kWidth / 2, area.y() + area.height() / 2 - kHeight / 2, kWidth, kHeight);
    if (keepClear.isEmpty() || !r.intersects(keepClear))
        return r;
    constexpr int kGap = 8;
    const QRect b = bounds.isEmpty() ? area : bounds;
    // Free space on each side of the bar within the bounds, with the gap taken off; it may be
    // negative. A bar 60 high at y 700 on a 1080 high screen leaves 312 below and 692 above, so
    // the 648 high window goes above, with its top at 44.
    const int below = b.y() + b.height() - (keepClear.y() + keepClear.height() + kGap);
    const int above = keepClear.y() - kGap - b.y();
    const int right = b.x() + b.width() - (keepClear.x() + keepClear.width() + kGap);
    const int left = keepClear.x() - kGap - b.x();
    // The sides are tried in a fixed order, below first, and the window moves no further from the
    // centre than the bar requires.
    if (below >= kHeight)
        r.moveTop(std::max(r.y(), keepClear.y() + keepClear.height() + kGap));
    else if (above >= kHeight)
        r.moveBottom(std::min(r.bottom(), keepClear.y() - kGap - 1));
    else if (right >= kWidth)
        r.moveLeft(keepClear.x() + keepClear.width() + kGap);
    else if (left >= kWidth)
        r.moveRight(keepClear.x() - kGap - 1);
    else if (kHeight <= b.height()) {
        // It fits the screen only over the bar: whole, and as far from the bar as it can be, so
        // its cards all show and it covers as little of the bar as it must.
        if (below >= above)
            r.moveBottom(b.y() + b.height() - 1);
        else
            r.moveTop(b.y());
    } else if (below >= above)
        // Taller than the screen, so cut whatever its place: the bar's controls win over its foot.
        r.moveTop(keepClear.y() + keepClear.height() + kGap);
    else
        r.moveBottom(keepClear.y() - kGap - 1);
    return r;
}

void ScLayoutWindow::openOver(const QRect &area, std::shared_ptr<tandro::room::LocalVideoTrack> track,
                              const QRect &keepClear, const QRect &bounds)
{
    if (m_shown)
        return;
    m_place = placeOver(area, keepClear, bounds);
    m_picture = QImage();
    m_track = std::move(track);
    m_tap = std::make_unique<Tap>();
    if (m_track)
        m_track->addRenderer(m_tap.get());
    m_shown = true;
    m_pump.start();
    TdxLog::line(QStringLiteral("share: presenter layout window opened"));
    emit pictureChanged();
    emit shownChanged();
}

void ScLayoutWindow::close()
{
    if (!m_shown)
        return;
    m_pump.stop();
    // The track was given a bare pointer to the tap, so the tap must be taken off the track before
    // it is destroyed.
    if (m_track && m_tap)
        m_track->removeRenderer(m_tap.get());
    m_track.reset();
    m_tap.reset();
    m_shown = false;
    emit shownChanged();
}

void ScLayoutWindow::choose(int index)
{
    // Nothing is stored here; layout() reads the result back from the controller.
    m_ctl.chooseLayout(ScLayoutNames::clamp(index));
}

void ScLayoutWindow::attachWindow(QWindow *window)
{
    if (window)
        m_state.addHelper(quint32(window->winId()));
}

void ScLayoutWindow::detachWindow(QWindow *window)
{
    if (window)
        m_state.removeHelper(quint32(window->winId()));
}

void ScLayoutWindow::refresh()
{
    if (!m_tap)
        return;
    tandro::room::VideoFrame frame;
    {
        std::lock_guard guard(m_tap->lock);
        if (m_tap->serial == m_seq)
            return;
        // The number is taken under the same lock as the frame, so the two belong together. It
        // counts as seen even if the checks below reject the frame, and the previous picture then
        // stays.
        frame = m_tap->latest;
        m_seq = m_tap->serial;
    }
    const auto *buffer = frame.buffer.get();
    if (!buffer || buffer->width() < 2 || buffer->height() < 2)
        return;
    QImage picture(buffer->width(), buffer->height(), QImage::Format_RGB32);
    if (buffer->format() == tandro::room::PixelFormat::Nv12) {
        tandro::video::nv12PlanesToBgra(buffer->plane(0), buffer->stride(0), buffer->plane(1), buffer->stride(1),
                                        buffer->width(), buffer->height(), picture.bits(),
                                        int(picture.bytesPerLine()));
    } else {
        // Other formats are copied as four bytes per pixel, row by row, because the source's
        // stride may be wider than the picture: a row 100 pixels wide copies 400 bytes whatever
        // the stride.
        for (int y = 0; y < buffer->height(); ++y)
            std::memcpy(picture.scanLine(y), buffer->plane(0) + size_t(y) * size_t(buffer->stride(0)),
                        size_t(buffer->width()) * 4);
    }
    m_picture = std::move(picture);
    emit pictureChanged();
}
