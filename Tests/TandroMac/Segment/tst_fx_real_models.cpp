// The shipped models on a real photograph of a person: the camera processor's blur keeps the
// face the detector finds and blurs the room, the person mask covers the face and not the top
// corners, a chosen picture replaces the room, and the face mesh's eyes and mouth fall where the
// detector puts them.
#include "FaceDetect.h"
#include "FaceTracker.h"
#include "FxEngine.h"
#include "FxOnnx.h"
#include "FxOnnxSeg.h"
#include "MtVideoFx.h"
#include "SettingsStore.h"
#include "OnnxSeg.h"
#include "PictureConvert.h"
#include "VideoSettings.h"
#include "TestEnv.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace tandro::room;

namespace {

const QString kPhoto = QStringLiteral(TANDRO_PHOTO);

struct Box
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
    int area() const { return (x1 - x0) * (y1 - y0); }
};

QString text(const Box &b)
{
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(b.x0).arg(b.y0).arg(b.x1).arg(b.y1);
}

// Mean absolute difference of the colour channels inside the box, in 0..255.
double meanChange(const QImage &a, const VideoFrame &b, const Box &box)
{
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        const uint8_t *pa = a.constScanLine(y);
        const uint8_t *pb = b.buffer->plane(0) + size_t(y) * size_t(b.buffer->stride(0));
        for (int x = box.x0; x < box.x1; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(pa[4 * x + c]) - int(pb[4 * x + c]));
    }
    return sum / (3.0 * box.area());
}

double maskShare(const std::vector<uint8_t> &matte, int width, const Box &box)
{
    int in = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            in += matte[size_t(y) * size_t(width) + size_t(x)] >= 128 ? 1 : 0;
    return double(in) / box.area();
}

VideoFrame frameOf(const QImage &bgra)
{
    auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Bgra, bgra.width(), bgra.height());
    for (int y = 0; y < bgra.height(); ++y)
        std::memcpy(buffer->mutablePlane(0) + size_t(y) * size_t(buffer->stride(0)), bgra.constScanLine(y),
                    size_t(bgra.width()) * 4);
    VideoFrame f;
    f.buffer = buffer;
    f.timestampNs = 1;
    return f;
}

void settings(std::initializer_list<std::pair<const char *, QJsonValue>> values)
{
    // Touch-up and low light change the face too; only the background effect is measured.
    setVideoSettings({"bgMode", "bgImage"}, values);
}

} // namespace

class TestFxRealModels : public QObject
{
    Q_OBJECT

    QImage m_photo; // BGRA bytes (ARGB32 on a little-endian machine)
    std::vector<uint8_t> m_nv12;
    tandro::face::Detection m_face;
    Box m_faceBox, m_topLeft, m_topRight;

    VideoFrame processed(MtVideoFx &fx, int frames)
    {
        const VideoFrame in = frameOf(m_photo);
        std::optional<VideoFrame> out;
        for (int i = 0; i < frames; ++i) {
            out = fx.process(in);
            fx.waitForMaskIdle();
        }
        return out ? *out : VideoFrame{};
    }

private slots:
    void initTestCase()
    {
        qputenv("TANDRO_MODELS_DIR", TANDRO_APP_MODELS);
        // The models' trial runs decide nothing here: a loaded machine must not turn them down.
        FxOnnx::setTrialTimeForTests(1.0);
        FxOnnx::loadNow();
        QVERIFY2(FxOnnx::segState() == FxOnnx::On, qPrintable(FxOnnx::segWhy()));
        QVERIFY2(FxOnnx::faceState() == FxOnnx::On, qPrintable(FxOnnx::faceWhy()));
        QVERIFY(FxOnnx::has(FxOnnx::FaceDetector));

        QImage photo(kPhoto);
        QVERIFY2(!photo.isNull(), qPrintable(kPhoto));
        m_photo = photo.convertToFormat(QImage::Format_ARGB32);
        const int w = m_photo.width(), h = m_photo.height();
        QVERIFY(w % 2 == 0 && h % 2 == 0);
        m_nv12.resize(size_t(w) * size_t(h) * 3 / 2);
        tdx_fx_bgra_to_nv12(m_photo.constBits(), int(m_photo.bytesPerLine()), w, h, m_nv12.data());

        tandro::face::Detector detector;
        QVERIFY(detector.fill(m_nv12.data(), w, m_nv12.data() + size_t(w) * size_t(h), w, w, h));
        const auto face = detector.detect(nullptr);
        QVERIFY(face);
        m_face = *face;
        m_faceBox = {std::max(0, int(face->cx - face->w / 2)), std::max(0, int(face->cy - face->h / 2)),
                     std::min(w, int(face->cx + face->w / 2)), std::min(h, int(face->cy + face->h / 2))};
        QVERIFY2(m_faceBox.area() > w * h / 50, qPrintable(text(m_faceBox)));
        const int side = w / 8;
        m_topLeft = {0, 0, side, side};
        m_topRight = {w - side, 0, w, side};
    }

