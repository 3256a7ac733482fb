/*
 * Checks run in both directions: raw values go into the shared settings store and are read through
 * the studio, or choices go through the studio and the raw keys are inspected. The store, the
 * installed catalogue, the thumbnail cache and the provider hook outlive a single test, so init()
 * resets them before each test function and data row. The thumbnail test swaps in its own provider
 * to count requests, and the scroll test needs only a bare item tree.
 */
#include "TestEnv.h"
#include "StFxThumbs.h"
#include "StPageScroll.h"
#include "StVideoStudio.h"

#include "SettingsStore.h"
#include "TdxFxThumbs.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

// The Video page's effect grids over a small catalogue: the studio looks' rules, the avatar and
// sticker values, the thumbnail cache, and which tab the page's scroll position selects.
namespace {

SettingsStore &store()
{
    return SettingsStore::shared();
}

// Removes the keys instead of writing defaults, because the "unset" rows and the default checks
// need them absent. A test that writes another key must add it here, or its value leaks into later
// tests.
void forget()
{
    for (const char *k :
         {"video.avatar", "video.zoomFilter", "video.studio.brow", "video.studio.browRgb", "video.studio.moustache",
          "video.studio.moustacheRgb", "video.studio.lip", "video.studio.lipRgb", "video.studio.lipAlpha"})
        store().remove(QString::fromLatin1(k));
}

// The list sizes and ids matter to the tests. Six brows against two moustaches make index 3 valid
// for one part and out of range for the other, and "cat" is both an avatar and an animal, so
// stored stickers need their "animal:" prefix to differ.
class SmallCatalog final : public StFxCatalog
{
public:
    QList<StFxItem> items(Kind kind) const override
    {
        switch (kind) {
        case Avatars:
            return {{"cat", "Cat Shirt"}, {"cat-hoodie", "Cat Hoodie"}};
        case Frames:
            return {{"curtains", "Theatre"}};
        case Props:
            return {{"huh", "Huh? bubble"}, {"halo", "Halo"}};
        case Animals:
            return {{"cat", "Cat"}};
        case Brows:
            return {{"0", "Natural"},  {"1", "Thick"}, {"2", "Arched"},
                    {"3", "Straight"}, {"4", "Thin"},  {"5", "Bushy"}};
        case Moustaches:
            return {{"0", "Chevron"}, {"1", "Handlebar"}};
        }
        // Reached only for a Kind with no case above. Leaving out a default label lets compilers
        // that check enum switches point out a newly added kind.
        return {};
    }
};

// Stands for a build without an effects engine; unavailable() installs it halfway through.
class EmptyCatalog final : public StFxCatalog
{
public:
    QList<StFxItem> items(Kind) const override { return {}; }
};

} // namespace

// One m_studio serves all the test functions, so the tests rely on it reading the store afresh:
// they change or remove keys behind its back and expect the next getter to follow.
class TestStVideoFx : public QObject
{
    Q_OBJECT
    StVideoStudio m_studio{store(), nullptr};

private slots:
    void init()
    {
        forget();
        // Reinstalled every time because unavailable() leaves the empty catalogue in place. The
        // studio takes ownership through the unique_ptr.
        StVideoStudio::install(std::make_unique<SmallCatalog>());
        StFxThumbs::clear();
        // provider() hands back a reference to the hook, so assigning to it replaces the provider
        // for the whole process.
        TdxFxThumbs::provider() = nullptr;
    }
    void cleanup()
    {
        forget();
        // Qt Test calls cleanup() even when a check fails and returns early. The provider set in
        // thumbnails() captures that function's locals by reference, so it must not stay installed
        // after the function ends.
        TdxFxThumbs::provider() = nullptr;
    }

