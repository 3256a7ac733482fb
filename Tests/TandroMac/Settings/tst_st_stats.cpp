#include "NotifySpies.h"
#include "StLive.h"
#include "StNetPath.h"
#include "StStats.h"
#include "StStatsFeed.h"
#include "StStatsLive.h"
#include "StStatsModel.h"

#include <QTest>

namespace {

const QString kFixtures = QStringLiteral(TANDRO_PROC_DIR);

QString snap(const char *name)
{
    return kFixtures + u'/' + QString::fromLatin1(name);
}

QVariantMap stream(double expected, double lost)
{
    return {{"present", true}, {"codec", "opus"}, {"packetsExpected", expected}, {"packetsLost", lost}};
}

} // namespace

// The load sampler over recorded /proc and /sys trees, and the meeting statistics feed's texts.
class TestStStats : public QObject
{
    Q_OBJECT

private slots:
    void probesReadTheSnapshot()
    {
        const auto ticks = StStats::hostCpuTicks(snap("a"));
        QVERIFY(ticks);
        // user + nice + system + irq + softirq + steal; total adds idle and iowait.
        QCOMPARE(ticks->busy, quint64(1660));
        QCOMPARE(ticks->total, quint64(9860));
        QCOMPARE(StStats::activeProcessors(snap("a")), 4);
        // The command name holds blanks and brackets; utime 300 + stime 100 ticks at 100 Hz.
        QCOMPARE(StStats::processCpuSeconds(snap("a")), 4.0);
        QCOMPARE(StStats::physicalMemory(snap("a")), quint64(16) << 30);
        QCOMPARE(StStats::usedMemory(snap("a")).value_or(0), quint64(8) << 30);
        QCOMPARE(StStats::residentMemory(snap("a")).value_or(0), quint64(100) << 20);
        QCOMPARE(StStats::cpuFooter(snap("a")), QStringLiteral("3.2GHz Cores: 2"));
        QCOMPARE(StStats::heatText(snap("a")), QStringLiteral("54 \u00B0C"));
    }

    void bareMachine()
    {
        // No frequency, no thermal zones, no process files: what such a kernel gives.
        QCOMPARE(StStats::cpuFooter(snap("bare")), QStringLiteral("Cores: 2"));
        QCOMPARE(StStats::heatText(snap("bare")), QString());
        QCOMPARE(StStats::processCpuSeconds(snap("bare")), 0.0);
        QVERIFY(!StStats::residentMemory(snap("bare")));
        QVERIFY(!StStats::hostCpuTicks(snap("missing")));
    }

    void samplerAcrossTwoSnapshots()
    {
        double now = 100;
        StStatsModel model;
        model.setClock([&] { return now; });
        model.setRoot(snap("a"));
        model.start();
        QVERIFY(model.running());
        QCOMPARE(StLive::count(), 1);
        // The first sample fills memory and takes the processor baseline only.
        QCOMPARE(model.cpuApp(), QStringLiteral("--"));
        QCOMPARE(model.cpuAll(), QStringLiteral("--"));
        QCOMPARE(model.memAll(), QStringLiteral("8.00 GB (Medium)"));
        QVERIFY(model.memHigh());
        QCOMPARE(model.memFoot(), QStringLiteral("16.00 GB"));
        QCOMPARE(model.memApp(), QStringLiteral("100 MB"));
        QCOMPARE(model.cpuFoot(), QStringLiteral("3.2GHz Cores: 2"));

        now = 102;
        model.setRoot(snap("b"));
        model.sample();
        // 600 busy of 1400 ticks; 2.8 s of process time over 2 s on 4 processors.
        QCOMPARE(model.cpuAll(), QStringLiteral("43%"));
        QCOMPARE(model.cpuApp(), QStringLiteral("35%"));
        QVERIFY(qAbs(model.cpuAllFrac() - 600.0 / 1400.0) < 1e-9);
        QVERIFY(qAbs(model.cpuAppFrac() - 0.35) < 1e-9);
        QCOMPARE(model.memAll(), QStringLiteral("14.40 GB (High)"));
        QCOMPARE(model.memApp(), QStringLiteral("150 MB"));
        QCOMPARE(model.heat(), QStringLiteral("61 \u00B0C"));

        // Counters that went back change no processor figure and become the baseline.
        now = 104;
        model.setRoot(snap("a"));
        model.sample();
        QCOMPARE(model.cpuAll(), QStringLiteral("43%"));

        model.stop();
        QVERIFY(!model.running());
        QCOMPARE(StLive::count(), 0);
        QCOMPARE(model.cpuAll(), QStringLiteral("43%"));
    }

