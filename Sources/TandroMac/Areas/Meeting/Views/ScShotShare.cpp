#include "ScShotShare.h"

#include "ScBarLook.h"
#include "ScShareBar.h"
#include "ShareController.h"
#include "TdxShotBridge.h"

#include "ScreenCapture.h"

#include <QPainter>

namespace {

// The picker's sample screen and windows: pictures of the mock desktop, nothing captured.
class ShotSources final : public ScreenCapture
{
public:
    QString backendName() const override { return QStringLiteral("sample"); }
    QList<ShareSource> sources(bool) override
    {
        // The window frames match where snapshot() paints the two documents on the sample screen,
        // so the thumbnails agree with each other.
        return {{QStringLiteral("screen:sample"), QStringLiteral("Built-in Display"), false, QStringLiteral("sample"),
                 0, 0, QRect(0, 0, 1280, 800)},
                {QStringLiteral("window:1"), QStringLiteral("Lesson 4 - Fractions"), true, QString(), 1, 0,
                 QRect(128, 128, 717, 496)},
                {QStringLiteral("window:2"), QStringLiteral("Notes"), true, QString(), 2, 0,
                 QRect(794, 320, 384, 320)}};
    }
    std::optional<QRect> screenBounds(const QString &) const override { return QRect(0, 0, 1280, 800); }
    std::optional<QRect> windowFrame(quint32) const override { return std::nullopt; }
    std::expected<std::unique_ptr<ScreenCaptureStream>, QString>
    start(const CapturePlan &, std::shared_ptr<tandro::room::LocalVideoTrack>, std::function<void(Ended)>) override
    {
        // Starting a capture fails with this text, so no stream is ever made.
        return std::unexpected(QStringLiteral("Screenshot mode shares nothing."));
    }
    QImage snapshot(const ShareSource &source, QSize maxSize) override
    {
        // Fits the frame inside `maxSize` with its shape kept and never enlarges it: 1280 × 800
        // within 320 × 320 becomes 320 × 200.
        const QSize size = source.frame.size().scaled(maxSize.boundedTo(source.frame.size()), Qt::KeepAspectRatio);
        // A side of zero would make a null image, which cannot be painted on, so each side is at
        // least 1.
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // From here on everything is drawn in the source's own points; for a 320 × 200 image of
        // the screen the scale is 0.25.
        p.scale(qreal(image.width()) / source.frame.width(), qreal(image.height()) / source.frame.height());
        const ScBarLook look;
        if (!source.isWindow) {
            p.fillRect(source.frame, look.property("desk").value<QColor>());
            document(p, look, QRectF(128, 128, 716.8, 496), 5);
            document(p, look, QRectF(793.6, 320, 384, 320), 3);
        } else {
            // A window's picture starts at its own corner, so its position on the screen is
            // dropped. The line counts are those used on the screen picture.
            document(p, look, QRectF(QPointF(), source.frame.size()), source.windowId == 1 ? 5 : 3);
        }
        return image;
    }

private:
    static void document(QPainter &p, const ScBarLook &look, const QRectF &r, int lines)
    {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(look.property("docBody").value<QColor>());
        p.drawRect(r);
        p.fillRect(QRectF(r.topLeft(), QSizeF(r.width(), 28)), look.property("docTitleBar").value<QColor>());
        p.setBrush(look.property("docLine").value<QColor>());
        qreal y = r.top() + 28 + 18;
        for (int i = 0; i < lines; ++i) {
            const qreal h = i == 0 ? 16 : 9;
            // The first line is a short, thick heading, and the rest alternate between 420 and
            // 340. All are cut to leave 18 at each side: in the 384 wide window the limit is 348,
            // giving 260, 348 and 340.
            const qreal w = std::min(r.width() - 36, qreal(i == 0 ? 260 : i % 2 ? 420 : 340));
            p.drawRoundedRect(QRectF(r.left() + 18, y, w, h), 3, 3);
            y += h + 12;
        }
        p.restore();
    }
};

} // namespace

ScShotShare::ScShotShare(QObject *parent)
    : QObject(parent)
    , m_bridge(new TdxShotBridge(this))
    , m_share(new ShareController(m_bridge, this))
    , m_bar(new ScShareBar(m_share, nullptr, nullptr, this))
    , m_sources(std::make_unique<ShotSources>())
    , m_picker(new ScPicker(*m_sources, 0, true, this))
    , m_remote(new RmHost(m_bridge, this))
{
    m_share->annotator()->setSampleScreen(QRect(0, 0, 1280, 800));
    m_remote->showSampleController(viewerName());
    m_picker->setSoundAvailable(true);
    m_picker->setSound(true);
}

ScAnnotator *ScShotShare::annotator() const
{
    return m_share->annotator();
}

QString ScShotShare::presenterName() const
{
    return m_bridge->join().displayName;
}

// The picker was made on `m_sources`, so it must go before that member is freed; left to the child
// cleanup it would go after. The bar goes before the share for the same reason, and the bridge is
// not deleted here, so it outlasts everything built on it.
ScShotShare::~ScShotShare()
{
    delete m_remote;
    delete m_picker;
    delete m_bar;
    delete m_share;
}
