// The effects engine on the app side: the effect choice from the settings, unknown ids, picture
// backgrounds good and bad, video backgrounds that loop, and the thumbnail cache.
#include "FxTestMedia.h"

#include "FxCatalog.h"
#include "FxEngine.h"
#include "FxLib.h"
#include "FxPicture.h"
#include "FxSelfTest.h"
#include "FxShots.h"
#include "FxThumbCache.h"
#include "FxVideoBg.h"
#include "LogTail.h"
#include "SettingsStore.h"
#include "SolidPicture.h"
#include "TdxFxThumbs.h"
#include "TestEnv.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

namespace {

using Settings = QList<QPair<QString, QVariant>>;

// Gives a test a known starting point. The store is one shared object for the whole run, so a
// value left by an earlier row would change the next row's FxChoice.
void apply(const Settings &s)
{
    SettingsStore &store = SettingsStore::shared();
    // These are the keys that the rows of this file set through apply(), plus a few related
    // switches. A row that uses a new key needs that key added here, or its value carries over
    // into later rows.
    for (const char *key :
         {"video.zoomFilter", "video.avatar", "video.studio.brow", "video.studio.moustache", "video.studio.lip",
          "video.studio.lipAlpha", "video.studio.browRgb", "video.bgDenoise", "video.bgVideo"})
        store.set(QString::fromLatin1(key), std::nullopt);
    // Runs after the clearing, so a key that is both in the list above and in the row ends up with
    // the row's value.
    for (const auto &[key, value] : s)
        store.setValue(key, value);
}

// Peak resident memory of this process in kB.
qint64 peakKb()
{
    // The high-water mark never falls during the life of a process, so the difference of two
    // readings is how far the peak rose between them, even if the memory was freed again in the
    // meantime.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   51200 kB" loses its 6-character label, is trimmed to "51200 kB" and
    // gives 51200. Without such a line the result is -1.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Reads the middle pixel of the engine's current background at the given size, or 0 when there is
// none. qRgb() always sets alpha to 255, so a real black pixel is 0xFF000000 and can't be mistaken
// for that 0.
QRgb centre(FxEngine &engine, int w, int h)
{
    std::vector<uint8_t> out;
    if (!engine.background(w, h, out))
        return 0;
    // Rows are tightly packed with 4 bytes per pixel. For 128 x 72 the offset is (36 * 128 + 64) *
    // 4 = 18688. The bytes lie in the order blue, green, red, hence p[2] comes first in qRgb().
    const uint8_t *p = out.data() + (size_t(h / 2) * size_t(w) + size_t(w / 2)) * 4;
    return qRgb(p[2], p[1], p[0]);
}

// Engines that are all there but fail: filters that draw nothing, a missing model, a noise
// check that failed.
class FailingEngines final : public FxSelfTest::Engines
{
public:
    // A filled optional that holds a null image says "the engine ran and drew nothing". An empty
    // optional would be a different answer, so the QImage() here must not become std::nullopt.
    std::optional<QImage> grade(const QImage &, int) const override { return QImage(); }
    std::optional<QString> noise() const override { return QStringLiteral("noise suppression: FAILED"); }
    QStringList models() const override { return {QStringLiteral("person mask: none here")}; }
    // The error text reaches the report inside "not run (...)", which
    // selfTestAbsentAndFailingEngines() looks for word for word.
    std::expected<FxSelfTest::Person, QString> person(const FxSelfTest::Nv12 &, int, int) const override
    {
        return std::unexpected(QStringLiteral("model missing: test.onnx"));
    }
    std::expected<FxSelfTest::Face, QString> face(const FxSelfTest::Nv12 &, int, int) const override
    {
        return std::unexpected(QStringLiteral("face model missing: test.onnx"));
    }
};

// Writes a one-colour picture and returns its path. 64 x 36 has the same 16:9 shape as the 128 x
// 72 frames the tests ask for. The file lasts only as long as the QTemporaryDir, so the directory
// must outlive the engine's use of it.
QString solidPng(const QTemporaryDir &dir, const QString &name, QColor colour)
{
    return SolidPicture::write(dir.filePath(name), QSize(64, 36), colour);
}

} // namespace

// Lets the test tables hold the list in a QVariant. The alias is needed because the full type
// contains a comma, which the macro would take as a second argument, and the macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Settings)

class TestFxEngine : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the settings and then the whole expected choice. An index of -1 means nothing
    // is chosen, while stickerIndex rests at 0 when there is no sticker, so stickerKind is the
    // field that tells. A lip opacity of 0.55 is what comes out when the setting is absent.
    void choice_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("stickerKind");
        QTest::addColumn<int>("stickerIndex");
        QTest::addColumn<bool>("needsFace");
        QTest::addColumn<int>("avatar");
        QTest::addColumn<int>("brow");
        QTest::addColumn<int>("lip");
        QTest::addColumn<float>("lipAlpha");
        QTest::newRow("nothing") << Settings{} << -1 << -1 << 0 << false << -1 << -1 << -1 << 0.55f;
        // The neon frame is the last of the ten frames, hence index 9. A frame is reported in its
        // own field and leaves the sticker fields alone.
        QTest::newRow("frame neon") << Settings{{"video.zoomFilter", "frame:neon"}} << 9 << -1 << 0 << false << -1 << -1
                                    << -1 << 0.55f;
        // Animals are sticker kind 2 and need a face to sit on. The string lights in the next row
        // are a prop, kind 1, which is drawn without one.
        QTest::newRow("animal koala") << Settings{{"video.zoomFilter", "animal:koala"}} << -1 << 2 << 10 << true << -1
                                      << -1 << -1 << 0.55f;
        QTest::newRow("string lights") << Settings{{"video.zoomFilter", "prop:lights"}} << -1 << 1 << 1 << false << -1
                                       << -1 << -1 << 0.55f;
        // An id with a known prefix but an unknown name gives the same result as no setting at
        // all, and so do a colour filter and an id without a colon in the rows below.
        QTest::newRow("unknown prop") << Settings{{"video.zoomFilter", "prop:rocket"}} << -1 << -1 << 0 << false << -1
                                      << -1 << -1 << 0.55f;
        QTest::newRow("colour filter") << Settings{{"video.zoomFilter", "color:3"}} << -1 << -1 << 0 << false << -1
                                       << -1 << -1 << 0.55f;
        QTest::newRow("no colon") << Settings{{"video.zoomFilter", "neon"}} << -1 << -1 << 0 << false << -1 << -1 << -1
                                  << 0.55f;
        QTest::newRow("avatar cat") << Settings{{"video.avatar", "cat"}} << -1 << -1 << 0 << false << 0 << -1 << -1
                                    << 0.55f;
        QTest::newRow("avatar none") << Settings{{"video.avatar", "none"}} << -1 << -1 << 0 << false << -1 << -1 << -1
                                     << 0.55f;
        QTest::newRow("unknown avatar") << Settings{{"video.avatar", "dragon"}} << -1 << -1 << 0 << false << -1 << -1
                                        << -1 << 0.55f;
        QTest::newRow("brow 5") << Settings{{"video.studio.brow", 5}} << -1 << -1 << 0 << false << -1 << 5 << -1
                                << 0.55f;
        // The brow looks run from 0 to 5, so 5 above is the last one accepted and 6 counts as no
        // brow, not as the nearest look.
        QTest::newRow("brow 6 is past the looks")
            << Settings{{"video.studio.brow", 6}} << -1 << -1 << 0 << false << -1 << -1 << -1 << 0.55f;
        QTest::newRow("lip 1 is off") << Settings{{"video.studio.lip", 1}} << -1 << -1 << 0 << false << -1 << -1 << -1
                                      << 0.55f;
        // The setting is a percentage and the choice holds a fraction limited to 0..1: 140 would
        // be 1.4 and becomes 1.0, and -5 in the next row becomes 0.0. The lip itself stays chosen
        // in both cases.
        QTest::newRow("lip at 140 %") << Settings{{"video.studio.lip", 0}, {"video.studio.lipAlpha", 140}} << -1 << -1
                                      << 0 << false << -1 << -1 << 0 << 1.0f;
        QTest::newRow("lip at -5 %") << Settings{{"video.studio.lip", 0}, {"video.studio.lipAlpha", -5}} << -1 << -1
                                     << 0 << false << -1 << -1 << 0 << 0.0f;
    }
    void choice()
    {
        QFETCH(Settings, settings);
        apply(settings);
        const FxChoice c = FxChoice::load(SettingsStore::shared());
        QTEST(c.frame, "frame");
        QTEST(c.stickerKind, "stickerKind");
        QTEST(c.stickerIndex, "stickerIndex");
        QTEST(c.stickerNeedsFace, "needsFace");
        QTEST(c.avatar, "avatar");
        QTEST(c.brow.index, "brow");
        QTEST(c.lip.index, "lip");
        QTEST(c.lip.alpha, "lipAlpha");
    }

    void colourKeepsTheLow24Bits()
    {
        // The value carries 0x7F in its top byte, where an alpha would sit. Only 0x123456 may
        // remain, and the top byte must not make the setting invalid.
        apply({{"video.studio.browRgb", qint64(0x7F123456)}});
        QCOMPARE(FxChoice::load(SettingsStore::shared()).brow.rgb, 0x123456u);
    }

    void itemsAndIds()
    {
        const auto avatars = FxCatalog::items(FxKind::avatar);
        QCOMPARE(avatars.size(), 24);
        // The avatar id is prefixed with the number of its kind, while a frame id carries the word
        // "frame". Both forms are pinned here because other code finds effects by these strings.
        QCOMPARE(avatars.first().id(), QStringLiteral("3:cat"));
        QCOMPARE(FxCatalog::items(FxKind::frame).last().id(), QStringLiteral("frame:neon"));
        // Kinds are numbered 0 to 7, so 8 and -1 are the nearest values outside on either side,
        // and builtinBg is the last one inside.
        QVERIFY(!fxKindFrom(8));
        QVERIFY(!fxKindFrom(-1));
        QCOMPARE(*fxKindFrom(7), FxKind::builtinBg);
        // A side of 0 or of 4097 pixels gives a null image instead of an allocation of that size.
        QVERIFY(FxCatalog::thumb(FxKind::frame, 0, 0, 0, 64).isNull());
        QVERIFY(FxCatalog::thumb(FxKind::frame, 0, 0, 4097, 64).isNull());
        QVERIFY(!FxCatalog::thumb(FxKind::frame, 0, 0, 64, 64).isNull());
        const std::vector<uint8_t> px(64 * 64 * 4, 255);
        // 64 x 64 pixels take 16384 bytes. With a stated length of 16383 the buffer is one byte
        // short, and the image must be refused before anything is read past its end.
        QVERIFY(FxCatalog::image(px.data(), qsizetype(px.size()) - 1, 64, 64).isNull());
        QVERIFY(!FxCatalog::image(px.data(), qsizetype(px.size()), 64, 64).isNull());
    }

    void unknownIdsAreLoggedOnce()
    {
        FxEngine engine(SettingsStore::shared());
        apply({{"video.zoomFilter", "prop:rocket"}});
        LogTail log;
        // Two syncs with the same settings stand for the repeated calls of a running preview. The
        // exact comparison below fails both when the line is missing and when it is logged a
        // second time.
        engine.sync(true, 0, {});
        engine.sync(true, 0, {});
        QCOMPARE(engine.choice().stickerKind, -1);
        const QStringList lines = log.lines().filter(QStringLiteral("rocket"));
        QCOMPARE(lines, QStringList{QStringLiteral("effects: unknown effect prop:rocket - ignored")});
    }

    // One row for each way a picture can be refused. The reason is the part of the notice that
    // tells the cases apart, so a row fails if the file is refused for the wrong cause.
    void pictureRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "could not be found";
        QTest::newRow("not a picture") << "text"
                                       << "is not a picture";
        QTest::newRow("unreadable") << "truncated"
                                    << "could not be read";
        QTest::newRow("20000 x 20000") << "huge"
                                       << "is too large (20000 \u00d7 20000 pixels)";
    }
    void pictureRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString good = solidPng(dir, QStringLiteral("blue.png"), QColor(0, 0, 255));
        // The "missing" row matches none of the branches below, so its file is never created.
        const QString bad = dir.filePath(QStringLiteral("bad-%1.png").arg(kind));
        if (kind == QLatin1String("text")) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all\n");
        } else if (kind == QLatin1String("truncated")) {
            // A noisy picture cut off after its first half.
            QImage noisy(256, 256, QImage::Format_RGB32);
            // The fixed seed makes the same noise on every run. Noise hardly compresses, so the
            // pixel data fills nearly the whole file and half of it can't hold the full picture.
            quint32 seed = 7;
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    noisy.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) | 0xFF000000u);
            const QString whole = dir.filePath(QStringLiteral("whole.png"));
            QVERIFY(noisy.save(whole));
            QFile src(whole);
            QVERIFY(src.open(QIODevice::ReadOnly));
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first half keeps the PNG header intact. The file is still recognised as a
            // picture and fails only while its pixels are decoded, which sets this case apart from
            // the "text" one.
            f.write(src.read(src.size() / 2));
        } else if (kind == QLatin1String("huge")) {
            // Decoded at 4 bytes per pixel this picture would take 20000 * 20000 * 4 = 1.6 billion
            // bytes, so it must be turned down by its stated size alone.
            QVERIFY(FxTestMedia::hugePng(bad, 20000, 20000));
        }
        FxEngine engine(SettingsStore::shared());
        QSignalSpy notices(&engine, &FxEngine::noticeRaised);
        // A good background has to be up first, since otherwise nothing could show that the
        // refused one left it in place.
        engine.sync(true, 2, good);
        QVERIFY(TestEnv::waitFor([&] { return centre(engine, 128, 72) == qRgb(0, 0, 255); }));
        // Taken after the good picture has loaded, so that its memory does not count against the
        // refused one.
        const qint64 before = peakKb();
        engine.sync(true, 2, bad);
        // The file is named and the previous background stays.
        QVERIFY(TestEnv::waitFor([&] { return !notices.isEmpty(); }));
        QCOMPARE(notices.size(), 1);
        const QString text = notices.first().first().toString();
        QVERIFY2(text.contains(QFileInfo(bad).fileName()) && text.contains(reason), qPrintable(text));
        QCOMPARE(engine.notice(), text);
        QCOMPARE(centre(engine, 128, 72), qRgb(0, 0, 255));
        // The limit is 65536 kB, that is 64 MB of growth. Decoding the huge picture would exceed
        // it many times over, even if the result were thrown away at once.
        QVERIFY2(peakKb() - before < 64 * 1024, qPrintable(QString::number(peakKb() - before)));
        // Once refused, the same key is not tried again on every sync.
        engine.sync(true, 2, bad);
        // A notice that must not come can't be waited for, so the test gives a repeated attempt
        // 300 ms to show itself and then counts again.
        QTest::qWait(300);
        QCOMPARE(notices.size(), 1);
    }

    // A new picture is prepared off the caller's thread: the previous one shows until it is
    // ready, and of quick changes only the last choice ends up shown.
    void pictureArrivesAfterSync_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file, then another") << "red"
                                            << "green"
                                            << "green";
        QTest::newRow("file, then back") << "red"
                                         << "blue"
                                         << "blue";
        QTest::newRow("built-in, then a file") << "builtin:1"
                                               << "green"
                                               << "green";
        QTest::newRow("built-in, then back") << "builtin:1"
                                             << "blue"
                                             << "blue";
        QTest::newRow("unknown, then a file") << "builtin:99"
                                              << "red"
                                              << "red";
        // The last choice is refused: what showed before both stays.
        QTest::newRow("file, then a bad one") << "red"
                                              << "bad"
                                              << "blue";
    }
    void pictureArrivesAfterSync()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QMap<QString, QColor> colours{{QStringLiteral("blue"), QColor(0, 0, 255)},
                                            {QStringLiteral("red"), QColor(255, 0, 0)},
                                            {QStringLiteral("green"), QColor(0, 255, 0)}};
        QMap<QString, QString> keys;
        for (auto it = colours.begin(); it != colours.end(); ++it)
            keys[it.key()] = solidPng(dir, it.key() + QStringLiteral(".png"), it.value());
        keys[QStringLiteral("bad")] = dir.filePath(QStringLiteral("missing.png"));
        const auto key = [&](const QString &name) {
            // Colour names and "bad" turn into file paths. A name that isn't in the map, such as
            // "builtin:1", is already a key and passes through unchanged.
            return keys.value(name, name);
        };

        FxEngine engine(SettingsStore::shared());
        QSignalSpy notices(&engine, &FxEngine::noticeRaised);
        engine.sync(true, 2, key(QStringLiteral("blue")));
        // Straight after the first sync there is neither a finished picture nor an earlier one, so
        // background() returns false and centre() gives 0.
        QCOMPARE(centre(engine, 128, 72), QRgb(0));
        QVERIFY(TestEnv::waitFor([&] { return centre(engine, 128, 72) == qRgb(0, 0, 255); }));

        engine.sync(true, 2, key(first));
        // Checked without running the event loop in between: sync() must neither wait for the new
        // picture nor clear the old one.
        QCOMPARE(centre(engine, 128, 72), qRgb(0, 0, 255));
        engine.sync(true, 2, key(second));
        QCOMPARE(centre(engine, 128, 72), qRgb(0, 0, 255));
        const QRgb want = colours.value(shown).rgb();
        // In the rows that end in blue this holds at once, because blue never left the screen. For
        // them the check after the pause is the one that would catch the first choice turning up
        // late.
        QVERIFY(TestEnv::waitFor([&] { return centre(engine, 128, 72) == want; }));
        if (second == QLatin1String("bad"))
            QVERIFY(TestEnv::waitFor([&] { return notices.size() == 1; }));
        // A result for an earlier choice that comes late is dropped.
        QTest::qWait(400);
        QCOMPARE(centre(engine, 128, 72), want);
        // Only a refusal of the final choice is reported. The row with "builtin:99" expects no
        // notice, since that choice was replaced before it could matter.
        QCOMPARE(notices.size(), second == QLatin1String("bad") ? 1 : 0);
    }

    // An engine that goes while its picture is being prepared takes the work with it.
    void engineGoesWhileAPictureLoads()
    {
        {
            // The inner scope destroys the engine right after sync(), without a turn of the event
            // loop, so the picture is most likely still in preparation.
            FxEngine engine(SettingsStore::shared());
            engine.sync(true, 2, QStringLiteral("builtin:1"));
        }
        // Gives any work left behind time to report to the engine that is gone, which would show
        // up here as a crash. The second engine then proves that the same picture can still be
        // loaded.
        QTest::qWait(300);
        FxEngine engine(SettingsStore::shared());
        engine.sync(true, 2, QStringLiteral("builtin:1"));
        QVERIFY(TestEnv::waitFor([&] { return centre(engine, 128, 72) != 0; }));
    }

    void pictureCoversTheFrame()
    {
        QTemporaryDir dir;
        // A wide picture, red on the left half and green on the right, cut to a square frame.
        QImage img(200, 50, QImage::Format_RGB32);
        img.fill(Qt::red);
        for (int y = 0; y < 50; ++y)
            for (int x = 100; x < 200; ++x)
                img.setPixel(x, y, qRgb(0, 255, 0));
        // PNG data under a .jpg name: the picture must be recognised by its content, not by its
        // extension.
        const QString path = dir.filePath(QStringLiteral("wide.jpg"));
        QVERIFY(img.save(path, "PNG"));
        FxEngine engine(SettingsStore::shared());
        engine.sync(true, 2, path);
        std::vector<uint8_t> out;
        // Starts as true so that the check below proves background() wrote false for a still
        // picture.
        bool clip = true;
        QVERIFY(TestEnv::waitFor([&] { return engine.background(64, 64, out, &clip); }));
        QVERIFY(!clip);
        QCOMPARE(out.size(), size_t(64 * 64 * 4));
        // Covering 64 x 64 scales the 200 x 50 picture by 1.28 to 256 x 64, and a centred cut
        // drops 96 columns on each side. Column 4 then comes from about x = 78, in the red half,
        // and column 60 from about x = 122, in the green one. The + 2 picks the red byte and the +
        // 1 the green.
        QVERIFY(out[(32 * 64 + 4) * 4 + 2] > 200);  // red, left
        QVERIFY(out[(32 * 64 + 60) * 4 + 1] > 200); // green, right
        // A built-in picture replaces it.
        const std::vector<uint8_t> wide = out;
        engine.sync(true, 2, QStringLiteral("builtin:1"));
        // The wide picture keeps showing until the built-in one is ready, so a successful call is
        // not enough and the wait goes on until the pixels differ.
        QVERIFY(TestEnv::waitFor([&] { return engine.background(64, 64, out) && out != wide; }));
    }

    // Only the last extension counts, in either case of letters, and keys that start with "lib:"
    // or "builtin:" are never video paths even if they end in .mp4.
    void videoKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("video");
        QTest::newRow("MOV in capitals") << "/tmp/clip.MOV" << true;
        QTest::newRow("m4v") << "/tmp/a.b.m4v" << true;
        QTest::newRow("lib key") << "lib:beach.mp4" << false;
        QTest::newRow("builtin key") << "builtin:2.mp4" << false;
        QTest::newRow("picture after an mp4") << "/tmp/clip.mp4.jpg" << false;
    }
    void videoKeys()
    {
        QFETCH(QString, key);
        QTEST(FxVideoBg::isVideoPath(key), "video");
    }

    // A variable that starts with 0 turns video off although the setting is on. An empty or absent
    // variable leaves the decision to the setting.
    void videoSwitch_data()
    {
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("0") << QByteArray("0") << true << false;
        QTest::newRow("0x") << QByteArray("0x") << true << false;
        QTest::newRow("1") << QByteArray("1") << true << true;
        QTest::newRow("empty, setting off") << QByteArray("") << false << false;
        QTest::newRow("absent") << QByteArray() << true << true;
    }
    void videoSwitch()
    {
        QFETCH(QByteArray, env);
        QFETCH(bool, setting);
        // QByteArray() is null and stands for an absent variable, while QByteArray("") is empty
        // but not null and sets the variable to nothing. Testing isEmpty() here would merge the
        // two cases.
        if (env.isNull())
            qunsetenv("TANDRO_VB_VIDEO");
        else
            qputenv("TANDRO_VB_VIDEO", env);
        SettingsStore::shared().setValue(QStringLiteral("video.bgVideo"), setting);
        QTEST(FxVideoBg::enabled(SettingsStore::shared()), "enabled");
        // The environment and the store belong to the whole process, so both are put back for the
        // video tests that follow.
        qunsetenv("TANDRO_VB_VIDEO");
        SettingsStore::shared().set(QStringLiteral("video.bgVideo"), std::nullopt);
    }

    void videoLoopsWithoutAGap()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loop.mp4"));
        QVERIFY(FxTestMedia::clip(path, 160, 120, 10));
        QString failed;
        // The callback writes into `failed` by reference, so that string is declared first and is
        // destroyed after the clip.
        FxVideoBg clip(path, false, [&failed](const QString &reason) { failed = reason; });
        // Decoding takes time, and a caller that asks too early gets a null image instead of being
        // held up.
        QVERIFY(clip.frame().isNull());
        // Three passes of the 10-frame clip, asked for as a camera would.
        QVERIFY(TestEnv::waitFor(
            [&] {
                // The result is dropped on purpose: the call only keeps up the demand for frames
                // while the wait runs.
                clip.frame();
                return clip.decodedTimes().size() >= 30 || !failed.isEmpty();
            },
            20000));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(!clip.frame().isNull());
        QCOMPARE(clip.frame().size(), QSize(160, 120));
        const auto times = clip.decodedTimes();
        // One frame lasts 33,333,333 ns at 30 frames a second.
        const qint64 frame = 1'000'000'000 / 30;
        for (size_t i = 1; i < times.size(); ++i) {
            const qint64 step = times[i] - times[i - 1];
            // A step must lie between about 16.7 and 50 ms. This also covers the seams after
            // frames 10 and 20: times that restarted at zero would give a negative step, and a
            // lost frame would give about 66.7 ms.
            QVERIFY2(
                step > frame / 2 && step < frame * 3 / 2,
                qPrintable(QStringLiteral("frame %1: %2 ns after the one before (%3)").arg(i).arg(step).arg(times[i])));
        }
        clip.stop();
        // After stop() the last picture is gone too, so a caller can't go on showing a frozen
        // frame.
        QVERIFY(clip.frame().isNull());
    }

    // The decoder's own 4:2:0 comes through untouched and 10-bit 4:4:4 is converted first; both
    // give the clip's colour, frame after frame as the pictures are filled again.
    void videoColoursEitherFormat_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("4:2:0 as decoded") << ",format=I420";
        QTest::newRow("10-bit 4:4:4 through the converter") << ",format=Y444_10LE";
    }
    void videoColoursEitherFormat()
    {
        QFETCH(QString, raw);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("blue.mp4"));
        QVERIFY(FxTestMedia::clip(path, 160, 120, 10, raw, QStringLiteral("blue")));
        QString failed;
        FxVideoBg clip(path, false, [&failed](const QString &reason) { failed = reason; });
        int checked = 0;
        quint64 seen = 0;
        QVERIFY(TestEnv::waitFor(
            [&] {
                const QImage f = clip.frame();
                // The wait polls faster than the clip advances. Comparing the sequence number
                // counts each new picture once, so 20 checks mean 20 different frames, or two
                // passes of the 10-frame clip.
                if (!f.isNull() && clip.frameSeq() != seen) {
                    seen = clip.frameSeq();
                    const QRgb c = f.pixel(80, 60);
                    // The margins leave room for lossy coding and colour conversion, but swapped
                    // red and blue or wrong chroma planes fall outside. Writing to `failed` ends
                    // the wait at the first bad frame and keeps its colour for the message.
                    if (qBlue(c) < 200 || qRed(c) > 40 || qGreen(c) > 40)
                        failed = QStringLiteral("colour %1").arg(c, 8, 16);
                    ++checked;
                }
                return checked >= 20 || !failed.isEmpty();
            },
            20000));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void videoSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("plays");
        // The limit holds for either orientation: 1088 x 1920 plays although its height is above
        // 1088. In the next row the longer side, 1952, is past 1920.
        QTest::newRow("portrait at the limit") << 1088 << 1920 << true;
        QTest::newRow("above the limit") << 1952 << 1088 << false;
    }
    void videoSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("size.mov"));
        QVERIFY(FxTestMedia::clip(path, width, height, 2));
        LogTail log;
        QString failed;
        FxVideoBg clip(path, false, [&failed](const QString &reason) { failed = reason; });
        // Ends on whichever comes first, a frame or a refusal, so a clip that is turned down does
        // not use up the whole 20 seconds.
        QVERIFY(TestEnv::waitFor([&] { return !clip.frame().isNull() || !failed.isEmpty(); }, 20000));
        QCOMPARE(failed.isEmpty(), plays);
        if (!plays)
            QVERIFY(log.lines().contains(
                QStringLiteral("effects: the video background is larger than 1920 x 1088 - None")));
    }

    // The camera's preview syncs from its own thread: the clip it asks for is made where its
    // timers run, and plays.
    void clipAskedFromTheCameraThreadPlays()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("thread.mp4"));
        QVERIFY(FxTestMedia::clip(path, 160, 120, 10));
        FxEngine engine(SettingsStore::shared());
        // sync() has to return without waiting for this thread, because this thread is blocked in
        // join() just below. A call that waited for it would hang both.
        std::thread camera([&] { engine.sync(true, 2, path); });
        camera.join();
        QVERIFY(TestEnv::waitFor(
            [&] {
                // The clip is made once the event loop runs here, so the first rounds may still
                // find none.
                const auto clip = engine.clip();
                if (clip)
                    clip->frame();
                return clip && clip->frameSeq() > 0;
            },
            20000));
        QCOMPARE(engine.clip()->path(), path);
        // Timers fire only in the thread their object belongs to, and the camera thread has
        // already ended. A clip that belonged to it would never advance.
        QCOMPARE(engine.clip()->thread(), QThread::currentThread());
        // Turning the effects off releases the clip within the call itself, with no turn of the
        // event loop needed.
        engine.sync(false, 0, QString());
        QVERIFY(!engine.clip());
    }

    void brokenVideoFallsBackToNone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.mp4"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        // Closing writes out the buffered bytes, so the decoder finds all 4096 of them and fails
        // on their content, not on an empty file.
        f.close();
        // The store must hold mode 2 beforehand, as otherwise the change back to 0 at the end
        // would prove nothing.
        SettingsStore::shared().setValue(QStringLiteral("bgMode"), 2);
        SettingsStore::shared().setValue(QStringLiteral("bgImage"), path);
        FxEngine engine(SettingsStore::shared());
        QSignalSpy notices(&engine, &FxEngine::noticeRaised);
        engine.sync(true, 2, path);
        // The clip exists at first, since the file is judged only by decoding it. The failure
        // arrives later through the event loop.
        QVERIFY(engine.clip());
        QVERIFY(TestEnv::waitFor([&] { return notices.size() == 1; }, 20000));
        QVERIFY(notices.first().first().toString().contains(QStringLiteral("broken.mp4")));
        // The fallback of -1 makes a missing key fail here: the engine has to write 0, not just
        // remove the setting.
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("bgMode"), -1), 0);
    }

    void galleryPages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QList<int>>("tiles");
        QTest::newRow("avatars") << "avatars" << QStringList{"avatars"} << QList<int>{24};
        QTest::newRow("stickers") << "stickers"
                                  << QStringList{"frames", "Filters \u2013 props", "Filters \u2013 animals"}
                                  << QList<int>{10, 12, 11};
        // Page names are matched with exact case, and an unknown one produces no sections instead
        // of an error.
        QTest::newRow("other case") << "Avatars" << QStringList{} << QList<int>{};
    }
    void galleryPages()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, sections);
        QFETCH(QList<int>, tiles);
        QList<FxShotSection> got;
        // The sections arrive one by one through the callback. NoEngines is enough for these
        // pages, as every tile must have an image without any engine.
        FxShots::build(
            kind, FxSelfTest::NoEngines(), SettingsStore::shared(), [&got](const FxShotSection &s) { got.append(s); }, [](const QString &) {});
        QStringList ids;
        QList<int> counts;
        for (const FxShotSection &s : got) {
            ids.append(s.id);
            counts.append(int(s.tiles.size()));
            for (const FxShotTile &t : s.tiles)
                QVERIFY2(!t.image.isNull(), qPrintable(t.id));
        }
        QCOMPARE(ids, sections);
        QCOMPARE(counts, tiles);
        if (kind == QLatin1String("stickers")) {
            // A prop on the face shows the centred square, one that needs no face the whole scene.
            const auto &props = got[1].tiles;
            // The indexes follow the catalogue order: 9 is the crown, which needs a face, and 1 is
            // the string lights, which don't. The square is as wide as the scene is high, 360
            // pixels.
            QCOMPARE(props[9].id, QStringLiteral("prop:crown"));
            QCOMPARE(props[9].image.size(), QSize(360, 360));
            QCOMPARE(props[1].image.size(), QSize(640, 360));
            // The 11 animals split into a full row of 6 and a rest of 5.
            QCOMPARE(FxShots::rows(got[2]).size(), 2);
            QCOMPARE(FxShots::rows(got[2]).last().size(), 5);
            FxShotSection one = got[2];
            // A column count of 0 must not end in a division by zero. It is treated as one column,
            // which gives 11 rows for 11 tiles.
            one.columns = 0;
            QCOMPARE(FxShots::rows(one).size(), 11);
        }
    }

    // An engine the build lacks is told apart from one that ran and failed.
    void selfTestAbsentAndFailingEngines_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("failedFilters");
        QTest::newRow("absent") << false
                                << QStringList{"not run (no person mask engine in this build)",
                                               "not run (no face engine in this build)",
                                               "noise suppression: the TDXNoise target is not in this build"}
                                << 0;
        QTest::newRow("failing") << true
                                 << QStringList{"engine - person mask: none here", "not run (model missing: test.onnx)",
                                                "not run (face model missing: test.onnx)", "noise suppression: FAILED"}
                                 << 7;
    }
    void selfTestAbsentAndFailingEngines()
    {
        QFETCH(bool, failing);
        QFETCH(QStringList, lines);
        QFETCH(int, failedFilters);
        const QString report = failing ? FxSelfTest::run(FailingEngines(), SettingsStore::shared())
                                       : FxSelfTest::run(FxSelfTest::NoEngines(), SettingsStore::shared());
        // The lines are fragments searched for in the whole report, so their order does not
        // matter. On a mismatch the full report is printed along with the fragment.
        for (const QString &line : lines)
            QVERIFY2(report.contains(line), qPrintable(line + QStringLiteral("\n") + report));
        const QStringList filters = report.split(QLatin1Char('\n')).filter(QStringLiteral("filter color:"));
        QCOMPARE(filters.size(), failedFilters);
        for (const QString &line : filters)
            QVERIFY2(line.contains(QLatin1String("FAILED")), qPrintable(line));
    }

    void galleryStudioWithoutGrading()
    {
        QList<FxShotSection> got;
        FxShots::build(
            QStringLiteral("studio"), FxSelfTest::NoEngines(), SettingsStore::shared(), [&got](const FxShotSection &s) { got.append(s); },
            [](const QString &) {});
        QCOMPARE(got.size(), 4);
        QCOMPARE(got[0].tiles.first().id, QStringLiteral("brow:none"));
        // The six brow looks, 0 to 5, plus the "none" tile in front.
        QCOMPARE(got[0].tiles.size(), 7);
        // The 55 comes from the lip opacity setting, so this title relies on video.studio.lipAlpha
        // being unset, as apply() leaves it when a row does not name it.
        QCOMPARE(got[2].title, QStringLiteral("Studio effects \u2013 Lip color (opacity 55)"));
        // Without a grading engine the filter tiles are "not drawn", the first one is the scene.
        QVERIFY(!got[3].tiles.first().image.isNull());
        QVERIFY(got[3].tiles.last().image.isNull());
    }

    void thumbCache()
    {
        FxThumbCache cache;
        // Bad requests give a null image: a side of 7 or 1025 pixels, a brow id that isn't a
        // number or is past the last look, and built-in background 0.
        QVERIFY(cache.image(QStringLiteral("avatar"), QStringLiteral("cat"), 0, 7).isNull());
        QVERIFY(cache.image(QStringLiteral("avatar"), QStringLiteral("cat"), 0, 1025).isNull());
        QVERIFY(cache.image(QStringLiteral("brow"), QStringLiteral("x"), 0, 64).isNull());
        QVERIFY(cache.image(QStringLiteral("brow"), QStringLiteral("6"), 0, 64).isNull());
        QVERIFY(cache.image(QStringLiteral("builtinBg"), QStringLiteral("builtin:0"), 0, 64).isNull());
        int posted = 0;
        // Connected after the bad requests and before the good ones, so the count covers the
        // renders below.
        QObject::connect(&cache, &FxThumbCache::changed, &cache, [&posted] { ++posted; });
        // Ten first requests: none ready yet, ten renders, one notification.
        for (int i = 0; i < 10; ++i)
            QVERIFY(cache.image(QStringLiteral("avatar"), QString::fromUtf8(tdx_fx_id(3, i)), 0, 64).isNull());
        // "cat" was already asked for as item 0 of the loop. Asking again before the event loop
        // has run still gives null, as the finished picture has not been handed over yet.
        QVERIFY(cache.image(QStringLiteral("avatar"), QStringLiteral("cat"), 0, 64).isNull());
        QVERIFY(TestEnv::waitFor([&] { return posted > 0; }, 5000));
        // The renders finish one by one, but their news is gathered, so a gallery redraws once
        // instead of ten times.
        QCOMPARE(posted, 1);
        const QImage cat = cache.image(QStringLiteral("avatar"), QStringLiteral("cat"), 0, 64);
        QVERIFY(!cat.isNull());
        QCOMPARE(cat.size(), QSize(64, 64));
        // The lip thumbnail ignores its id; another colour is another entry.
        cache.image(QStringLiteral("lip"), QStringLiteral("anything"), 0xB0303C, 64);
        // Polling with the id "x" must reach the entry requested as "anything", since the colour
        // and the size decide which lip picture it is.
        QVERIFY(TestEnv::waitFor(
            [&] { return !cache.image(QStringLiteral("lip"), QStringLiteral("x"), 0xB0303C, 64).isNull(); }));
        QVERIFY(cache.image(QStringLiteral("lip"), QStringLiteral("x"), 0xC0392B, 64).isNull());
        // The request for the second colour has just started a render. It is allowed to finish
        // before the cache goes out of scope.
        cache.waitForIdle();
    }
};

// The class with Q_OBJECT lives in this source file, so the generated .moc has to be included
// after it, or its meta-object would be missing at link time.
TANDRO_TEST_MAIN(TestFxEngine)
#include "tst_fx_engine.moc"
