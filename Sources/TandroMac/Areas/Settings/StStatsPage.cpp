#include "StStatsPage.h"

#include "StReportHost.h"

#include "StNavModel.h"
#include "StStatsFeed.h"
#include "StStatsLive.h"
#include "TdxShot.h"

#include <QPointer>
#include <QTimer>

StStatsPage::StStatsPage(QObject *parent)
    : QObject(parent)
    , m_live(StStatsLive::shared())
    , m_feed(StStatsFeed::shared())
    , m_nav(StNavModel::shared())
{
}

void StStatsPage::appeared()
{
    if (TdxShot::active()) {
        m_live.loadSample();
    } else if (!m_open) {
        m_open = true;
        m_feed.open();
    }
    deviceTestAsked();
}

void StStatsPage::disappeared()
{
    if (m_open) {
        m_open = false;
        m_feed.close();
    }
}

void StStatsPage::setShowDeviceTest(bool on)
{
    if (m_showDeviceTest == on)
        return;
    m_showDeviceTest = on;
    emit showDeviceTestChanged();
}

namespace {

StReportHost *g_reportHost = nullptr;

} // namespace

void StStatsPage::setReportHost(StReportHost *host)
{
    g_reportHost = host;
}

QString StStatsPage::reportBlocked() const
{
    return g_reportHost ? QString() : QStringLiteral("Problem reports can't be sent from this version of Tandro yet.");
}

void StStatsPage::report()
{
    if (g_reportHost)
        g_reportHost->openProblemReport();
}

void StStatsPage::deviceTestAsked()
{
    if (TdxShot::active() || m_nav.anchor() != kDeviceTest)
        return;
    // After the view update that delivered the anchor.
    QTimer::singleShot(0, this, [this] {
        m_nav.clearAnchor();
        setShowDeviceTest(true);
    });
}
