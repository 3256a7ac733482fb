#include "LogTail.h"
#include "MtS54.h"
#include "MtTileLayers.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QCoroSignal>
#include <QTest>

using namespace tandro::room;

namespace {

// Holds requests until opened.
class Gate : public QObject
{
    Q_OBJECT
public:
    bool held = false;
    // Lets the waiting request finish; the next one waits again.
    void step()
    {
        emit opened();
        QCoreApplication::processEvents();
    }
    void open()
    {
        held = false;
        step();
    }
signals:
    void opened();
};

// A remote camera that writes each request to a shared list and fails the kinds it is told to.
class ScriptedPublication : public RemoteTrackPublication
{
public:
    ScriptedPublication(QString identity, QString sid, QStringList &calls, Gate &gate, VideoDimensions size)
        : RemoteTrackPublication(std::move(sid), QStringLiteral("camera"), TrackKind::Video, TrackSource::Camera)
        , m_identity(std::move(identity))
        , m_calls(calls)
        , m_gate(gate)
    {
        setDimensions(size);
        setTrack(std::make_shared<RemoteVideoTrack>(QStringLiteral("camera"), TrackSource::Camera));
    }

    QSet<QString> failing;

    QCoro::Task<RoomResult<void>> setVideoEnabled(bool enabled) override
    {
        co_return co_await answer(enabled ? QStringLiteral("enable") : QStringLiteral("disable"),
                                  [this, enabled] { m_enabled = enabled; });
    }
    QCoro::Task<RoomResult<void>> setPreferredDimensions(VideoDimensions d) override
    {
        co_return co_await answer(QStringLiteral("dims %1x%2").arg(d.width).arg(d.height), [] {});
    }
    QCoro::Task<RoomResult<void>> setPreferredFrameRate(int fps) override
    {
        co_return co_await answer(QStringLiteral("fps %1").arg(fps), [] {});
    }

private:
    QCoro::Task<RoomResult<void>> answer(QString what, std::function<void()> done)
    {
        m_calls << m_identity + QLatin1Char(' ') + what;
        if (m_gate.held)
            co_await qCoro(&m_gate, &Gate::opened);
        if (failing.contains(what.section(QLatin1Char(' '), 0, 0)))
            co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("refused"));
        done();
        co_return RoomResult<void>{};
    }

    QString m_identity;
    QStringList &m_calls;
    Gate &m_gate;
};

class FakeHost : public MtTileLayersHost
{
public:
    bool room = true;
    bool connected = true;
    std::vector<CameraPublication> cams;
    std::vector<MtStageTile> tiles;
    bool away = false;
    double scale = 1.0;
    MtPerfTierKind tier = MtPerfTierKind::Mid;
    qint64 now = 10'000;
    std::vector<std::pair<double, std::function<void()>>> scheduled;

    bool inRoom() const override { return room; }
    bool roomConnected() const override { return connected; }
    std::vector<CameraPublication> cameraPublications() const override { return cams; }
    std::vector<MtStageTile> stageTiles() const override { return tiles; }
    bool windowAway() const override { return away; }
    double backingScale() const override { return scale; }
    MtPerfTierKind perfTier() const override { return tier; }
    qint64 nowMs() const override { return now; }
    void after(double seconds, std::function<void()> work) override
    {
        scheduled.emplace_back(seconds, std::move(work));
    }

    // Runs what is due, as the event loop would.
    void runScheduled()
    {
        auto due = std::move(scheduled);
        scheduled.clear();
        for (auto &[s, work] : due)
            work();
    }
};

struct Meeting
{
    QStringList calls;
    Gate gate;
    FakeHost host;
    MtTileLayers layers{host, SettingsStore::shared()};
    std::map<QString, std::shared_ptr<ScriptedPublication>> pubs;

