// The effects library's catalogue, thumbnails, log queue, tier rule and its effects pipeline.
#include "FxArt.h"
#include "FxEffect.h"
#include "FxLib.h"
#include "SampleFace.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace fx = tandro::fx;

// Qt Test carries row values in a QVariant, so FxSettings has to be known to the meta-type system
// before stillEffectsInOrder_data() can use it as a column. The macro belongs at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(fx::FxSettings)

namespace {

// The sample face at a size, with the landmarks it was drawn from.
struct SampleScene
{
    // NV12: w * h luma bytes, then half as many of interleaved chroma. At 640 by 360 that is
    // 230400 + 115200 = 345600 bytes.
    std::vector<uint8_t> nv12;
    std::vector<float> points = std::vector<float>(256);
    std::vector<int32_t> counts = std::vector<int32_t>(10);
    // Stays false if either the picture or the landmarks could not be made; the tests check it
    // before they draw.
    bool ok = false;

    // The size is worked out in int before the cast, so w * h * 3 has to stay within int. The
    // buffer exists before the body runs, because the body hands out its pointer.
    SampleScene(int w, int h)
        : nv12(size_t(w * h * 3 / 2))
    {
        // The picture call must answer exactly 1, while the landmark call may answer any positive
        // number. If the picture fails, the landmarks are not asked for and keep their zeros.
        ok = tdx_fx_sample_face(nv12.data(), w, h) == 1 &&
             tdx_fx_sample_landmarks(w, h, points.data(), counts.data()) > 0;
    }
    // The tuple holds references, not copies: names bound to it point into this object, which
    // therefore has to outlive them. The tests copy the picture with "auto pic = scene" before
    // they draw on it.
    auto parts() const { return std::tie(nv12, points, counts); }
};

} // namespace

