#pragma once
// The Statistics page's rules: the live feed while the page shows (sample figures in
// screenshot mode), and the device test that another window asks for with the anchor
// "devicetest". Made by the page, gone with it. Main thread.

#include <QObject>
#include <QQmlEngine>

class StReportHost;

class StNavModel;
class StStatsFeed;
class StStatsLive;

class StStatsPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showDeviceTest READ showDeviceTest WRITE setShowDeviceTest NOTIFY showDeviceTestChanged)
    Q_PROPERTY(QString reportBlocked READ reportBlocked CONSTANT)

public:
    static inline const QString kDeviceTest = QStringLiteral("devicetest");

    explicit StStatsPage(QObject *parent = nullptr);

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    Q_INVOKABLE void anchorChanged() { deviceTestAsked(); }
    bool showDeviceTest() const { return m_showDeviceTest; }
    void setShowDeviceTest(bool on);
    // Why "Report problem" cannot act: no form is installed. Empty when it can.
    QString reportBlocked() const;
    Q_INVOKABLE void report();
    // Once at start, before any page.
    static void setReportHost(StReportHost *host);

signals:
    void showDeviceTestChanged();

private:
    // The view makes this page object itself, so it takes the app's statistics and navigation.
    StStatsLive &m_live;
    StStatsFeed &m_feed;
    StNavModel &m_nav;
    void deviceTestAsked();

    bool m_open = false;
    bool m_showDeviceTest = false;
};