    void shape_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        // An invalid QVariant tells shape() to leave the key unset, which reads as -1, no shape.
        QTest::newRow("brow unset") << int(StVideoStudio::Eyebrows) << QVariant() << -1;
        QTest::newRow("brow 2") << int(StVideoStudio::Eyebrows) << QVariant(2) << 2;
        QTest::newRow("brow last") << int(StVideoStudio::Eyebrows) << QVariant(5) << 5;
        QTest::newRow("brow past the table") << int(StVideoStudio::Eyebrows) << QVariant(9) << -1;
        QTest::newRow("brow below") << int(StVideoStudio::Eyebrows) << QVariant(-3) << -1;
        // The limit comes from the part's own list: 3 is a valid brow among six, but past the end
        // of the two moustaches.
        QTest::newRow("moustache within brows' range") << int(StVideoStudio::Moustache) << QVariant(3) << -1;
        QTest::newRow("moustache 1") << int(StVideoStudio::Moustache) << QVariant(1) << 1;
    }
    void shape()
    {
        QFETCH(int, part);
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        const QString key = part == StVideoStudio::Moustache ? QStringLiteral("video.studio.moustache")
                                                             : QStringLiteral("video.studio.brow");
        if (stored.isValid())
            store().setValue(key, stored);
        QCOMPARE(m_studio.shape(part), shown);
    }

    // None keeps the colour, so the shape comes back in it; a colour changes only the colour.
    void shapeAndColour()
    {
        // Nothing is stored at this point, so this is the default brow colour.
        QCOMPARE(m_studio.shapeRgb(StVideoStudio::Eyebrows), 0x2B1D14);
        m_studio.chooseShape(StVideoStudio::Eyebrows, 2);
        m_studio.chooseShapeRgb(StVideoStudio::Eyebrows, 0x9E9E9E);
        QCOMPARE(store().intValue(QStringLiteral("video.studio.browRgb"), 0), 0x9E9E9E);
        QCOMPARE(m_studio.shape(StVideoStudio::Eyebrows), 2);
        m_studio.chooseShape(StVideoStudio::Eyebrows, -1);
        QCOMPARE(m_studio.shape(StVideoStudio::Eyebrows), -1);
        QCOMPARE(m_studio.shapeRgb(StVideoStudio::Eyebrows), 0x9E9E9E);
        QCOMPARE(m_studio.shape(StVideoStudio::Moustache), -1);
        // Only the low 24 bits count as colour: 0x7F123456 loses its top byte and reads as
        // 0x123456.
        store().setValue(QStringLiteral("video.studio.moustacheRgb"), 0x7F123456);
        QCOMPARE(m_studio.shapeRgb(StVideoStudio::Moustache), 0x123456);
    }

    void lipAlpha_data()
    {
        QTest::addColumn<double>("slider");
        QTest::addColumn<int>("stored");
        QTest::newRow("72.4") << 72.4 << 72;
        QTest::newRow("72.5 rounds up") << 72.5 << 73;
        // Values outside 0 to 100 are clamped before they are stored, so -5 becomes 0 and 150
        // becomes 100.
        QTest::newRow("below") << -5.0 << 0;
        QTest::newRow("above") << 150.0 << 100;
    }
    void lipAlpha()
    {
        QFETCH(double, slider);
        QFETCH(int, stored);
        m_studio.setLipAlpha(slider);
        // The fallback of -1 lies outside the valid range, so a write that never happened cannot
        // pass for the stored 0 of the "below" row.
        QCOMPARE(store().intValue(QStringLiteral("video.studio.lipAlpha"), -1), stored);
        QCOMPARE(m_studio.lipAlpha(), stored);
    }

    // A colour turns the lips on; None turns them off and keeps colour and opacity.
    void lipOnAndOff()
    {
        QVERIFY(!m_studio.lipOn());
        QCOMPARE(m_studio.lipAlpha(), 55);
        // An out-of-range value already in the store is clamped only on reading: the getter gives
        // 100 while the key keeps 250.
        store().setValue(QStringLiteral("video.studio.lipAlpha"), 250);
        QCOMPARE(m_studio.lipAlpha(), 100);
        QCOMPARE(store().intValue(QStringLiteral("video.studio.lipAlpha"), 0), 250);
        m_studio.chooseLip(0xD64561);
        QVERIFY(m_studio.lipOn());
        QCOMPARE(m_studio.lipRgb(), 0xD64561);
        m_studio.lipOff();
        QVERIFY(!m_studio.lipOn());
        // The fallback 0 differs from -1, which proves that lipOff() writes -1 and does not just
        // remove the key.
        QCOMPARE(store().intValue(QStringLiteral("video.studio.lip"), 0), -1);
        QCOMPARE(m_studio.lipRgb(), 0xD64561);
        // A bare 1 does not count as on, so "on" means more than "not -1".
        store().setValue(QStringLiteral("video.studio.lip"), 1);
        QVERIFY(!m_studio.lipOn());
    }

    void avatar_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unset") << QVariant() << "none";
        QTest::newRow("empty") << QVariant(QString()) << "none";
        QTest::newRow("cat-hoodie") << QVariant(QStringLiteral("cat-hoodie")) << "cat-hoodie";
        // Unlike a shape index, an avatar id missing from the catalogue is passed through
        // unchanged.
        QTest::newRow("unknown kept") << QVariant(QStringLiteral("yeti")) << "yeti";
    }
    void avatar()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        if (stored.isValid())
            store().setValue(QStringLiteral("video.avatar"), stored);
        QCOMPARE(m_studio.avatar(), shown);
    }

    // The sticker tiles run frames, props then animal faces, each with the value it stores;
    // choosing an avatar writes only its own key.
    void stickersAndAvatars()
    {
        const QVariantList stickers = StVideoStudio::stickers();
        QStringList values, kinds;
        for (const QVariant &v : stickers) {
            values.append(v.toMap().value(QStringLiteral("value")).toString());
            kinds.append(v.toMap().value(QStringLiteral("kind")).toString());
        }
        QCOMPARE(values, QStringList({"frame:curtains", "prop:huh", "prop:halo", "animal:cat"}));
        QCOMPARE(kinds, QStringList({"frame", "prop", "prop", "animal"}));
        store().setValue(QStringLiteral("video.zoomFilter"), QStringLiteral("animal:cat"));
        m_studio.chooseAvatar(QStringLiteral("cat"));
        QCOMPARE(store().stringValue(QStringLiteral("video.avatar"), {}), QStringLiteral("cat"));
        QCOMPARE(store().stringValue(QStringLiteral("video.zoomFilter"), {}), QStringLiteral("animal:cat"));
        // An empty id is stored as the word "none", not as an empty string.
        m_studio.chooseAvatar(QString());
        QCOMPARE(store().stringValue(QStringLiteral("video.avatar"), {}), QStringLiteral("none"));
    }

    // Without an engine each grid says why it is empty; with one it says nothing.
    void unavailable()
    {
        QCOMPARE(StVideoStudio::unavailable(StVideoStudio::Avatars), QString());
        QCOMPARE(StVideoStudio::items(StVideoStudio::Avatars).size(), 2);
        StVideoStudio::install(std::make_unique<EmptyCatalog>());
        QVERIFY(StVideoStudio::unavailable(StVideoStudio::Avatars).contains(QStringLiteral("Avatars")));
        QVERIFY(StVideoStudio::unavailable(StVideoStudio::Props).contains(QStringLiteral("Stickers")));
        QVERIFY(StVideoStudio::unavailable(StVideoStudio::Brows).contains(QStringLiteral("Studio effects")));
        QCOMPARE(m_studio.shape(StVideoStudio::Eyebrows), -1);
        QVERIFY(StVideoStudio::stickers().isEmpty());
    }

    // A missing picture is asked for again; one that came is kept by key, the colour part of
    // it; a batch of new thumbnails empties the cache and moves the grids' tick.
    void thumbnails()
    {
        // Keys read kind:id:colour@size, with the colour in decimal: 0x2B1D14 is 2825492.
        QCOMPARE(StFxThumbs::key(QStringLiteral("avatar"), QStringLiteral("cat"), 0),
                 QStringLiteral("avatar:cat:0@96"));
        QCOMPARE(StFxThumbs::key(QStringLiteral("brow"), QStringLiteral("2"), 0x2B1D14),
                 QStringLiteral("brow:2:2825492@96"));
        QVERIFY(StFxThumbs::image(QStringLiteral("avatar"), QStringLiteral("cat"), 0).isNull());
        int asked = 0;
        bool ready = false;
        TdxFxThumbs::provider() = [&](const QString &, const QString &, quint32 rgb, int px) {
            ++asked;
            // Refusing other sizes makes the later non-null checks also prove that 96 pixels were
            // requested.
            if (!ready || px != 96)
                return QImage();
            QImage picture(px, px, QImage::Format_ARGB32_Premultiplied);
            // fromRgb() ignores the alpha byte and gives an opaque colour, so the pixel read back
            // below can equal the plain RGB value.
            picture.fill(QColor::fromRgb(QRgb(rgb)));
            return picture;
        };
        QVERIFY(StFxThumbs::image(QStringLiteral("brow"), QStringLiteral("2"), 0x2B1D14).isNull());
        QVERIFY(StFxThumbs::image(QStringLiteral("brow"), QStringLiteral("2"), 0x2B1D14).isNull());
        QCOMPARE(asked, 2);
        QCOMPARE(StFxThumbs::cachedCount(), 0);
        ready = true;
        QVERIFY(!StFxThumbs::image(QStringLiteral("brow"), QStringLiteral("2"), 0x2B1D14).isNull());
        QVERIFY(!StFxThumbs::image(QStringLiteral("brow"), QStringLiteral("2"), 0x2B1D14).isNull());
        // Two failed requests plus the first successful one make 3; the last call was answered
        // from the cache.
        QCOMPARE(asked, 3);
        QCOMPARE(StFxThumbs::image(QStringLiteral("brow"), QStringLiteral("2"), 0x9E9E9E).pixelColor(4, 4),
                 QColor(0x9E9E9E));
        QCOMPARE(StFxThumbs::cachedCount(), 2);

        QSignalSpy tick(&StVideoStudio::shared(), &StVideoStudio::tickChanged);
        // The shared studio lives beyond this test, so its tick is compared with a starting value,
        // not with a fixed number.
        const int before = StVideoStudio::shared().tick();
        StVideoStudio::shared().thumbsChanged();
        QCOMPARE(tick.count(), 1);
        QCOMPARE(StVideoStudio::shared().tick(), before + 1);
        QCOMPARE(StFxThumbs::cachedCount(), 0);
    }

    // A heading becomes current once it is at most 24 below the scroll position: 300 - 275 = 25
    // keeps tab 0, 300 - 276 = 24 selects tab 1. The tab is the index in the list of names, so
    // "filters" is 3 even though only three headings exist.
    void spy_data()
    {
        QTest::addColumn<qreal>("scrolled");
        QTest::addColumn<int>("tab");
        QTest::newRow("top") << 0.0 << 0;
        QTest::newRow("second heading 25 below the top") << 275.0 << 0;
        QTest::newRow("second heading exactly 24 below") << 276.0 << 1;
        QTest::newRow("second heading scrolled past") << 450.0 << 1;
        QTest::newRow("a heading the page lacks is skipped") << 700.0 << 3;
        QTest::newRow("past the end") << 5000.0 << 3;
    }
    // Headings at 0, 300 and 700; "avatars" is not on the page.
    void spy()
    {
        QFETCH(qreal, scrolled);
        QFETCH(int, tab);
        QQuickItem page;
        const QList<std::pair<QString, qreal>> headings = {{"video", 0}, {"appearance", 300}, {"filters", 700}};
        for (const auto &[name, y] : headings) {
            // The parent owns the heading and deletes it with the page, and also makes its y
            // relative to the page.
            auto *heading = new QQuickItem(&page);
            heading->setObjectName(name);
            heading->setY(y);
        }
        QCOMPARE(StPageScroll::spy(&page, {"video", "appearance", "avatars", "filters"}, scrolled), tab);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// below, after the definition.
TANDRO_QTEST_MAIN(TestStVideoFx)
#include "tst_st_video_fx.moc"