// Qt Test runs the slots in the order they are declared. That matters here because the log queue,
// the last tier decision and the face state belong to the library and outlast a test: what one
// slot leaves behind, a later one can see. Each test that depends on such state either clears it
// first or is placed ahead of the slots that change it.
class TestFxLibrary : public QObject
{
    Q_OBJECT

private slots:
    void catalogue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("needsFace");
        QTest::newRow("first frame") << 0 << 0 << "colorbars"
                                     << "Colour bars" << 0;
        QTest::newRow("last frame") << 0 << 9 << "neon"
                                    << "Neon glow" << 0;
        QTest::newRow("lights need no face") << 1 << 1 << "lights"
                                             << "String lights" << 0;
        QTest::newRow("shades need a face") << 1 << 2 << "pixel-shades"
                                            << "Pixel sunglasses" << 1;
        QTest::newRow("koala") << 2 << 10 << "koala"
                               << "Koala" << 1;
        QTest::newRow("last avatar") << 3 << 23 << "unicorn-hoodie"
                                     << "Unicorn Hoodie" << 1;
        QTest::newRow("bushy brows") << 4 << 5 << "bushy"
                                     << "Bushy" << 1;
        QTest::newRow("beard") << 5 << 4 << "beard"
                               << "Full beard" << 1;
        QTest::newRow("lip") << 6 << 0 << "lip"
                             << "Lip colour" << 1;
        QTest::newRow("night sky") << 7 << 4 << "builtin:4"
                                   << "Night sky" << 0;
        // Kind 1 holds 12 entries, 0 to 11, so 12 is the first index past its end. Out-of-range
        // rows expect empty text and 0.
        QTest::newRow("past the props") << 1 << 12 << ""
                                        << "" << 0;
        QTest::newRow("negative index") << 0 << -1 << ""
                                        << "" << 0;
        QTest::newRow("kind 8") << 8 << 0 << ""
                                << "" << 0;
    }
    void catalogue()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(int, needsFace);
        // A null pointer would turn into a null QString, which compares equal to an empty one.
        // Without this check the out-of-range rows would pass on null as well.
        QVERIFY(tdx_fx_id(kind, index) != nullptr);
        QCOMPARE(QString::fromUtf8(tdx_fx_id(kind, index)), id);
        QCOMPARE(QString::fromUtf8(tdx_fx_name(kind, index)), name);
        QCOMPARE(tdx_fx_needs_face(kind, index), needsFace);
        // Looking the id up must lead back to the same index. Rows without an entry are left out,
        // as an empty id is expected to find nothing.
        if (!id.isEmpty())
            QCOMPARE(tdx_fx_find(kind, id.toUtf8().constData()), index);
    }

    void countsAndFind()
    {
        // Entry k is the count of kind k: kind 3 has 24 entries, which makes 23 the last avatar in
        // the rows above. A kind added or grown in the library needs this list changed too.
        const int counts[] = {10, 12, 11, 24, 6, 6, 1, 5};
        for (int k = 0; k < 8; ++k)
            QCOMPARE(tdx_fx_count(k), counts[k]);
        QCOMPARE(tdx_fx_count(-1), 0);
        QCOMPARE(tdx_fx_count(8), 0);
        QCOMPARE(tdx_fx_find(7, "builtin:2"), 2);
        // The id has to match exactly. Whatever finds nothing gives -1, including an empty or null
        // id and a kind out of range, so the answer has to be tested before it is used as an
        // index.
        QCOMPARE(tdx_fx_find(2, "Dog"), -1);
        QCOMPARE(tdx_fx_find(1, ""), -1);
        QCOMPARE(tdx_fx_find(1, nullptr), -1);
        QCOMPARE(tdx_fx_find(-1, "dog"), -1);
        // Index 24 is one past the 24 avatars. It and -1 get the fallback colour, while avatar 0
        // must differ from it, so a lookup that gave the fallback to everyone would fail.
        QCOMPARE(tdx_fx_avatar_background(24), 0x1A1A1Au);
        QCOMPARE(tdx_fx_avatar_background(-1), 0x1A1A1Au);
        QVERIFY(tdx_fx_avatar_background(0) != 0x1A1A1Au);
    }

    void thumbs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("result");
        QTest::newRow("frame") << 0 << 3 << 64 << 64 << 1;
        QTest::newRow("avatar") << 3 << 0 << 96 << 96 << 1;
        QTest::newRow("background") << 7 << 1 << 128 << 72 << 1;
        QTest::newRow("too wide") << 0 << 0 << 4097 << 64 << 0;
        QTest::newRow("no height") << 0 << 0 << 64 << 0 << 0;
        QTest::newRow("past the frames") << 0 << 10 << 64 << 64 << 0;
        QTest::newRow("brow past the table") << 4 << 6 << 64 << 64 << 0;
        QTest::newRow("no such kind") << 9 << 0 << 64 << 64 << 0;
    }
    void thumbs()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, result);
        // Four bytes a pixel. The lower bound of 1 keeps the buffer from being empty in the row
        // without height: 64 * 1 * 4 = 256 bytes that the refused call must leave alone.
        const size_t n = size_t(std::max(width, 1)) * size_t(std::max(height, 1)) * 4;
        // The fill value makes a write visible: after a refusal each byte must still be 0xAB.
        std::vector<uint8_t> out(n, 0xAB);
        QCOMPARE(tdx_fx_thumb(kind, index, 0x2B1D14, width, height, out.data()), result);
        if (result == 0) {
            QVERIFY(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xAB; }));
            return;
        }
        // The background pictures fill the whole picture; the others have clear corners.
        const bool corners = kind != 7;
        // Byte offset of the bottom right pixel. For 128 by 72 it is (72 * 128 - 1) * 4 = 36860,
        // and its alpha lies 3 bytes further on.
        const size_t last = (size_t(height) * size_t(width) - 1) * 4;
        // Looks at the top left, top right and bottom right corners. Alpha must be exactly 0 for
        // the thumbnails with clear corners and merely non-zero for the background pictures.
        for (size_t at : {size_t(0), size_t(width - 1) * 4, last})
            QCOMPARE(out[at + 3] == 0, corners);
        QCOMPARE(out[(size_t(height / 2) * size_t(width) + size_t(width / 2)) * 4 + 3], uint8_t(255));
    }

    void lipThumbIgnoresTheIndex()
    {
        std::vector<uint8_t> a(64 * 64 * 4), b(64 * 64 * 4);
        QCOMPARE(tdx_fx_thumb(6, 0, 0xB0303C, 64, 64, a.data()), 1);
        // Kind 6 has a single entry, yet index 17 must be accepted and give the same picture as
        // index 0.
        QCOMPARE(tdx_fx_thumb(6, 17, 0xB0303C, 64, 64, b.data()), 1);
        QCOMPARE(a, b);
    }

    void thumbOfOnePixelSprite()
    {
        tandro::fx::Sprite dot;
        dot.width = dot.height = 1;
        dot.pixels = {0xFFFFFFFFu};
        std::vector<uint8_t> out;
        tandro::fx::canvas::ToThumb(dot, 64, 64, 0x000000, out);
        QCOMPARE(out.size(), size_t(64 * 64 * 4));
        // Scaled by 49.92 about the centre (sampled bilinearly against clear surroundings):
        // near white in the middle, the background near the edge.
        QVERIFY(out[(32 * 64 + 32) * 4] > 240);
        // Column 4 lies about 27.5 pixels from the centre, or 0.55 of the scaled pixel, and column
        // 20 about 11.5, or 0.23. Bilinear weights of roughly 0.45 and 0.77 over a black
        // background make the first the darker one.
        QVERIFY(out[(32 * 64 + 4) * 4] < out[(32 * 64 + 20) * 4]);
        QCOMPARE(out[(32 * 64 + 4) * 4 + 3], uint8_t(255));
        QCOMPARE(out[3], uint8_t(0));
    }

    void logQueueKeepsSixtyFour()
    {
        char buf[512];
        // Empties what earlier tests or set-up may have logged. The queue is shared, and a single
        // line left in it would shift the numbers checked below.
        while (tdx_fx_log_pop(buf, sizeof buf)) {
        }
        for (int i = 0; i < 65; ++i)
            tandro::sk::Log((L"line " + std::to_wstring(i)).c_str());
        for (int i = 0; i < 64; ++i) {
            QCOMPARE(tdx_fx_log_pop(buf, sizeof buf), 1);
            QCOMPARE(QString::fromUtf8(buf), QStringLiteral("line %1").arg(i));
        }
        QCOMPARE(tdx_fx_log_pop(buf, sizeof buf), 0);

        tandro::sk::Log(L"h\u00e9llo");
        // A buffer of one byte has room for the terminator alone. The call answers 0 and the line
        // stays queued, which is why the next call still gets it.
        QCOMPARE(tdx_fx_log_pop(buf, 1), 0);
        // Four bytes hold three of text and the terminator: "h" takes one and the accented letter
        // two in UTF-8. The rest of the line is dropped rather than kept for the next call, which
        // finds the queue empty.
        QCOMPARE(tdx_fx_log_pop(buf, 4), 1);
        QCOMPARE(std::strlen(buf), size_t(3));
        QCOMPARE(QByteArray(buf), QByteArray("h\xc3\xa9"));
        QCOMPARE(tdx_fx_log_pop(buf, sizeof buf), 0);
    }

    // Has to stay ahead of tier(): after that test the library answers from the last row decided,
    // and the state before any decision can no longer be seen.
    void tierBeforeDeciding()
    {
        // The first test of this class to touch the tier.
        QCOMPARE(tdx_fx_tier_is_low(), 0);
        QCOMPARE(tdx_fx_tier_source(), 0);
    }

    // Tiers are 0 for low, 1 for mid and 2 for high. The source is 0 when the machine's figures
    // decided, 1 for the environment value and 2 for the setting.
    void tier_data()
    {
        QTest::addColumn<int>("logical");
        QTest::addColumn<int>("physical");
        QTest::addColumn<int>("gpu");
        QTest::addColumn<qulonglong>("ram");
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("tier");
        QTest::addColumn<int>("source");
        // A default QByteArray is null, not just empty; tier() passes it on as a null pointer,
        // meaning that no value was given.
        const QByteArray none;
        QTest::newRow("big machine") << 10 << 10 << 1 << 16384ull << none << none << 2 << 0;
        QTest::newRow("eight cores, little memory") << 8 << 8 << 1 << 4096ull << none << none << 1 << 0;
        QTest::newRow("eight cores, no gpu") << 8 << 8 << 0 << 16384ull << none << none << 1 << 0;
        // This row and the next pin the memory limit for four cores: 4608 still gives the low tier
        // and 4609 the mid tier.
        QTest::newRow("four cores at 4608") << 4 << 4 << 1 << 4608ull << none << none << 0 << 0;
        QTest::newRow("four cores at 4609") << 4 << 4 << 1 << 4609ull << none << none << 1 << 0;
        // Two physical cores give the low tier even with four logical ones and plenty of memory.
        QTest::newRow("two physical") << 4 << 2 << 1 << 65536ull << none << none << 0 << 0;
        // Memory of 0 means unknown and is not taken for too little: four cores then get the mid
        // tier, not the low one.
        QTest::newRow("memory unknown") << 4 << 4 << 1 << 0ull << none << none << 1 << 0;
        QTest::newRow("no count") << 0 << 0 << 0 << 0ull << none << none << 2 << 0;
        // With a physical count of 0 the logical count decides: two give the low tier here, and
        // six the mid tier in the next row.
        QTest::newRow("two logical") << 2 << 0 << 1 << 8192ull << none << none << 0 << 0;
        QTest::newRow("six logical") << 6 << 0 << 0 << 1024ull << none << none << 1 << 0;
        QTest::newRow("env HIGH with blanks") << 2 << 2 << 0 << 0ull << QByteArray(" HIGH\n") << none << 2 << 1;
        QTest::newRow("env auto, setting decides")
            << 10 << 10 << 1 << 16384ull << QByteArray("auto") << QByteArray("low") << 0 << 2;
        QTest::newRow("setting Mid") << 10 << 10 << 1 << 16384ull << none << QByteArray("Mid") << 1 << 2;
        // A word that names no tier is passed over, so the machine decides and the source goes
        // back to 0.
        QTest::newRow("setting medium ignored") << 10 << 10 << 1 << 16384ull << none << QByteArray("medium") << 2 << 0;
        QTest::newRow("env wins over setting")
            << 10 << 10 << 1 << 16384ull << QByteArray("low") << QByteArray("mid") << 0 << 1;
        QTest::newRow("vertical tab is no blank") << 10 << 10 << 1 << 16384ull << QByteArray("\vlow") << none << 2 << 0;
    }
    void tier()
    {
        QFETCH(int, logical);
        QFETCH(int, physical);
        QFETCH(int, gpu);
        QFETCH(qulonglong, ram);
        QFETCH(QByteArray, env);
        QFETCH(QByteArray, setting);
        QFETCH(int, tier);
        QFETCH(int, source);
        QCOMPARE(tdx_fx_tier_decide(logical, physical, 1, gpu, ram, env.isNull() ? nullptr : env.constData(),
                                    setting.isNull() ? nullptr : setting.constData()),
                 tier);
        // Both calls report on the most recent decision, so they have to come after
        // tdx_fx_tier_decide.
        QCOMPARE(tdx_fx_tier_source(), source);
        QCOMPARE(tdx_fx_tier_is_low(), tier == 0 ? 1 : 0);
    }

    // The result and the change to the picture are separate columns because they can differ: the
    // crown rows answer 1 although no pixel changes.
    void processRules_data()
    {
        QTest::addColumn<int>("avatar");
        QTest::addColumn<int>("stickerKind");
        QTest::addColumn<int>("stickerIndex");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("tracking");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing chosen") << -1 << 0 << 0 << -1 << 1 << 0 << false;
        QTest::newRow("frame without tracking") << -1 << -1 << 0 << 2 << 0 << 1 << true;
        QTest::newRow("avatar without tracking") << 3 << -1 << 0 << -1 << 0 << 0 << false;
        QTest::newRow("string lights without tracking") << -1 << 1 << 1 << -1 << 0 << 1 << true;
        QTest::newRow("crown without tracking") << -1 << 1 << 9 << -1 << 0 << 1 << false;
        QTest::newRow("crown with no face seen") << -1 << 1 << 9 << -1 << 1 << 1 << false;
        QTest::newRow("avatar idle without a face") << 0 << -1 << 0 << -1 << 1 << 1 << true;
    }
    void processRules()
    {
        QFETCH(int, avatar);
        QFETCH(int, stickerKind);
        QFETCH(int, stickerIndex);
        QFETCH(int, frame);
        QFETCH(int, tracking);
        QFETCH(int, result);
        QFETCH(bool, changed);
        // The face state outlasts a call, so each row starts from a reset one and does not depend
        // on the row before it.
        tdx_fx_face_reset();
        const int w = 128, h = 96;
        std::vector<uint8_t> pic(size_t(w * h * 3 / 2), 100), before = pic;
        if (stickerKind == 1) {
            // Prop art is drawn once, off the camera's thread: the still render waits for it, the live path does not.
            auto warm = pic;
            fx::renderStill({.stickerKind = 1, .stickerIndex = stickerIndex}, 0, nullptr, nullptr, {warm.data(), w, h});
        }
        const fx::FxSettings chosen{
            .avatar = avatar, .stickerKind = stickerKind, .stickerIndex = stickerIndex, .frame = frame};
        QCOMPARE(fx::process(chosen, tracking != 0, {pic.data(), w, h}), result);
        QCOMPARE(pic != before, changed);
    }

    void processRefusesOddFrames_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("63 wide") << 63 << 64;
        QTest::newRow("65 wide") << 65 << 64;
        QTest::newRow("62 high") << 64 << 62;
    }
    void processRefusesOddFrames()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        // Two bytes a pixel is more than NV12 needs, 8320 against 6240 at 65 by 64, so the buffer
        // is ample however an odd size is rounded.
        std::vector<uint8_t> pic(size_t(width * height * 2), 100), before = pic;
        QCOMPARE(fx::process({.frame = 0}, true, {pic.data(), width, height}), 0);
        QCOMPARE(fx::renderStill({.frame = 0}, 0, nullptr, nullptr, {pic.data(), width, height}), 0);
        QCOMPARE(pic, before);
    }

    void staticRenderOnTheSampleFace()
    {
        const int w = 640, h = 360;
        const SampleScene sample(w, h);
        QVERIFY(sample.ok);
        const auto &[scene, pts, counts] = sample.parts();
        const int n = int(scene.size());

        // A moustache needs the face: drawn with the landmarks, not without.
        auto pic = scene;
        const fx::FxSettings moustache{.moustache = {2, 0x2B1D14}, .lip = {.alpha = 0.55f}};
        QCOMPARE(fx::renderStill(moustache, 1000, pts.data(), counts.data(), {pic.data(), w, h}), 1);
        // Counts the bytes that differ by more than 2, so small rounding differences do not pass
        // for a drawn moustache.
        QVERIFY(tdx_fx_diff(scene.data(), pic.data(), n, 2) > 200);
        pic = scene;
        // Points without their counts are treated as no face: the answer is 0, and the picture,
        // put back just before, must stay as it is.
        QCOMPARE(fx::renderStill(moustache, 1000, pts.data(), nullptr, {pic.data(), w, h}), 0);
        QCOMPARE(pic, scene);

        // Landmarks the mesh refuses leave the picture alone.
        auto bad = pts;
        // One coordinate that is not a number spoils the whole set. The answer is then -1 rather
        // than 0, and the chosen frame is not drawn either.
        bad[3] = NAN;
        QCOMPARE(
            fx::renderStill({.frame = 3, .lip = {0, 0xB0303C}}, 1000, bad.data(), counts.data(), {pic.data(), w, h}),
            -1);
        QCOMPARE(pic, scene);

        // A face sticker is drawn on the face; the probe sees the frontal sample face.
        QCOMPARE(
            fx::renderStill({.stickerKind = 2, .stickerIndex = 7}, 1000, pts.data(), counts.data(), {pic.data(), w, h}),
            1);
        QVERIFY(tdx_fx_diff(scene.data(), pic.data(), n, 2) > 200);
        float probe[27];
        QCOMPARE(tdx_fx_face_probe(pts.data(), counts.data(), w, h, probe), 1);
        QVERIFY2(std::abs(probe[1]) < 0.1f, qPrintable(QString::number(probe[1])));
        QVERIFY2(std::abs(probe[2]) < 0.1f, qPrintable(QString::number(probe[2])));
        QCOMPARE(probe[3], 0.f);
        QVERIFY(probe[0] > 20.f);
        QCOMPARE(tdx_fx_face_probe(pts.data(), nullptr, w, h, probe), 0);
    }

    // One pass over several effects draws what the effects one after another draw: each in its
    // place in the order, and nothing on the person under an avatar.
    void stillEffectsInOrder_data()
    {
        QTest::addColumn<fx::FxSettings>("together");
        QTest::addColumn<QList<fx::FxSettings>>("inTurn");
        // The second column lists the effects from the bottom up: the prop first, then the frame
        // over it. Turning the list round would describe a different picture.
        QTest::newRow("frame over a prop")
            << fx::FxSettings{.stickerKind = 1, .stickerIndex = 1, .frame = 2}
            << QList<fx::FxSettings>{{.stickerKind = 1, .stickerIndex = 1}, {.frame = 2}};
        QTest::newRow("prop over a look")
            << fx::FxSettings{.stickerKind = 1, .stickerIndex = 8, .moustache = {2, 0x2B1D14}}
            << QList<fx::FxSettings>{{.moustache = {2, 0x2B1D14}}, {.stickerKind = 1, .stickerIndex = 8}};
        QTest::newRow("animal over a look")
            << fx::FxSettings{.stickerKind = 2, .stickerIndex = 1, .moustache = {2, 0x2B1D14}}
            << QList<fx::FxSettings>{{.moustache = {2, 0x2B1D14}}, {.stickerKind = 2, .stickerIndex = 1}};
        QTest::newRow("avatar hides sticker and look, not the frame")
            << fx::FxSettings{.avatar = 0, .stickerKind = 1, .stickerIndex = 1, .frame = 2, .lip = {0, 0xB0303C}}
            << QList<fx::FxSettings>{{.avatar = 0}, {.frame = 2}};
    }
    void stillEffectsInOrder()
    {
        QFETCH(fx::FxSettings, together);
        QFETCH(QList<fx::FxSettings>, inTurn);
        const int w = 320, h = 240;
        const SampleScene sample(w, h);
        QVERIFY(sample.ok);
        const auto &[scene, pts, counts] = sample.parts();
        // The time is the same in each call, so moving art is at the same point in the single pass
        // and in the steps.
        const auto still = [&](const fx::FxSettings &s, std::vector<uint8_t> &pic) {
            return fx::renderStill(s, 1000, pts.data(), counts.data(), {pic.data(), w, h});
        };
        // Sticker art is built on first use and shows over a few frames: build it first.
        auto warm = scene;
        QCOMPARE(still(together, warm), 1);
        auto one = scene;
        QCOMPARE(still(together, one), 1);
        // Each step draws on the result of the step before, which is what makes the order count.
        auto steps = scene;
        for (const fx::FxSettings &s : inTurn)
            QCOMPARE(still(s, steps), 1);
        // Without this, a library that drew nothing at all would pass, as both pictures would
        // equal the scene.
        QVERIFY(one != scene);
        QCOMPARE(tdx_fx_diff(one.data(), steps.data(), int32_t(one.size()), 0), 0);
    }

    void diff()
    {
        // Against a, b differs by 2 in its first byte, and c by 3, 3 and 200.
        const uint8_t a[] = {10, 10, 200}, b[] = {12, 10, 200}, c[] = {13, 7, 0};
        QCOMPARE(tdx_fx_diff(a, a, 3, 2), 0);
        // A difference equal to the tolerance does not count: 2 passes at tolerance 2 and is
        // counted at tolerance 1.
        QCOMPARE(tdx_fx_diff(a, b, 3, 2), 0);
        QCOMPARE(tdx_fx_diff(a, b, 3, 1), 1);
        QCOMPARE(tdx_fx_diff(a, c, 3, 2), 3);
        // The length cuts off the third byte, and the remaining differences of 3 equal the
        // tolerance, which leaves 0.
        QCOMPARE(tdx_fx_diff(a, c, 2, 3), 0);
        // A missing buffer and a length of 0 both give 0, the same answer as for equal pictures,
        // so a 0 alone does not prove that anything was compared.
        QCOMPARE(tdx_fx_diff(a, nullptr, 3, 2), 0);
        QCOMPARE(tdx_fx_diff(a, b, 0, 0), 0);
    }
};

QTEST_GUILESS_MAIN(TestFxLibrary)
#include "tst_fx_library.moc"
