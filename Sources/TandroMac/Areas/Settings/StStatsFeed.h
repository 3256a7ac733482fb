#pragma once
// Turns the meeting's once-a-second statistics snapshot into the texts of StStatsLive while
// at least one Statistics page has it open; also follows the network type and reads the
// proxy the desktop sets. Main thread.

#include "SystemInfo.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

#include <array>
#include <functional>

class StNetPath;
class StStatsLive;

// What packet loss needs between snapshots, for one stream.
struct StStatsLoss
{
    bool have = false;
    double prevExpected = 0;
    double prevLost = 0;
    double maxPct = 0;
};

class StStatsFeed : public QObject
{
    Q_OBJECT
    // A singleton only to hand the feed to the pages QML makes.
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit StStatsFeed(StStatsLive &live, QObject *parent = nullptr);
    ~StStatsFeed() override;
    static StStatsFeed &shared();
    static StStatsFeed *create(QQmlEngine *, QJSEngine *);

    StStatsLive &live() { return m_live; }

    void open();
    void close();
    bool isOpen() const { return m_open; }
    // A meeting's statistics snapshot; while open it is applied once the sender has finished.
    void take(const QVariantMap &snapshot);
    int users() const { return m_users; }
    StNetPath &netPath() { return *m_net; }
    // The proxy text from environment values (the platform's proxy settings); for tests.
    void setEnvironment(std::function<QString(const char *)> env) { m_env = std::move(env); }
    // The desktop's proxy settings as the platform reads them; for tests.
    void setDesktopProxy(std::function<SystemInfo::Proxy()> read) { m_desktopProxy = std::move(read); }

    void apply(const QVariantMap &snapshot);
    QString proxyText() const;
    static QString cipher(const QString &name);
    static bool flag(const QVariantMap &d, const QString &key);
    static double num(const QVariantMap &d, const QString &key, double fallback);

private:
    void bandwidth(const QVariantMap &snapshot);
    void applyColumn(int section, int col, const QVariantMap &stream);
    QString lossText(StStatsLoss &tracker, double expected, double lost);

    StStatsLive &m_live;
    StNetPath *m_net;
    std::function<QString(const char *)> m_env;
    std::function<SystemInfo::Proxy()> m_desktopProxy;
    bool m_open = false;
    int m_users = 0;
    std::array<StStatsLoss, 6> m_loss{};
    double m_prevTx = 0;
    double m_prevRx = 0;
    double m_prevMs = 0;
    QString m_netType;
};
