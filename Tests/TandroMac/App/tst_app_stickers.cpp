// Face stickers in the app: on the pre-join card the preview of the generated camera's sample
// face shows the sticker chosen in the video settings above the face, in light and dark. The
// sample face's landmarks stand in for the face mesh model, which ships in no package.
#include "PrejoinPreview.h"
#include "XvfbMain.h"

#include "FxCatalog.h"
#include "FxLib.h"
#include "QmlWarnings.h"
#include "SampleFace.h"
#include "StVideo.h"

#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

constexpr int kW = 640, kH = 360; // the pre-join camera without HD

// Feeds the sample face's landmarks to the effects library's live face, as a tracker would.
class SampleTracker
{
public:
    SampleTracker()
        : m_points(256)
        , m_counts(10)
    {
        m_n = tdx_fx_sample_landmarks(kW, kH, m_points.data(), m_counts.data());
        for (int i = 0; i < m_n; ++i) {
            m_box.setLeft(std::min(m_box.left(), qreal(m_points[size_t(2 * i)])));
            m_box.setRight(std::max(m_box.right(), qreal(m_points[size_t(2 * i)])));
            m_box.setTop(std::min(m_box.top(), qreal(m_points[size_t(2 * i + 1)])));
            m_box.setBottom(std::max(m_box.bottom(), qreal(m_points[size_t(2 * i + 1)])));
        }
        QObject::connect(&m_timer, &QTimer::timeout, [this] { feed(); });
        m_timer.start(40);
        feed();
    }
    ~SampleTracker() { tdx_fx_face_reset(); }
    bool ok() const { return m_n > 0; }
    // The landmarks' box in frame pixels.
    QRectF box() const { return m_box; }

private:
    void feed() { tdx_fx_face_ingest(m_points.data(), m_counts.data(), kW, kH, 0.f, 0.f, tdx_fx_now_ms()); }
    std::vector<float> m_points;
    std::vector<int32_t> m_counts;
    int m_n = 0;
    QRectF m_box{QPointF(1e9, 1e9), QPointF(-1e9, -1e9)};
    QTimer m_timer;
};

// The part of the preview above the face box, in window pixels, as an image.
QImage aboveTheFace(const PrejoinPreview &seat, const QRectF &face)
{
    const QImage img = seat.window->grabWindow();
    const qreal dpr = img.devicePixelRatio();
    const qreal fw = face.width();
    const QRectF region(face.left() - 0.3 * fw, std::max(8.0, face.top() - 1.1 * fw), 1.6 * fw,
                        std::max(4.0, face.top() - 0.08 * fw - std::max(8.0, face.top() - 1.1 * fw)));
    const QPointF a = seat.sceneOf(region.topLeft(), QSizeF(kW, kH)),
                  b = seat.sceneOf(region.bottomRight(), QSizeF(kW, kH));
    const QRect px(int(a.x() * dpr), int(a.y() * dpr), int((b.x() - a.x()) * dpr), int((b.y() - a.y()) * dpr));
    return img.copy(px).convertToFormat(QImage::Format_RGB32);
}

// The preview shows skin at a frame point.
bool skinAt(const PrejoinPreview &seat, QPointF p)
{
    const QImage img = seat.window->grabWindow();
    const qreal dpr = img.devicePixelRatio();
    const QPointF at = seat.sceneOf(p, QSizeF(kW, kH));
    const QRgb c = img.pixel(int(at.x() * dpr), int(at.y() * dpr));
    return qRed(c) > 150 && qRed(c) - qBlue(c) > 30 && qRed(c) > qGreen(c);
}

struct Change
{
    int changed = 0; // pixels that differ clearly from the picture without a sticker
    int near = 0;    // of those, pixels near the sticker's colour
    int total = 0;
};

Change changeOf(const QImage &now, const QImage &before, QRgb colour)
{
    Change c;
    if (now.size() != before.size())
        return c;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            const QRgb a = now.pixel(x, y), b = before.pixel(x, y);
            ++c.total;
            const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            if (d < 40)
                continue;
            ++c.changed;
            const int e = std::abs(qRed(a) - qRed(colour)) + std::abs(qGreen(a) - qGreen(colour)) +
                          std::abs(qBlue(a) - qBlue(colour));
            c.near += e < 90 ? 1 : 0;
        }
    return c;
}

