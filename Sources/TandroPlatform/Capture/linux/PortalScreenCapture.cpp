/*
 * Feeds a video track from a screen or window the user picks in the desktop portal's dialog.
 * prepare() must come first: it waits for the dialog and leaves an open session in m_desktop.
 * start() then moves that session into a Stream next to the GStreamer pipeline reading from it, so
 * both end together. m_running points to that Stream without owning it, and is used for the bounds
 * and for stopping it on destruction.
 */
#include "PortalScreenCapture.h"

#include "GstScreenStream.h"
#include "media/GstSupport.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <gst/gst.h>

const QString PortalScreenCapture::kSourceId = QStringLiteral("portal:choose");
const QString PortalScreenCapture::kSourceTitle = QStringLiteral("Choose with the system dialog");
const QString PortalScreenCapture::kScreen = QStringLiteral("portal");

namespace {

// Before the dialog has answered: the size of the main screen as Qt knows it, else a common one.
QRect guessedBounds()
{
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        // Qt gives the geometry in logical units, so it is scaled to pixels: 1280x720 at a ratio
        // of 1.5 becomes 1920x1080.
        const qreal dpr = s->devicePixelRatio();
        return {QPoint(), QSize(qRound(s->geometry().width() * dpr), qRound(s->geometry().height() * dpr))};
    }
    return {0, 0, 1920, 1080};
}

} // namespace

// The pictures of one portal session; the session ends with the stream.
class PortalScreenCapture::Stream final : public ScreenCaptureStream
{
public:
    Stream(PortalScreenCapture *owner, std::unique_ptr<PortalDesktop> desktop)
        : m_owner(owner)
        , m_desktop(std::move(desktop))
    {
    }
    ~Stream() override { stop(); }
    bool hasFrame() const override { return m_gst && m_gst->hasFrame(); }
    void stop() override
    {
        // The pipeline goes first, as it reads from the session's PipeWire remote. The members are
        // reset on the way, so the destructor's call after an explicit stop() finds nothing left
        // to do.
        if (m_gst)
            m_gst->stop();
        m_gst.reset();
        if (m_desktop) {
            m_desktop->closed = {};
            m_desktop->close();
        }
        m_desktop.reset();
        // Only the Stream registered with the owner clears the pointer; one that failed in start()
        // was never registered.
        if (m_owner && m_owner->m_running == this)
            m_owner->m_running = nullptr;
        m_owner = nullptr;
    }
    PortalDesktop *desktop() const { return m_desktop.get(); }

    // Not owned, and cleared by stop().
    PortalScreenCapture *m_owner;
    std::unique_ptr<PortalDesktop> m_desktop;
    std::unique_ptr<GstScreenStream> m_gst;
};

PortalScreenCapture::PortalScreenCapture(const QDBusConnection &bus, PortalDesktop::Timing timing)
    : m_bus(bus)
    , m_timing(timing)
{
}

PortalScreenCapture::~PortalScreenCapture()
{
    // The caller owns the Stream and may keep it longer than this object; stopping it clears its
    // pointer back here.
    if (m_running)
        m_running->stop();
    abandonPrepared();
}

QList<ShareSource> PortalScreenCapture::sources(bool)
{
    ShareSource s;
    s.id = kSourceId;
    s.title = kSourceTitle;
    s.screen = kScreen;
    // Dereferenced without a check because screenBounds() has a value for kScreen in every case,
    // if need be a guess.
    s.frame = *screenBounds(kScreen);
    return {s};
}

std::optional<QRect> PortalScreenCapture::screenBounds(const QString &screen) const
{
    if (screen != kScreen)
        return std::nullopt;
    // A running share goes before a prepared one. Without an open session that told its size, the
    // guess is used.
    const PortalDesktop *d = m_running ? m_running->desktop() : m_desktop.get();
    if (d && d->isOpen() && d->size().isValid() && !d->size().isEmpty())
        return QRect(d->position(), d->size());
    return guessedBounds();
}

