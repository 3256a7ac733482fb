/*
 * Builds a share that runs on sample data, so the real bar, picker and remote-control objects can
 * be drawn without capturing. ShotSources stands in for the capture backend: it lists fixed
 * sources and answers snapshots with cards from sampleCard(). The constructor wires the objects in
 * dependency order, sharing one set of hubs, and the destructor takes them down in reverse.
 */
#include "ScShotShare.h"

#include "ScShareBar.h"
#include "ShareController.h"
#include "TdxShotBridge.h"

#include "PgWeb.h"
#include "ScreenCapture.h"

#include <QPainter>
#include <QUrl>

namespace {

// The picker's sample screens and windows: drawn cards, nothing captured.
class ShotSources final : public ScreenCapture
{
public:
    QString backendName() const override { return QStringLiteral("sample"); }
    QList<ShareSource> sources(bool) override
    {
        // The order matters: the first two titles become screens and the rest windows, so a new
        // screen title also needs the limit in the loop moved.
        const QStringList titles{QStringLiteral("Screen 1"),
                                 QStringLiteral("Screen 2"),
                                 QStringLiteral("Lesson 4 - Fractions.pptx"),
                                 QStringLiteral("Safari - ") + QUrl(PgWeb::base()).host(),
                                 QStringLiteral("Notes"),
                                 QStringLiteral("Finder"),
                                 QStringLiteral("Preview - worksheet.pdf")};
        QList<ShareSource> out;
        for (int i = 0; i < titles.size(); ++i) {
            const bool window = i >= 2;
            // The ids run on across both kinds: d1, d2, w3 to w7. snapshot() reads the number back
            // out of them.
            out.append({(window ? QStringLiteral("w") : QStringLiteral("d")) + QString::number(i + 1), titles.at(i),
                        window, QString(), 0, 0, QRect(0, 0, 1920, 1080)});
        }
        return out;
    }
    std::optional<QRect> screenBounds(const QString &) const override { return QRect(0, 0, 1920, 1080); }
    std::optional<QRect> windowFrame(quint32) const override { return std::nullopt; }
    std::expected<std::unique_ptr<ScreenCaptureStream>, QString>
    start(const CapturePlan &, std::shared_ptr<tandro::room::LocalVideoTrack>, std::function<void(Ended)>) override
    {
        // Starting reports an error as its result, so no stream is ever made from these sources.
        return std::unexpected(QStringLiteral("Screenshot mode shares nothing."));
    }
    QImage snapshot(const ShareSource &source, QSize maxSize) override
    {
        // Drops the prefix letter and counts from 0: "w3" gives shade 2, a base grey of 0.40.
        const QImage card = ScShotShare::sampleCard(source.isWindow, source.id.mid(1).toInt() - 1);
        // Cards are only ever scaled down: a bound of 200 x 200 gives 200 x 112, while one of 800
        // x 800 leaves the card at 400 x 225.
        return card.size().boundedTo(maxSize) == card.size()
                   ? card
                   : card.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
};

} // namespace

QImage ScShotShare::sampleCard(bool window, int shade)
{
    QImage image(400, 225, QImage::Format_RGB32);
    // Shades repeat after four: 0 to 3 give 0.30, 0.35, 0.40 and 0.45, and 4 is 0.30 again. The
    // other greys are offsets from this one, so the contrast stays the same in every card.
    const qreal g = 0.30 + 0.05 * (shade % 4);
    const auto grey = [](qreal level) { return QColor::fromRgbF(float(level), float(level), float(level)); };
    image.fill(grey(g));
    QPainter p(&image);
    const qreal w = image.width();
    if (window) {
        p.fillRect(QRectF(0, 0, w, 22), grey(g + 0.14));
        const QColor ink = grey(g + 0.22);
        p.fillRect(QRectF(24, 48, 0.62 * w, 12), ink);
        p.fillRect(QRectF(24, 76, 0.78 * w, 8), ink);
        p.fillRect(QRectF(24, 96, 0.70 * w, 8), ink);
        p.fillRect(QRectF(24, 116, 0.46 * w, 8), ink);
    } else {
        p.fillRect(QRectF(0, image.height() - 26, w, 26), grey(g + 0.10));
        const QColor ink = grey(g + 0.18);
        p.fillRect(QRectF(60, 40, 170, 110), ink);
        p.fillRect(QRectF(210, 70, 150, 100), ink);
    }
    return image;
}

ScShotShare::ScShotShare(QObject *parent)
    : QObject(parent)
    , m_bridge(new TdxShotBridge(this))
    , m_hubs(ScShareHubs::process())
    , m_share(new ShareController(m_bridge, m_hubs, this))
    , m_bar(new ScShareBar(*m_share, nullptr, nullptr, this))
    , m_sources(std::make_unique<ShotSources>())
    , m_picker(new ScPicker(*m_sources, m_hubs.state, m_hubs.settings, 0, true, this))
    , m_remote(new RmHost(m_bridge, m_hubs, this))
{
    // The same 1280 x 800 the previews assume for the annotation toolbar.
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

// Members such as `m_hubs` and `m_sources` are destroyed before QObject deletes its children, so
// the objects built on them are deleted here while both still exist. The bridge stays a plain
// child and outlives them all.
ScShotShare::~ScShotShare()
{
    delete m_remote;
    delete m_picker;
    delete m_bar;
    delete m_share;
}