QString describe(const Change &c)
{
    return QStringLiteral("%1 of %2 changed, %3 near the colour").arg(c.changed).arg(c.total).arg(c.near);
}

} // namespace

class TestAppStickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_tracker = std::make_unique<SampleTracker>();
        QVERIFY(m_tracker->ok());
        m_seat = std::make_unique<PrejoinPreview>();
        QVERIFY_STEP(
            m_seat->start(nullptr, [](SettingsStore &) { StVideo::shared().chooseFilter(QStringLiteral("none")); }));
        QVERIFY_STEP(m_seat->openPrejoin());
        // The sample face is on the preview: skin in the middle of its box.
        QVERIFY2(TestEnv::waitFor([&] { return skinAt(*m_seat, m_tracker->box().center()); }, 20000),
                 "no sample face on the preview");
        // The first pictures are converted before the preview knows the size it is drawn at: the
        // picture without a sticker is the preview's once it holds still.
        QImage last = aboveTheFace(*m_seat, m_tracker->box());
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         QTest::qWait(300);
                         const QImage now = aboveTheFace(*m_seat, m_tracker->box());
                         const bool still = changeOf(now, last, 0).changed == 0;
                         last = now;
                         return still;
                     },
                     20000),
                 "the preview does not hold still");
        m_plain = last;
    }

    void cleanupTestCase()
    {
        StVideo::shared().chooseFilter(QStringLiteral("none"));
        m_seat.reset();
        m_tracker.reset();
    }

    void stickerAboveTheFace_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("colour"); // 0: any change counts (the prop's drawing may change)
        QTest::newRow("dog") << QStringLiteral("animal:dog") << 0x9E6B44u;
        QTest::newRow("fox") << QStringLiteral("animal:fox") << 0xEE7D32u;
        QTest::newRow("crown") << QStringLiteral("prop:crown") << 0u;
    }
    void stickerAboveTheFace()
    {
        QFETCH(QString, key);
        QFETCH(uint, colour);
        // The choice goes through the setting the effects page writes, with an id the catalogue holds.
        const auto [kind, id] = [&key] {
            const qsizetype colon = key.indexOf(QLatin1Char(':'));
            return std::pair{key.left(colon), key.mid(colon + 1)};
        }();
        QVERIFY(tdx_fx_find(kind == QLatin1String("prop") ? 1 : 2, id.toUtf8().constData()) >= 0);
        // From a preview without any sticker, so that a change is the new one's.
        StVideo::shared().chooseFilter(QStringLiteral("none"));
        MtVideoFx::shared().sync(true);
        QVERIFY2(TestEnv::waitFor(
                     [&] { return changeOf(aboveTheFace(*m_seat, m_tracker->box()), m_plain, 0).changed < 20; }, 20000),
                 qPrintable(describe(changeOf(aboveTheFace(*m_seat, m_tracker->box()), m_plain, 0))));
        StVideo::shared().chooseFilter(key);
        // As the settings page's own preview does while it is open.
        MtVideoFx::shared().sync(true);
        const auto shows = [&] {
            const Change c = changeOf(aboveTheFace(*m_seat, m_tracker->box()), m_plain, QRgb(colour));
            return c.changed > c.total / 30 && (colour == 0 || c.near > c.changed / 8);
        };
        QVERIFY2(TestEnv::waitFor(shows, 20000),
                 qPrintable(describe(changeOf(aboveTheFace(*m_seat, m_tracker->box()), m_plain, QRgb(colour)))));
        for (const bool dark : {false, true}) {
            QVERIFY_STEP(m_seat->followTheme(dark));
            QVERIFY(TestEnv::waitFor(shows, 10000));
            QVERIFY(QmlWarnings::grabIfAsked(
                m_seat->window,
                QStringLiteral("sticker-%1-%2")
                    .arg(QString(QTest::currentDataTag()), dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        }
    }

private:
    std::unique_ptr<SampleTracker> m_tracker;
    std::unique_ptr<PrejoinPreview> m_seat;
    QImage m_plain;
};

int main(int argc, char *argv[])
{
    // Generated cameras and tones instead of the machine's devices; the camera shows the sample face.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_CAMERA", "face");
    return runOnXvfb<TestAppStickers>(argc, argv);
}

#include "tst_app_stickers.moc"