// Gives an empty string once the stream is granted, otherwise the reason why not.
QCoro::Task<QString> PortalScreenCapture::prepare(const CapturePlan &plan)
{
    abandonPrepared();
    m_desktop = std::make_unique<PortalDesktop>(m_bus, m_timing);
    // While the coroutine waits, abandonPrepared() or another prepare() may delete the session;
    // the QPointer then turns null.
    QPointer<PortalDesktop> desktop = m_desktop.get();
    PortalDesktop::Options options;
    options.cursor = plan.showCursor;
    // No callback is passed, since the result is awaited through opened(). open() reports from the
    // event loop, not from within the call, so the signal cannot come before the await.
    desktop->open(options, {});
    // The session's own time-outs answer first; this bound only keeps a lost session from
    // holding the share forever.
    const auto bound = m_timing.choose + m_timing.answer * 5;
    // By default 180 + 5 * 10 = 230 seconds. The longest chain has four `answer` steps and one
    // `choose`, 220 seconds, so the session's own failure normally arrives first.
    const auto answer = co_await qCoro(desktop.data(), &PortalDesktop::opened, bound);
    if (!desktop || !answer)
        co_return QStringLiteral("the share was given up");
    const auto [failure, why] = *answer;
    if (failure != int(PortalDesktop::Failure::None)) {
        // A newer prepare() may have put another session in m_desktop, which must stay.
        if (desktop == m_desktop.get())
            m_desktop.reset();
        co_return why;
    }
    qInfo("share: the desktop portal granted stream %u (%dx%d)", desktop->node(), desktop->size().width(),
          desktop->size().height());
    co_return QString();
}

void PortalScreenCapture::abandonPrepared()
{
    // Destroying the session object closes it at the portal, along with a dialog still showing. A
    // running share is not touched, as start() has moved its session out.
    m_desktop.reset();
}

std::expected<std::unique_ptr<ScreenCaptureStream>, QString>
PortalScreenCapture::start(const CapturePlan &plan, std::shared_ptr<tandro::room::LocalVideoTrack> track,
                           std::function<void(Ended)> ended)
{
    namespace gst = tandro::room::gst;
    if (plan.screen != kScreen)
        return std::unexpected(QStringLiteral("not a source of the desktop portal"));
    if (!plan.region.isEmpty())
        return std::unexpected(QStringLiteral("the desktop portal shares no portion of a screen"));
    // Each share needs its own prepare(): a successful start() leaves m_desktop empty.
    if (!m_desktop || !m_desktop->isOpen())
        return std::unexpected(QStringLiteral("the system dialog has not granted a stream"));
    gst::ensureInitialised();
    GstElement *src = gst::make("pipewiresrc");
    if (!src)
        return std::unexpected(QStringLiteral("GStreamer has no pipewiresrc (gstreamer1.0-pipewire)"));
    const QSize size = sentSize(sourceSize(plan));
    // pipewiresrc connects on a copy of the descriptor; ours stays with the session.
    const QByteArray node = QByteArray::number(m_desktop->node());
    // Stamped on arrival: the producer's clock is not the pipeline's, and the rate limit reads the stamps.
    g_object_set(src, "fd", gint(m_desktop->pipewire().fileDescriptor()), "path", node.constData(), "do-timestamp",
                 TRUE, nullptr);
    // Looked up first because GObject logs a warning when an unknown property is set.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(src), "always-copy"))
        g_object_set(src, "always-copy", TRUE, nullptr);
    // From here the Stream owns the session, so an early return destroys it and thereby closes the
    // portal session.
    auto stream = std::make_unique<Stream>(this, std::move(m_desktop));
    Stream *raw = stream.get();
    // Either end tells the share once, and never after stop().
    auto shared = std::make_shared<std::function<void(Ended)>>(std::move(ended));
    // Both callbacks hold the same function. The first to run takes it out and the other finds it
    // empty, for example when the closing session also breaks the pipeline.
    raw->m_desktop->closed = [shared] {
        qInfo("share: the desktop portal closed the session");
        if (auto e = std::exchange(*shared, {}))
            e(Ended::SystemStopped);
    };
    auto gstStream = GstScreenStream::start(src, size, plan.fps, std::move(track), [shared](const QString &why) {
        qInfo("share: capture ended - %s", qUtf8Printable(why));
        if (auto e = std::exchange(*shared, {}))
            e(Ended::SystemStopped);
    });
    if (!gstStream)
        return std::unexpected(gstStream.error());
    raw->m_gst = std::move(*gstStream);
    // Registered only once the pipeline has started, so a failed start leaves m_running as it was.
    m_running = raw;
    return std::unique_ptr<ScreenCaptureStream>(std::move(stream));
}