    void maskCoversThePerson()
    {
        settings({{"bgMode", 1}});
        tdx_fx_oseg_reset();
        const int w = m_photo.width(), h = m_photo.height();
        std::optional<MtPersonMask> mask;
        for (int i = 0; i < 3; ++i)
            if (auto m = FxOnnxSeg::shared().runFor(m_photo.constBits(), w, h, int(m_photo.bytesPerLine()),
                                                    MtMaskWant{});
                m && !m->bytes.empty())
                mask = std::move(m);
        QVERIFY(mask);
        QCOMPARE(mask->width, w);
        QCOMPARE(mask->height, h);
        const double face = maskShare(mask->bytes, w, m_faceBox);
        const double left = maskShare(mask->bytes, w, m_topLeft), right = maskShare(mask->bytes, w, m_topRight);
        QVERIFY2(face >= 0.9, qPrintable(QString::number(face)));
        QVERIFY2(left <= 0.1 && right <= 0.1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    }

    // Two people side by side in one picture, a parent beside a child or two students at one
    // laptop: the mask keeps both.
    void maskKeepsTwoPeople()
    {
        settings({{"bgMode", 1}});
        tdx_fx_oseg_reset();
        const int w = m_photo.width(), h = m_photo.height();
        QImage pair(2 * w, h, QImage::Format_ARGB32);
        {
            QPainter p(&pair);
            p.drawImage(0, 0, m_photo);
            p.drawImage(w, 0, m_photo.mirrored(true, false));
        }
        std::optional<MtPersonMask> mask;
        for (int i = 0; i < 3; ++i)
            if (auto m = FxOnnxSeg::shared().runFor(pair.constBits(), 2 * w, h, int(pair.bytesPerLine()), MtMaskWant{});
                m && !m->bytes.empty())
                mask = std::move(m);
        QVERIFY(mask);
        QCOMPARE(mask->width, 2 * w);
        const Box left = m_faceBox;
        const Box right{2 * w - m_faceBox.x1, m_faceBox.y0, 2 * w - m_faceBox.x0, m_faceBox.y1};
        const double a = maskShare(mask->bytes, 2 * w, left), b = maskShare(mask->bytes, 2 * w, right);
        QVERIFY2(a >= 0.9 && b >= 0.9, qPrintable(QStringLiteral("left face %1, right face %2").arg(a).arg(b)));

        // And the blur the camera sends keeps both faces, the second one stepping in beside the
        // first.
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.setMaskSource(&FxOnnxSeg::shared());
        fx.sync(true);
        tdx_fx_oseg_reset();
        QImage alone = pair.copy();
        {
            QPainter p(&alone);
            p.fillRect(w, 0, w, h, QColor(128, 128, 128));
        }
        const VideoFrame first = frameOf(alone);
        for (int i = 0; i < 10; ++i) {
            fx.process(first);
            fx.waitForMaskIdle();
        }
        const VideoFrame in = frameOf(pair);
        std::optional<VideoFrame> out;
        for (int i = 0; i < 10; ++i) {
            out = fx.process(in);
            fx.waitForMaskIdle();
        }
        QVERIFY(out && !out->isNull());
        const double ca = meanChange(pair, *out, left), cb = meanChange(pair, *out, right);
        QVERIFY2(ca <= 3.0 && cb <= 3.0, qPrintable(QStringLiteral("left face %1, right face %2").arg(ca).arg(cb)));
        fx.setMaskSource(nullptr);
    }

    // Blur on: the face stays as the camera took it, the room behind is blurred.
    void blurKeepsTheFace()
    {
        settings({{"bgMode", 1}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.setMaskSource(&FxOnnxSeg::shared());
        fx.sync(true);
        tdx_fx_oseg_reset();
        const VideoFrame out = processed(fx, 4);
        QVERIFY(!out.isNull());
        const double face = meanChange(m_photo, out, m_faceBox);
        const double left = meanChange(m_photo, out, m_topLeft), right = meanChange(m_photo, out, m_topRight);
        QVERIFY2(face <= 3.0, qPrintable(QStringLiteral("face %1 in %2").arg(face).arg(text(m_faceBox))));
        QVERIFY2(left >= 10.0 && right >= 10.0, qPrintable(QStringLiteral("corners %1 %2").arg(left).arg(right)));
        fx.setMaskSource(nullptr);
    }

    // A chosen picture replaces the room and leaves the face.
    void pictureReplacesTheRoom()
    {
        QTemporaryDir dir;
        QImage green(320, 180, QImage::Format_RGB32);
        green.fill(qRgb(0, 200, 0));
        const QString path = dir.filePath(QStringLiteral("green.png"));
        QVERIFY(green.save(path));
        settings({{"bgMode", 2}, {"bgImage", path}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.setMaskSource(&FxOnnxSeg::shared());
        fx.sync(true);
        QVERIFY(TestEnv::waitFor([&] { return FxEngine::shared().pictureKey() == path; }));
        tdx_fx_oseg_reset();
        const VideoFrame out = processed(fx, 4);
        QVERIFY(!out.isNull());
        for (const Box &corner : {m_topLeft, m_topRight}) {
            const uint8_t *p = out.buffer->plane(0) + size_t(corner.y0 + corner.y1) / 2 * size_t(out.buffer->stride(0)) +
                               size_t(corner.x0 + corner.x1) / 2 * 4;
            QVERIFY2(p[1] > 170 && p[0] < 40 && p[2] < 40,
                     qPrintable(QStringLiteral("%1 %2 %3 at %4").arg(p[2]).arg(p[1]).arg(p[0]).arg(text(corner))));
        }
        // The face itself; its outline against the new picture is the matte's soft edge.
        const int dx = (m_faceBox.x1 - m_faceBox.x0) / 5, dy = (m_faceBox.y1 - m_faceBox.y0) / 5;
        const Box inner{m_faceBox.x0 + dx, m_faceBox.y0 + dy, m_faceBox.x1 - dx, m_faceBox.y1 - dy};
        const double face = meanChange(m_photo, out, inner);
        QVERIFY2(face <= 3.0, qPrintable(QStringLiteral("%1 in %2").arg(face).arg(text(inner))));
        fx.setMaskSource(nullptr);
        settings({});
        fx.sync(true);
    }

    // The tracked mesh puts the eyes and the mouth in the detector's eye and mouth boxes.
    void meshFollowsTheFace()
    {
        const int w = m_photo.width(), h = m_photo.height();
        tdx_fx_oface_reset();
        int found = -1;
        for (int i = 0; i < 30 && found != 1; ++i) {
            found = tdx_fx_oface_track(m_nv12.data(), w, m_nv12.data() + size_t(w) * size_t(h), w, w, h, 0, 0, 1);
            QVERIFY(found >= 0);
            QTest::qWait(33);
        }
        QCOMPARE(found, 1);
        tandro::fx::Face face;
        QVERIFY(tandro::onnxFaceCurrent(face));
        QVERIFY(face.valid);
        // Boxes about the detector's keypoints, a fraction of its face box: 0 and 1 the eyes, 3 the mouth.
        const auto boxAt = [&](int k, float halfW, float halfH) {
            return Box{int(m_face.kx[k] - halfW * m_face.w), int(m_face.ky[k] - halfH * m_face.h),
                       int(m_face.kx[k] + halfW * m_face.w) + 1, int(m_face.ky[k] + halfH * m_face.h) + 1};
        };
        // The eye on the picture's left is the one of mesh points 33 and 133.
        const bool firstLeft = m_face.kx[0] < m_face.kx[1];
        const Box leftEye = boxAt(firstLeft ? 0 : 1, 0.15f, 0.1f), rightEye = boxAt(firstLeft ? 1 : 0, 0.15f, 0.1f);
        const Box mouth = boxAt(3, 0.25f, 0.12f);
        const struct
        {
            Box box;
            std::vector<int> points;
            const char *name;
        } parts[] = {{leftEye, {33, 133, 159, 145}, "eye on the left"},
                     {rightEye, {263, 362, 386, 374}, "eye on the right"},
                     {mouth, {0, 13, 14, 17}, "mouth"}};
        for (const auto &part : parts)
            for (int k : part.points) {
                const bool inside = face.x[k] >= part.box.x0 && face.x[k] < part.box.x1 && face.y[k] >= part.box.y0 &&
                                    face.y[k] < part.box.y1;
                QVERIFY2(inside, qPrintable(QStringLiteral("%1: point %2 at (%3, %4) outside %5")
                                                .arg(QLatin1String(part.name))
                                                .arg(k)
                                                .arg(face.x[k])
                                                .arg(face.y[k])
                                                .arg(text(part.box))));
            }
    }
};

TANDRO_TEST_MAIN(TestFxRealModels)
#include "tst_fx_real_models.moc"
