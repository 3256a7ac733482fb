// Built-in backgrounds in the app: chosen through the settings the effects page writes, the
// pre-join preview shows the drawn picture outside the person (light and dark), and the person
// keeps the camera. A test person mask stands in for the segmentation.
#include "FrameProbes.h"
#include "PrejoinPreview.h"
#include "SettingsStore.h"
#include "XvfbMain.h"

#include "FxLib.h"
#include "FxSelfTest.h"
#include "QmlWarnings.h"
#include "StVideo.h"

#include <QTest>

#include <vector>

namespace {

// Mean colour of the same block of the library's own picture, as drawn and mirrored.
QColor drawn(int index, const QRectF &part, bool mirrored)
{
    constexpr int w = 1280, h = 720;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    if (tdx_fx_thumb(7, index, 0, w, h, px.data()) != 1)
        return {};
    const QRectF r = mirrored ? QRectF(1 - part.right(), part.y(), part.width(), part.height()) : part;
    long sr = 0, sg = 0, sb = 0, n = 0;
    for (int y = int(r.top() * h); y < int(r.bottom() * h); ++y)
        for (int x = int(r.left() * w); x < int(r.right() * w); ++x, ++n) {
            const uint8_t *p = px.data() + (size_t(y) * w + size_t(x)) * 4;
            sb += p[0];
            sg += p[1];
            sr += p[2];
        }
    n = std::max(1L, n);
    return QColor(int(sr / n), int(sg / n), int(sb / n));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestAppLooks : public QObject
{
    Q_OBJECT

private slots:
    void builtinBackgroundInThePreview()
    {
        BoxPerson person;
        PrejoinPreview seat;
        QVERIFY_STEP(seat.start(&person));
        QVERIFY_STEP(seat.openPrejoin());
        SettingsStore &settings = SettingsStore::shared();
        const auto shown = [&](const QRectF &part) {
            return seat.shown(part).mean;
        };
        const QRectF outside(0.04, 0.42, 0.14, 0.24), inside(0.42, 0.5, 0.16, 0.3);
        // The sample face shows in the preview before anything is chosen.
        QVERIFY2(TestEnv::waitFor([&] { return shown(inside).lightness() > 80; }, 20000),
                 qPrintable(shown(inside).name()));
        const QColor camera = shown(inside);

        // Night sky in the light theme, then Studio in the dark one, then the other way round.
        for (const bool dark : {false, true}) {
            QVERIFY_STEP(seat.followTheme(dark));
            for (const int index : dark ? QList<int>{2, 4} : QList<int>{4, 2}) {
                StVideo::shared().chooseBackground(2, QStringLiteral("builtin:%1").arg(index));
                QCOMPARE(settings.stringValue(QStringLiteral("bgImage"), {}), QStringLiteral("builtin:%1").arg(index));
                MtVideoFx::shared().sync(true);
                const QColor plain = drawn(index, outside, false), mirrored = drawn(index, outside, true);
                QVERIFY(plain.isValid());
                QVERIFY2(TestEnv::waitFor(
                             [&] {
                                 const QColor c = shown(outside);
                                 return near(c, plain, 24) || near(c, mirrored, 24);
                             },
                             20000),
                         qPrintable(QStringLiteral("%1, picture %2 or %3")
                                        .arg(shown(outside).name(), plain.name(), mirrored.name())));
                // The person keeps the camera.
                QVERIFY2(near(shown(inside), camera, 30),
                         qPrintable(shown(inside).name() + QStringLiteral(" vs ") + camera.name()));
                QVERIFY(QmlWarnings::grabIfAsked(seat.window,
                                                 QStringLiteral("looks-prejoin-builtin%1-%2")
                                                     .arg(index)
                                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
            }
        }

        // Two quick choices: the picture of the last one shows, and stays.
        const auto showsPicture = [&](int index) {
            const QColor c = shown(outside);
            return near(c, drawn(index, outside, false), 24) || near(c, drawn(index, outside, true), 24);
        };
        QVERIFY(!near(drawn(1, outside, false), drawn(2, outside, false), 48));
        StVideo::shared().chooseBackground(2, QStringLiteral("builtin:1"));
        MtVideoFx::shared().sync(true);
        StVideo::shared().chooseBackground(2, QStringLiteral("builtin:2"));
        MtVideoFx::shared().sync(true);
        QVERIFY2(TestEnv::waitFor([&] { return showsPicture(2); }, 20000), qPrintable(shown(outside).name()));
        QTest::qWait(600); // a span in which no late frame of the first choice may show
        QVERIFY2(showsPicture(2), qPrintable(shown(outside).name()));
    }

    // The app's effects self-test draws every look and every built-in background.
    void selfTestCoversLooksAndBackgrounds()
    {
        const QStringList lines = FxSelfTest::run(FxSelfTest::NoEngines(), SettingsStore::shared()).split(QLatin1Char('\n'));
        const struct
        {
            const char *word;
            int count;
        } parts[] = {{"eyebrows ", 6}, {"moustache ", 6}, {"lip color ", 8}, {"background builtin:", 5}};
        for (const auto &p : parts) {
            int ok = 0, seen = 0;
            for (const QString &l : lines)
                if (l.startsWith(QLatin1String(p.word))) {
                    ++seen;
                    ok += l.mid(40).startsWith(QLatin1String("ok")) ? 1 : 0;
                }
            QVERIFY2(seen == p.count && ok == p.count,
                     qPrintable(QStringLiteral("%1: %2 of %3 ok\n").arg(QLatin1String(p.word)).arg(ok).arg(seen) +
                                lines.join(QLatin1Char('\n'))));
        }
    }
};

int main(int argc, char *argv[])
{
    // Generated media; the camera shows the still sample face.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_CAMERA", "face");
    return runOnXvfb<TestAppLooks>(argc, argv);
}

#include "tst_app_looks.moc"