    std::shared_ptr<ScriptedPublication> join(const QString &identity, VideoDimensions size = {1280, 720},
                                              const QString &sid = {})
    {
        auto pub =
            std::make_shared<ScriptedPublication>(identity, sid.isEmpty() ? "TR_" + identity : sid, calls, gate, size);
        pubs[identity] = pub;
        std::erase_if(host.cams, [&](const auto &c) { return c.identity == identity; });
        host.cams.push_back({identity, pub});
        if (std::none_of(host.tiles.begin(), host.tiles.end(), [&](const auto &t) { return t.id == identity; }))
            host.tiles.push_back({identity, identity, false, false, true, 16.0 / 9.0});
        return pub;
    }
    void layout(std::vector<MtTileBox> boxes, QSet<QString> extraIds = {})
    {
        for (const auto &b : boxes)
            extraIds.insert(b.id);
        layers.setLayout(extraIds, boxes);
    }
    QStringList pass()
    {
        const qsizetype from = calls.size();
        layers.reportTiles();
        QCoreApplication::processEvents();
        return calls.mid(from);
    }
};

} // namespace

class TestTileLayers : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        qunsetenv("TANDRO_S54_OFF");
        SettingsStore::shared().remove(QStringLiteral("video.macTileLayers"));
    }

    void chooseLayer_data()
    {
        QTest::addColumn<QList<int>>("args"); // viewW, viewH, trackW, trackH, current
        QTest::addColumn<int>("layer");
        QTest::newRow("quarter") << QList<int>{320, 180, 1280, 720, -1} << 1;
        QTest::newRow("half") << QList<int>{640, 360, 1280, 720, -1} << 2;
        QTest::newRow("full") << QList<int>{800, 450, 1280, 720, -1} << 3;
        QTest::newRow("full kept while shrinking a little") << QList<int>{700, 394, 1280, 720, 3} << 3;
        QTest::newRow("full dropped when clearly smaller") << QList<int>{600, 338, 1280, 720, 3} << 2;
        QTest::newRow("step up at once") << QList<int>{800, 450, 1280, 720, 1} << 3;
        QTest::newRow("unknown track size") << QList<int>{640, 360, 0, 0, -1} << 2;
        QTest::newRow("empty view") << QList<int>{0, 0, 1280, 720, 3} << 1;
        QTest::newRow("portrait track") << QList<int>{360, 640, 720, 1280, -1} << 2;
        QTest::newRow("current above 3") << QList<int>{100, 56, 1280, 720, 7} << 1;
    }

    void chooseLayer()
    {
        QFETCH(QList<int>, args);
        QTEST(MtS54::chooseLayer(args[0], args[1], args[2], args[3], args[4]), "layer");
    }

    void layerDims_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("dims");
        QTest::newRow("medium") << 2 << 1280 << 720 << "640x360";
        QTest::newRow("low") << 1 << 1280 << 720 << "320x180";
        QTest::newRow("paused asks low, at least 1") << 0 << 2 << 2 << "1x1";
        QTest::newRow("unknown size") << 3 << 0 << 0 << "1280x720";
        QTest::newRow("above high") << 5 << 640 << 480 << "640x480";
    }

    void layerDims()
    {
        QFETCH(int, layer);
        QFETCH(int, w);
        QFETCH(int, h);
        const auto d = MtS54::layerDims(layer, w, h);
        QTEST(QStringLiteral("%1x%2").arg(d.width).arg(d.height), "dims");
    }

    // Each row: offers "layer@ms" in turn; expected committed layer after each ("w" while waiting).
    void debounce_data()
    {
        QTest::addColumn<int>("committed");
        QTest::addColumn<QStringList>("offers");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first commits at once") << -1 << QStringList{"3@0"} << QStringList{"3"};
        QTest::newRow("step down waits 1.2 s")
            << 3 << QStringList{"1@10000", "1@10500", "1@11200"} << QStringList{"w1200", "w700", "1"};
        QTest::newRow("new wish restarts the wait") << 3 << QStringList{"1@10000", "2@10500", "2@11600", "2@11700"}
                                                    << QStringList{"w1200", "w1200", "w100", "2"};
        QTest::newRow("step up waits 0.2 s")
            << 1 << QStringList{"3@5000", "3@5199", "3@5200"} << QStringList{"w200", "w1", "3"};
        QTest::newRow("pause waits 2 s") << 2 << QStringList{"0@0", "0@1999", "0@2000"}
                                         << QStringList{"w2000", "w1", "0"};
        QTest::newRow("resume from pause is a step up") << 0 << QStringList{"2@0", "2@200"} << QStringList{"w200", "2"};
        QTest::newRow("same as committed cancels")
            << 3 << QStringList{"1@0", "3@100", "1@200"} << QStringList{"w1200", "3", "w1200"};
    }

    void debounce()
    {
        QFETCH(int, committed);
        QFETCH(QStringList, offers);
        QFETCH(QStringList, after);
        MtLayerDebounce d;
        d.committedLayer = committed;
        for (qsizetype i = 0; i < offers.size(); ++i) {
            const auto wait = d.offer(offers[i].section('@', 0, 0).toInt(), offers[i].section('@', 1).toLongLong());
            const QString got = wait ? QStringLiteral("w%1").arg(*wait) : QString::number(d.committedLayer);
            QCOMPARE(got, after[i]);
            QCOMPARE(d.pending, wait ? offers[i].section('@', 0, 0).toInt() : -1);
        }
    }

    // What a tile's size on screen asks of a 1280 x 720 camera.
    void sizes_data()
    {
        QTest::addColumn<MtPerfTierKind>("tier");
        QTest::addColumn<double>("scale");
        QTest::addColumn<MtTileBox>("box");
        QTest::addColumn<VideoDimensions>("track");
        QTest::addColumn<QStringList>("calls");

        const auto mid = MtPerfTierKind::Mid;
        const auto low = MtPerfTierKind::Low;
        const auto high = MtPerfTierKind::High;
        const VideoDimensions hd{1280, 720};
        QTest::newRow("mid small") << mid << 1.0 << MtTileBox{"bob", 320, 180, false} << hd
                                   << QStringList{"bob dims 320x180"};
        QTest::newRow("mid half") << mid << 1.0 << MtTileBox{"bob", 640, 360, false} << hd
                                  << QStringList{"bob dims 640x360"};
        QTest::newRow("mid large") << mid << 1.0 << MtTileBox{"bob", 800, 450, false} << hd
                                   << QStringList{"bob dims 1280x720"};
        QTest::newRow("retina doubles the pixels")
            << mid << 2.0 << MtTileBox{"bob", 400, 225, false} << hd << QStringList{"bob dims 1280x720"};
        QTest::newRow("high small") << high << 1.0 << MtTileBox{"bob", 320, 180, false} << hd
                                    << QStringList{"bob dims 320x180"};
        QTest::newRow("low large is capped at half, 24 fps")
            << low << 1.0 << MtTileBox{"bob", 800, 450, false} << hd << QStringList{"bob dims 640x360", "bob fps 24"};
        QTest::newRow("low small, 15 fps")
            << low << 1.0 << MtTileBox{"bob", 300, 200, false} << hd << QStringList{"bob dims 320x180", "bob fps 15"};
        QTest::newRow("low stage tile, 24 fps")
            << low << 1.0 << MtTileBox{"bob", 300, 200, true} << hd << QStringList{"bob dims 320x180", "bob fps 24"};
        QTest::newRow("unknown track size")
            << mid << 1.0 << MtTileBox{"bob", 640, 360, false} << VideoDimensions{} << QStringList{"bob dims 640x360"};
        QTest::newRow("portrait track") << mid << 1.0 << MtTileBox{"bob", 360, 640, false} << VideoDimensions{720, 1280}
                                        << QStringList{"bob dims 360x640"};
        QTest::newRow("1-point sliver is left out")
            << mid << 1.0 << MtTileBox{"bob", 1, 300, false} << hd << QStringList();
    }

    void sizes()
    {
        QFETCH(MtPerfTierKind, tier);
        QFETCH(double, scale);
        QFETCH(MtTileBox, box);
        QFETCH(VideoDimensions, track);
        QFETCH(QStringList, calls);
        Meeting m;
        m.host.tier = tier;
        m.host.scale = scale;
        m.join(QStringLiteral("bob"), track);
        m.layout({box});
        QCOMPARE(m.pass(), calls);
        QCOMPARE(m.pass(), QStringList()); // nothing asked twice
    }

    void lowTierCrowdedStage()
    {
        Meeting m;
        m.host.tier = MtPerfTierKind::Low;
        std::vector<MtTileBox> boxes;
        for (const QString id : {"a", "b", "c", "d", "e"}) {
            m.join(id);
            boxes.push_back({id, 356, 200, false});
        }
        m.join(QStringLiteral("f"));
        boxes.push_back({"f", 711, 400, false});
        m.layout(boxes);
        const QStringList calls = m.pass();
        // Six shown: the 200-high ones get the low layer at 15 fps, the 400-high one half at 24.
        for (const QString id : {"a", "b", "c", "d", "e"}) {
            QVERIFY(calls.contains(id + " dims 320x180"));
            QVERIFY(calls.contains(id + " fps 15"));
        }
        QVERIFY(calls.contains("f dims 640x360"));
        QVERIFY(calls.contains("f fps 24"));
        QCOMPARE(calls.size(), 12);
    }

    void pagedAwayAndBack()
    {
        Meeting m;
        LogTail log;
        m.join(QStringLiteral("bob"));
        m.layout({{"bob", 320, 180, false}});
        QCOMPARE(m.pass(), QStringList{"bob dims 320x180"});

        m.layout({}, {"bob"}); // on another gallery page
        m.host.now += 100;
        QCOMPARE(m.pass(), QStringList());
        QCOMPARE(m.host.scheduled.size(), size_t(1));
        QCOMPARE(m.host.scheduled.back().first, 2.02);

        m.host.now += 2000;
        m.host.runScheduled();
        QCoreApplication::processEvents();
        QCOMPARE(m.calls.mid(1), QStringList{"bob disable"});

        m.layout({{"bob", 320, 180, false}});
        m.host.now += 1000;
        QCOMPARE(m.pass(), QStringList());
        QCOMPARE(m.host.scheduled.back().first, 0.22);
        m.host.now += 200;
        QCOMPARE(m.pass(), (QStringList{"bob enable", "bob dims 320x180"}));
        QCOMPARE(log.lines(), (QStringList{"video: layer bob LOW 320x180", "video: layer bob paused",
                                           "video: layer bob LOW 320x180"}));
    }

    void stalePassTimerDoesNothing()
    {
        Meeting m;
        m.join(QStringLiteral("bob"));
        m.layout({{"bob", 800, 450, false}});
        m.pass();
        m.layout({{"bob", 320, 180, false}});
        m.pass(); // waits for the step down
        QCOMPARE(m.host.scheduled.size(), size_t(1));
        m.layout({{"bob", 300, 169, false}});
        m.pass(); // a newer timer
        m.host.now += 5000;
        auto first = std::move(m.host.scheduled.front().second);
        first();
        QCoreApplication::processEvents();
        QCOMPARE(m.calls, QStringList{"bob dims 1280x720"});
        m.host.scheduled.back().second();
        QCoreApplication::processEvents();
        QCOMPARE(m.calls.last(), QStringLiteral("bob dims 320x180"));
    }

    void awayOnMidTier()
    {
        Meeting m;
        m.join(QStringLiteral("bob"));
        m.join(QStringLiteral("cy"));
        m.host.away = true;
        QCOMPARE(m.pass(), (QStringList{"bob dims 640x360", "cy dims 640x360"}));
        m.host.tier = MtPerfTierKind::Low;
        QCOMPARE(m.pass(), QStringList()); // away on low: layer 1 after the step-down wait, no cap
        m.host.now += 1200;
        QCOMPARE(m.pass(), (QStringList{"bob dims 320x180", "cy dims 320x180"}));
    }

    void notMeasuredYet_data()
    {
        QTest::addColumn<MtPerfTierKind>("tier");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("low") << MtPerfTierKind::Low << QStringList{"bob dims 320x180"};
        QTest::newRow("mid") << MtPerfTierKind::Mid << QStringList{"bob dims 320x180"};
        QTest::newRow("high") << MtPerfTierKind::High << QStringList();
    }

    void notMeasuredYet()
    {
        QFETCH(MtPerfTierKind, tier);
        Meeting m;
        m.host.tier = tier;
        m.join(QStringLiteral("bob"));
        QTEST(m.pass(), "calls");
        QCOMPARE(m.pass(), QStringList());
    }

    void newTrackIsAskedAgain()
    {
        Meeting m;
        m.join(QStringLiteral("bob"));
        m.layout({{"bob", 320, 180, false}});
        m.pass();
        QCOMPARE(m.pass(), QStringList());
        m.join(QStringLiteral("bob"), {1280, 720}, QStringLiteral("TR_new"));
        QCOMPARE(m.pass(), QStringList{"bob dims 320x180"});
    }

    void chainKeepsOrder()
    {
        Meeting m;
        m.join(QStringLiteral("bob"));
        m.join(QStringLiteral("cy"));
        m.host.tier = MtPerfTierKind::Low;
        m.layout({{"bob", 800, 450, false}, {"cy", 320, 180, false}});
        m.gate.held = true;
        m.layers.reportTiles();
        QVERIFY(m.calls.isEmpty()); // the requests start after the pass
        QCoreApplication::processEvents();
        QCOMPARE(m.calls, QStringList{"bob dims 640x360"}); // cy waits for bob's request
        QVERIFY(m.layers.requestsRunning());
        QCOMPARE(m.pass(), QStringList()); // in flight: not sent again
        m.gate.step();
        QCOMPARE(m.calls, (QStringList{"bob dims 640x360", "bob fps 24"}));
        m.gate.step();
        QCOMPARE(m.calls.mid(2), QStringList{"cy dims 320x180"});
        m.gate.step();
        QCOMPARE(m.calls.mid(3), QStringList{"cy fps 15"});
        QVERIFY(m.layers.requestsRunning());
        m.gate.open();
        QVERIFY(!m.layers.requestsRunning());
        QCOMPARE(m.calls.size(), 4);
    }

    void refusalsAreAskedAgain()
    {
        Meeting m;
        LogTail log;
        auto bob = m.join(QStringLiteral("bob"));
        bob->failing = {"dims"};
        m.layout({{"bob", 320, 180, false}});
        QCOMPARE(m.pass(), QStringList{"bob dims 320x180"});
        QCOMPARE(m.layers.s54Tiles().at("bob").sentLayer, -2);
        QCOMPARE(m.pass(), QStringList{"bob dims 320x180"});
        QCOMPARE(log.lines(), QStringList{"video: a layer request was refused - it will be asked again"});
        bob->failing.clear();
        QCOMPARE(m.pass(), QStringList{"bob dims 320x180"});
        QCOMPARE(m.pass(), QStringList());
        QCOMPARE(log.lines().last(), QStringLiteral("video: layer bob LOW 320x180"));
    }

    void refusedEnableStopsTheTask()
    {
        Meeting m;
        auto bob = m.join(QStringLiteral("bob"));
        m.layout({{"bob", 320, 180, false}});
        m.pass();
        m.layout({}, {"bob"});
        m.pass();
        m.host.now += 2000;
        QCOMPARE(m.pass(), QStringList{"bob disable"});
        bob->failing = {"enable"};
        m.layout({{"bob", 640, 360, false}});
        m.pass();
        m.host.now += 200;
        QCOMPARE(m.pass(), QStringList{"bob enable"});
        bob->failing.clear();
        QCOMPARE(m.pass(), (QStringList{"bob enable", "bob dims 640x360"}));
    }

    void unsubscribedIsSkipped()
    {
        Meeting m;
        auto bob = m.join(QStringLiteral("bob"));
        bob->setTrack(nullptr);
        m.layout({{"bob", 320, 180, false}});
        QCOMPARE(m.pass(), QStringList());
        bob->setTrack(std::make_shared<RemoteVideoTrack>(QStringLiteral("camera"), TrackSource::Camera));
        QCOMPARE(m.pass(), QStringList{"bob dims 320x180"});
    }

    void entriesFollowPublications()
    {
        Meeting m;
        m.join(QStringLiteral("bob"));
        m.layout({{"bob", 320, 180, false}});
        m.pass();
        m.layout({{"bob", 1, 300, false}}); // left out: debounce reset, entry kept
        m.pass();
        QCOMPARE(m.layers.s54Tiles().at("bob").deb.committedLayer, -1);
        QCOMPARE(m.layers.s54Tiles().at("bob").sentLayer, 1);
        m.host.cams.clear();
        QCOMPARE(m.pass(), QStringList());
        QVERIFY(m.layers.s54Tiles().empty());
        QVERIFY(m.host.scheduled.empty());
    }

    void switchedOff_data()
    {
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("off");
        QTest::newRow("default") << QByteArray() << true << false;
        QTest::newRow("env 1") << QByteArray("1") << true << true;
        QTest::newRow("env 1yes") << QByteArray("1yes") << true << true;
        QTest::newRow("env 0") << QByteArray("0") << true << false;
        QTest::newRow("env true") << QByteArray("true") << true << false;
        QTest::newRow("setting off") << QByteArray() << false << true;
    }

    void switchedOff()
    {
        QFETCH(QByteArray, env);
        QFETCH(bool, setting);
        QFETCH(bool, off);
        if (!env.isNull())
            qputenv("TANDRO_S54_OFF", env);
        SettingsStore::shared().set(QStringLiteral("video.macTileLayers"), QJsonValue(setting));
        QCOMPARE(MtTileLayers::s54Off(SettingsStore::shared()), off);
        Meeting m;
        m.join(QStringLiteral("bob"));
        m.layout({{"bob", 320, 180, false}});
        QCOMPARE(m.pass().isEmpty(), off);
    }

    void passNeedsTheRoom()
    {
        Meeting m;
        m.join(QStringLiteral("bob"));
        m.layout({{"bob", 320, 180, false}});
        m.host.connected = false;
        QCOMPARE(m.pass(), QStringList());
        m.host.connected = true;
        m.host.room = false;
        m.layers.queueReport();
        QVERIFY(m.host.scheduled.empty());
        m.host.room = true;
        m.layers.queueReport();
        m.layers.queueReport();
        QCOMPARE(m.host.scheduled.size(), size_t(1));
        QCOMPARE(m.host.scheduled.front().first, 0.03);
        m.host.runScheduled();
        QCoreApplication::processEvents();
        QCOMPARE(m.calls, QStringList{"bob dims 320x180"});
        m.layers.queueReport(); // the pass cleared the flag
        QCOMPARE(m.host.scheduled.size(), size_t(1));
    }

    void resetForgets()
    {
        Meeting m;
        m.join(QStringLiteral("bob"));
        m.layout({{"bob", 800, 450, false}});
        m.pass();
        m.layout({{"bob", 320, 180, false}});
        m.pass();
        m.layers.reset();
        QVERIFY(m.layers.s54Tiles().empty());
        m.host.runScheduled(); // the old timer is stale
        QCOMPARE(m.calls, QStringList{"bob dims 1280x720"});
        // Nothing measured after the reset: the low layer through the sweep.
        QCOMPARE(m.pass(), QStringList{"bob dims 320x180"});
    }
};

TANDRO_TEST_MAIN_CORE(TestTileLayers)
#include "tst_tile_layers.moc"
