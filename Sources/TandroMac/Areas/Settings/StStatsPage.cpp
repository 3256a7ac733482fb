/*
 * Holds the statistics feed open while the page shows and pairs each open with at most one close.
 * Changing the feed on a visible page moves that hold to the new feed. Appearing, a new navigation
 * model and a changed anchor all lead to the same device test check.
 */
#include "StStatsPage.h"

#include "StReportHost.h"

#include "StStatsLive.h"
#include "TdxShot.h"

#include <QPointer>
#include <QTimer>

StStatsPage::StStatsPage(QObject *parent)
    : QObject(parent)
{
}

void StStatsPage::setFeed(StStatsFeed *feed)
{
    if (feed == m_feed)
        return;
    const bool shown = m_shown;
    // Must run before m_feed changes, so the old feed gets the close. It also clears m_shown,
    // hence the copy above.
    disappeared();
    m_feed = feed;
    emit feedChanged();
    if (shown)
        appeared();
}

void StStatsPage::setNav(StNavModel *nav)
{
    if (nav == m_nav)
        return;
    m_nav = nav;
    emit navChanged();
    if (m_shown)
        deviceTestAsked();
}

void StStatsPage::appeared()
{
    m_shown = true;
    if (m_feed && TdxShot::active()) {
        // Leaves m_open false, so disappeared() has nothing to close.
        m_feed->live().loadSample();
    } else if (m_feed && !m_open) {
        m_open = true;
        m_feed->open();
    }
    deviceTestAsked();
}

void StStatsPage::disappeared()
{
    m_shown = false;
    if (m_open) {
        m_open = false;
        if (m_feed)
            m_feed->close();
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

// Not owned: the host must outlive its use here.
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
    if (TdxShot::active() || !m_nav || m_nav->anchor() != kDeviceTest)
        return;
    // After the view update that delivered the anchor.
    QTimer::singleShot(0, this, [this] {
        if (m_nav)
            m_nav->clearAnchor();
        setShowDeviceTest(true);
    });
}
