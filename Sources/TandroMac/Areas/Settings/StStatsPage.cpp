#include "StStatsPage.h"

#include "StNavModel.h"
#include "StStatsFeed.h"
#include "StStatsLive.h"
#include "TdxShot.h"

#include <QPointer>
#include <QTimer>

StStatsPage::StStatsPage(QObject *parent)
    : QObject(parent)
{
}

void StStatsPage::appeared()
{
    if (TdxShot::active()) {
        StStatsLive::shared().loadSample();
    } else if (!m_open) {
        m_open = true;
        StStatsFeed::shared().open();
    }
    deviceTestAsked();
}

void StStatsPage::disappeared()
{
    if (m_open) {
        m_open = false;
        StStatsFeed::shared().close();
    }
}

void StStatsPage::setShowDeviceTest(bool on)
{
    if (m_showDeviceTest == on)
        return;
    m_showDeviceTest = on;
    emit showDeviceTestChanged();
}

QString StStatsPage::reportBlocked() const
{
    return QStringLiteral("Problem reports can't be sent from this version of Tandro yet.");
}

void StStatsPage::deviceTestAsked()
{
    if (TdxShot::active() || StNavModel::shared().anchor() != kDeviceTest)
        return;
    // After the view update that delivered the anchor.
    QTimer::singleShot(0, this, [this] {
        StNavModel::shared().clearAnchor();
        setShowDeviceTest(true);
    });
}
