/*
 * Samples processor, memory and heat figures on a two-second timer while started, and turns them
 * into texts and fractions. Processor load is the difference between two readings, so sample keeps
 * the last counters and time; memory and heat need one reading. start also registers a callback
 * with StLive that stops the model, and stop and the destructor take it out again.
 */
#include "StStatsModel.h"

#include "StLive.h"
#include "StStats.h"
#include "TdxClock.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>

namespace {

double statsSeconds()
{
    static const QElapsedTimer clock = TdxClock::started();
    return TdxClock::seconds(clock);
}

} // namespace

StStatsModel::StStatsModel(QObject *parent)
    : QObject(parent)
    , m_now(statsSeconds)
{
    m_propertySignals.follow(this);
    // The starting figures count as published: the first sample signals only what it changes.
    m_propertySignals.publish(this);
    m_prevAt = m_now();
    m_timer.setInterval(2000);
    connect(&m_timer, &QTimer::timeout, this, &StStatsModel::sample);
}

StStatsModel::~StStatsModel()
{
    if (!m_stopToken.isNull())
        StLive::remove(m_stopToken);
}

void StStatsModel::setClock(std::function<double()> now)
{
    m_now = std::move(now);
    // The new clock may count from another zero, so a time from the old one can't be compared with
    // it.
    m_prevAt = m_now();
}

void StStatsModel::start()
{
    if (m_timer.isActive())
        return;
    m_cpuFoot = StStats::cpuFooter(m_root);
    sample();
    m_timer.start();
    QPointer<StStatsModel> self(this);
    m_stopToken = StLive::add([self] {
        if (self)
            self->stop();
    });
    // The first processor figures half a second in, not after a whole period.
    QTimer::singleShot(500, this, [this] {
        // stop may have been called within the half second.
        if (m_timer.isActive())
            sample();
    });
    emit runningChanged();
}

void StStatsModel::stop()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    if (!m_stopToken.isNull()) {
        StLive::remove(m_stopToken);
        // Cleared so that the destructor does not remove it a second time.
        m_stopToken = QUuid();
    }
    emit runningChanged();
}

void StStatsModel::sample()
{
    const double now = m_now();
    const double proc = StStats::processCpuSeconds(m_root);
    if (const auto ticks = StStats::hostCpuTicks(m_root)) {
        // Skips the first reading and counters that stood still or went back; the last shown texts
        // stay.
        if (m_haveCpu && ticks->total > m_prevTotal && ticks->busy >= m_prevBusy) {
            const double all = double(ticks->busy - m_prevBusy) / double(ticks->total - m_prevTotal);
            const double since = now - m_prevAt;
            const int cores = std::max(1, StStats::activeProcessors(m_root));
            double app = 0;
            // The share is of all processors: 2 seconds of work in 2 seconds on 4 processors is 25
            // percent.
            if (since > 0 && proc >= m_prevProc)
                app = std::min((proc - m_prevProc) / (since * cores), 1.0);
            m_cpuAll = QString::asprintf("%.0f%%", all * 100);
            m_cpuApp = QString::asprintf("%.0f%%", app * 100);
            m_cpuAllFrac = all;
            m_cpuAppFrac = app;
        }
        m_prevBusy = ticks->busy;
        m_prevTotal = ticks->total;
        m_haveCpu = true;
    }
    m_prevProc = proc;
    m_prevAt = now;

    const quint64 phys = StStats::physicalMemory(m_root);
    // An unknown total skips the memory figures, which also avoids dividing by zero.
    const auto used = phys ? StStats::usedMemory(m_root) : std::nullopt;
    if (used) {
        const double frac = double(*used) / double(phys);
        m_memAll = StStats::memText(*used, phys);
        m_memFoot = QString::asprintf("%.2f GB", double(phys) / 1073741824.0);
        m_memAllFrac = frac;
        // The same 50 percent limit at which memText says Medium.
        m_memHigh = frac * 100 >= 50;
        if (const auto rss = StStats::residentMemory(m_root)) {
            m_memApp = QString::asprintf("%.0f MB", double(*rss) / 1048576.0);
            m_memAppFrac = double(*rss) / double(phys);
        }
    }
    m_heat = StStats::heatText(m_root);
    emit changed();
}
