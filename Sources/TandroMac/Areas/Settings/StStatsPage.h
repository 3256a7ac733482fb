#pragma once
// The Statistics page's rules: the live feed while the page shows (sample figures in
// screenshot mode), and the device test that another window asks for with the anchor
// "devicetest". Made by the page, gone with it. Main thread.

#include "StNavModel.h"
#include "StStatsFeed.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class StReportHost;

class StStatsPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showDeviceTest READ showDeviceTest WRITE setShowDeviceTest NOTIFY showDeviceTestChanged)
    Q_PROPERTY(QString reportBlocked READ reportBlocked CONSTANT)
    // Set by the view: the app's statistics feed and the settings navigation.
    Q_PROPERTY(StStatsFeed *feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(StNavModel *nav READ nav WRITE setNav NOTIFY navChanged)

public:
    static inline const QString kDeviceTest = QStringLiteral("devicetest");

    explicit StStatsPage(QObject *parent = nullptr);

    StStatsFeed *feed() const { return m_feed; }
    void setFeed(StStatsFeed *feed);
    StNavModel *nav() const { return m_nav; }
    void setNav(StNavModel *nav);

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
    void feedChanged();
    void navChanged();

private:
    void deviceTestAsked();

    QPointer<StStatsFeed> m_feed;
    QPointer<StNavModel> m_nav;
    // Shown (between appeared and disappeared), and whether the feed is held open for it.
    bool m_shown = false;
    bool m_open = false;
    bool m_showDeviceTest = false;
};