    // A sample signals the figures it changed and no others.
    void sampleSignals_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QByteArrayList>("fired");
        QTest::addColumn<QByteArrayList>("quiet");
        QTest::newRow("the first sample")
            << "start" << QByteArrayList{"memApp",  "memAll",  "memAppFrac", "memAllFrac", "memHigh",
                                         "memFoot", "cpuFoot", "heat",       "running"}
            << QByteArrayList{"cpuApp", "cpuAll", "cpuAppFrac", "cpuAllFrac"};
        QTest::newRow("the next snapshot")
            << "b" << QByteArrayList{"cpuApp", "cpuAll",     "cpuAppFrac", "cpuAllFrac", "memAll",
                                     "memApp", "memAllFrac", "memAppFrac", "heat"}
            << QByteArrayList{"cpuFoot", "memFoot", "memHigh", "running"};
        QTest::newRow("the same snapshot")
            << "a" << QByteArrayList{}
            << QByteArrayList{"cpuApp", "cpuAll", "memApp", "memAll", "memHigh", "memFoot", "heat", "running"};
        QTest::newRow("stop") << "stop" << QByteArrayList{"running"}
                              << QByteArrayList{"cpuApp", "memApp", "memAll", "heat", "cpuFoot"};
    }
    void sampleSignals()
    {
        QFETCH(QString, step);
        QFETCH(QByteArrayList, fired);
        QFETCH(QByteArrayList, quiet);
        double now = 100;
        StStatsModel model;
        model.setClock([&] { return now; });
        model.setRoot(snap("a"));
        if (step != "start")
            model.start();
        NotifySpies spies(&model);
        for (const QByteArray &p : fired + quiet)
            QVERIFY2(spies.has(p), p.constData());
        now = 102;
        if (step == "start") {
            model.start();
        } else if (step == "stop") {
            model.stop();
        } else {
            model.setRoot(snap(step.toLatin1().constData()));
            model.sample();
        }
        for (const QByteArray &p : fired)
            QVERIFY2(spies.fired(p), p.constData());
        for (const QByteArray &p : quiet)
            QVERIFY2(!spies.fired(p), p.constData());
        model.stop();
    }

    void startTwiceRegistersOnce()
    {
        StStatsModel model;
        model.setRoot(snap("a"));
        model.start();
        model.start();
        QCOMPARE(StLive::count(), 1);
        StLive::stopAll();
        QVERIFY(!model.running());
    }

    void memText_data()
    {
        QTest::addColumn<int>("perMille");
        QTest::addColumn<QString>("word");
        QTest::newRow("49.9%") << 499 << "(Low)";
        QTest::newRow("50%") << 500 << "(Medium)";
        QTest::newRow("89.9%") << 899 << "(Medium)";
        QTest::newRow("90%") << 900 << "(High)";
    }
    void memText()
    {
        QFETCH(int, perMille);
        QFETCH(QString, word);
        const quint64 phys = quint64(1000) << 20;
        QVERIFY(StStats::memText(quint64(perMille) << 20, phys).endsWith(word));
    }

    void rate_data()
    {
        QTest::addColumn<double>("bps");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0 kbps";
        QTest::newRow("999999") << 999999.0 << "1000 kbps";
        QTest::newRow("1000000") << 1000000.0 << "1.00 Mbps";
        QTest::newRow("1200000") << 1200000.0 << "1.20 Mbps";
    }
    void rate()
    {
        QFETCH(double, bps);
        QFETCH(QString, text);
        QCOMPARE(StStats::rate(bps), text);
    }

    void networkFromKernel()
    {
        // a: the wired link is up and the wireless one down; b: the other way round.
        QCOMPARE(StNetPath::fromKernel(snap("a")), QStringLiteral("Wired"));
        QCOMPARE(StNetPath::fromKernel(snap("b")), QStringLiteral("Wi-Fi"));
        QCOMPARE(StNetPath::fromKernel(snap("bare")), QString());
    }

    void networkFromManager_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<uint>("state");
        QTest::addColumn<QString>("shown");
        QTest::newRow("wifi") << "802-11-wireless" << 70u << "Wi-Fi";
        QTest::newRow("ethernet") << "802-3-ethernet" << 70u << "Wired";
        QTest::newRow("modem") << "gsm" << 70u << "Cellular";
        QTest::newRow("vpn") << "vpn" << 70u << "Other";
        QTest::newRow("local only") << "802-3-ethernet" << 50u << "Wired";
        QTest::newRow("connecting") << "802-11-wireless" << 40u << "";
        QTest::newRow("asleep") << "" << 10u << "";
    }
    void networkFromManager()
    {
        QFETCH(QString, type);
        QFETCH(uint, state);
        QFETCH(QString, shown);
        QCOMPARE(StNetPath::fromManager(type, state), shown);
    }

    void proxy_data()
    {
        QTest::addColumn<QString>("https");
        QTest::addColumn<QString>("http");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << ""
                              << ""
                              << ""
                              << "None";
        QTest::newRow("https with port") << "http://proxy.test:8080"
                                         << ""
                                         << ""
                                         << "proxy.test:8080";
        QTest::newRow("no port") << "http://proxy.test"
                                 << ""
                                 << ""
                                 << "proxy.test";
        QTest::newRow("https before socks") << "http://a.test:3128"
                                            << ""
                                            << "socks5://b.test:1080"
                                            << "a.test:3128";
        QTest::newRow("socks only") << ""
                                    << ""
                                    << "socks5://b.test:1080"
                                    << "b.test:1080";
        // A password in the variable never reaches the page.
        QTest::newRow("credentials") << ""
                                     << "http://ann:secret@c.test:81"
                                     << ""
                                     << "c.test:81";
    }
    void proxy()
    {
        QFETCH(QString, https);
        QFETCH(QString, http);
        QFETCH(QString, all);
        QFETCH(QString, shown);
        StStatsLive live(nullptr);
        StStatsFeed feed(live);
        feed.setEnvironment([&](const char *name) {
            const QByteArray n = QByteArray(name).toLower();
            return n == "https_proxy" ? https : n == "http_proxy" ? http : n == "all_proxy" ? all : QString();
        });
        feed.setDesktopProxy([] { return SystemInfo::Proxy{}; });
        QCOMPARE(feed.proxyText(), shown);
    }

    // The desktop's own setting comes before the variables a shell may carry.
    void desktopProxy_data()
    {
        using Mode = SystemInfo::Proxy::Mode;
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("shown");
        QTest::newRow("automatic") << int(Mode::Auto) << "" << 0 << "" << "Auto (PAC)";
        QTest::newRow("automatic over a variable") << int(Mode::Auto) << "" << 0 << "http://v.test:1" << "Auto (PAC)";
        QTest::newRow("typed in") << int(Mode::Manual) << "d.test" << 8080 << "http://v.test:1" << "d.test:8080";
        QTest::newRow("typed in, no port") << int(Mode::Manual) << "d.test" << 0 << "" << "d.test";
        QTest::newRow("typed in, no host") << int(Mode::Manual) << "" << 0 << "" << "On";
        QTest::newRow("none: the variable") << int(Mode::None) << "" << 0 << "http://v.test:1" << "v.test:1";
    }
    void desktopProxy()
    {
        QFETCH(int, mode);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, variable);
        QFETCH(QString, shown);
        StStatsLive live(nullptr);
        StStatsFeed feed(live);
        feed.setEnvironment([&](const char *name) { return QByteArray(name) == "https_proxy" ? variable : QString(); });
        feed.setDesktopProxy([&] { return SystemInfo::Proxy{SystemInfo::Proxy::Mode(mode), host, port}; });
        QCOMPARE(feed.proxyText(), shown);
    }

    void cipher_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "--";
        QTest::newRow("gcm 256") << "AEAD_AES_256_GCM"
                                 << "AES-256-GCM, DTLS-SRTP";
        QTest::newRow("cm 80") << "AES_CM_128_HMAC_SHA1_80"
                               << "AES-128-CM (HMAC-SHA1-80), DTLS-SRTP";
        QTest::newRow("unknown") << "NEW_SUITE"
                                 << "NEW_SUITE, DTLS-SRTP";
    }
    void cipher()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(StStatsFeed::cipher(name), shown);
    }

    void openCloseCounts()
    {
        StStatsLive live(nullptr);
        StStatsFeed feed(live);
        feed.netPath().setUseBus(false);
        feed.open();
        feed.open();
        feed.close();
        QVERIFY(feed.isOpen());
        feed.close();
        QVERIFY(!feed.isOpen());
        feed.close();
        QCOMPARE(feed.users(), 0);
        // A snapshot after the last close changes nothing.
        feed.apply({{"connected", true}, {"serverHost", "media.test"}});
        QCOMPARE(live.dataCenter(), QStringLiteral("--"));
    }

    // Loss over two readings, then a restart of the stream's counters.
    void lossAcrossSnapshots()
    {
        StStatsLive live(nullptr);
        StStatsFeed feed(live);
        feed.netPath().setUseBus(false);
        feed.open();
        auto send = [&](const QVariantMap &audio) {
            feed.apply({{"connected", true}, {"audioSend", audio}});
            return live.cell(0, 4, 0);
        };
        QCOMPARE(send(stream(1000, 5)), QStringLiteral("0.5% (0.5%)"));
        QCOMPARE(send(stream(1100, 25)), QStringLiteral("2.3% (20.0%)"));
        QCOMPARE(send(stream(100, 1)), QStringLiteral("1.0% (1.0%)"));
        QCOMPARE(send(stream(100, 500)), QStringLiteral("100.0% (100.0%)"));
        QCOMPARE(send(QVariantMap{{"present", true}}), QStringLiteral("--"));
        QCOMPARE(send(QVariantMap{}), QStringLiteral("--"));
        QCOMPARE(live.cell(0, 1, 0), QStringLiteral("--"));
        feed.close();
    }

    void snapshotTexts_data()
    {
        QTest::addColumn<QVariantMap>("video");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("rtt");
        QTest::newRow("full")
            << QVariantMap{{"present", true}, {"width", 1280}, {"height", 720}, {"fps", 30.0}, {"rttMs", 41.6}}
            << "1280*720"
            << "30"
            << "42 ms";
        QTest::newRow("no height") << QVariantMap{{"present", true}, {"width", 1280}, {"height", 0}, {"fps", 30.0}}
                                   << "--"
                                   << "30"
                                   << "--";
        QTest::newRow("no width") << QVariantMap{{"present", true}, {"width", 0}, {"height", 720}, {"fps", 30.0}}
                                  << "--"
                                  << "--"
                                  << "--";
        QTest::newRow("not a number")
            << QVariantMap{{"present", true}, {"width", qQNaN()}, {"height", 720}, {"fps", 30.0}} << "--"
            << "--"
            << "--";
        QTest::newRow("fraction") << QVariantMap{{"present", true}, {"width", 640.7}, {"height", 360.2}, {"fps", 24.4}}
                                  << "640*360"
                                  << "24"
                                  << "--";
    }
    void snapshotTexts()
    {
        QFETCH(QVariantMap, video);
        QFETCH(QString, resolution);
        QFETCH(QString, fps);
        QFETCH(QString, rtt);
        StStatsLive live(nullptr);
        StStatsFeed feed(live);
        feed.netPath().setUseBus(false);
        feed.open();
        feed.apply({{"connected", true}, {"videoRecv", video}});
        QCOMPARE(live.cell(1, 4, 1), resolution);
        QCOMPARE(live.cell(1, 5, 1), fps);
        QCOMPARE(live.cell(1, 1, 1), rtt);
        feed.close();
    }

    // Snapshots as a meeting sends them: measured rates on the second, then the meeting's end.
    void feedFromSnapshots()
    {
        StStatsLive live(nullptr);
        StStatsFeed feed(live);
        feed.netPath().setUseBus(false);
        feed.open();
        const QVariantMap audio{{"present", true}, {"clockRate", 44100}, {"codec", "opus"}, {"jitterMs", 3.2}};
        QVariantMap snap{{"connected", true},
                         {"sampledMs", 1000.0},
                         {"txBytes", 0},
                         {"rxBytes", 0},
                         {"connectionType", "UDP"},
                         {"serverHost", "media.test"},
                         {"srtpCipher", "AEAD_AES_128_GCM"},
                         {"audioSend", audio}};
        feed.take(snap);
        QTRY_COMPARE(live.dataCenter(), QStringLiteral("media.test"));
        QCOMPARE(live.bandwidth(), QStringLiteral("--"));
        QCOMPARE(live.encryption(), QStringLiteral("AES-128-GCM, DTLS-SRTP"));
        QCOMPARE(live.cell(0, 0, 0), QStringLiteral("44.1 kHz"));
        QCOMPARE(live.cell(0, 3, 0), QStringLiteral("3 ms"));
        snap["sampledMs"] = 2000.0;
        snap["txBytes"] = 150000;
        snap["rxBytes"] = 106250;
        feed.take(snap);
        QTRY_COMPARE(live.bandwidth(), QStringLiteral("\u2191 1.20 Mbps   \u2193 850 kbps"));
        // Marked busy: ignored entirely.
        feed.take({{"busy", true}});
        feed.take({{"connected", false}});
        QTRY_COMPARE(live.dataCenter(), QStringLiteral("--"));
        QCOMPARE(live.cell(0, 0, 0), QStringLiteral("--"));
        QCOMPARE(live.bandwidth(), QStringLiteral("--"));
        feed.close();
    }

    void availableRateShowsOtherDirectionAsZero()
    {
        StStatsLive live(nullptr);
        StStatsFeed feed(live);
        feed.netPath().setUseBus(false);
        feed.open();
        feed.apply({{"connected", true}, {"availOutBps", 1200000}, {"availInBps", -1}, {"sampledMs", 5.0}});
        QCOMPARE(live.bandwidth(), QStringLiteral("\u2191 1.20 Mbps   \u2193 0 kbps"));
        feed.close();
    }

    void spoken_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << QStringList{"--"} << "not available";
        QTest::newRow("begins with --") << QStringList{"--x"} << "--x";
        QTest::newRow("pair") << QStringList{"--", "opus"} << "Send not available, receive opus";
    }
    void spoken()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, said);
        QCOMPARE(StStatsLive::spoken(values), said);
    }

    void cellsOutsideTheTable()
    {
        StStatsLive live(nullptr);
        QCOMPARE(live.cell(0, 5, 0), QStringLiteral("--"));
        QCOMPARE(live.cell(3, 0, 0), QStringLiteral("--"));
        QVERIFY(!live.setCell(0, 5, 0, QStringLiteral("x")));
        QCOMPARE(StStatsLive::emptyCells().at(0).size(), 5);
        QCOMPARE(StStatsLive::emptyCells().at(2).size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestStStats)
#include "tst_st_stats.moc"
