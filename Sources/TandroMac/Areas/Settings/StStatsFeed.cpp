/*
 * Receives meeting snapshots through take, defers them to the event loop and has apply write them
 * as texts into StStatsLive while at least one user holds the feed open. Without a connection
 * apply clears the table; otherwise it fills the connection fields, then one table column per
 * stream. Bandwidth and packet loss can depend on the snapshot before, so byte counts, sample time
 * and six loss trackers are kept between calls. They start afresh when the first user opens the
 * feed or the connection goes.
 */
#include "StStatsFeed.h"
#include "StShared.h"

#include "StNetPath.h"
#include "StStats.h"
#include "StStatsLive.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

using StShared::kNone;

QString orNone(const QString &s)
{
    return s.isEmpty() ? kNone : s;
}

// Pixel counts arrive as doubles; anything not a sane whole number counts as none.
qint64 whole(double v)
{
    // NaN, infinity and huge values are caught first, since converting a number out of range to
    // qint64 is undefined.
    return std::isfinite(v) && std::fabs(v) < 1e15 ? qint64(v) : 0;
}

QString ms(double v)
{
    return v >= 0 ? QString::asprintf("%.0f ms", v) : kNone;
}

} // namespace

StStatsFeed::StStatsFeed(StStatsLive &live, QObject *parent)
    : QObject(parent)
    , m_live(live)
    , m_net(new StNetPath(this))
    , m_env([](const char *name) { return qEnvironmentVariable(name); })
    , m_desktopProxy([] { return SystemInfo::shared().desktopProxy(); })
{
    connect(m_net, &StNetPath::typeChanged, this, [this](const QString &t) { m_netType = t; });
}

StStatsFeed::~StStatsFeed() = default;

StStatsFeed &StStatsFeed::shared()
{
    static StStatsFeed *feed = new StStatsFeed(StStatsLive::shared());
    return *feed;
}

StStatsFeed *StStatsFeed::create(QQmlEngine *, QJSEngine *)
{
    StStatsFeed *f = &shared();
    // Without this the QML engine would own the shared object and delete it with itself, while C++
    // still uses it.
    QJSEngine::setObjectOwnership(f, QJSEngine::CppOwnership);
    return f;
}

void StStatsFeed::open()
{
    ++m_users;
    if (m_open)
        return;
    m_loss = {};
    // Zero marks that there is no earlier sample, so the first one after opening gives no measured
    // rate.
    m_prevMs = 0;
    m_net->refresh();
    m_open = true;
}

void StStatsFeed::take(const QVariantMap &snapshot)
{
    if (!m_open)
        return;
    // After the sending code has finished, as the page's own redraw expects.
    QTimer::singleShot(0, this, [this, snapshot] { apply(snapshot); });
}

void StStatsFeed::close()
{
    // Surplus calls stop at zero; a negative count would later let the feed close while a page
    // still uses it.
    m_users = std::max(0, m_users - 1);
    if (m_users > 0 || !m_open)
        return;
    m_open = false;
}

bool StStatsFeed::flag(const QVariantMap &d, const QString &key)
{
    const QVariant v = d.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const double x = v.toDouble(&ok);
    // Numbers count by their whole part, so 0.5 is false; a text such as "1" is false too.
    return ok && v.typeId() != QMetaType::QString && qint64(x) != 0;
}

double StStatsFeed::num(const QVariantMap &d, const QString &key, double fallback)
{
    const QVariant v = d.value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default:
        return fallback;
    }
}

QString StStatsFeed::cipher(const QString &name)
{
    if (name.isEmpty())
        return kNone;
    static const QHash<QString, QString> names = {
        {QStringLiteral("AEAD_AES_256_GCM"), QStringLiteral("AES-256-GCM")},
        {QStringLiteral("AEAD_AES_128_GCM"), QStringLiteral("AES-128-GCM")},
        {QStringLiteral("AES_CM_128_HMAC_SHA1_80"), QStringLiteral("AES-128-CM (HMAC-SHA1-80)")},
        {QStringLiteral("AES_CM_128_HMAC_SHA1_32"), QStringLiteral("AES-128-CM (HMAC-SHA1-32)")},
    };
    return names.value(name, name) + QStringLiteral(", DTLS-SRTP");
}

QString StStatsFeed::proxyText() const
{
    const SystemInfo::Proxy desktop = m_desktopProxy ? m_desktopProxy() : SystemInfo::Proxy{};
    if (desktop.mode == SystemInfo::Proxy::Mode::Manual && !desktop.host.isEmpty())
        return desktop.port > 0 ? desktop.host + u':' + QString::number(desktop.port) : desktop.host;
    if (desktop.mode == SystemInfo::Proxy::Mode::Manual)
        return QStringLiteral("On");
    if (desktop.mode == SystemInfo::Proxy::Mode::Auto)
        return QStringLiteral("Auto (PAC)");
    // Without a desktop setting the proxy reaches programs as these variables; upper case as a
    // fallback.
    for (const char *prefix : {"https", "http", "all"}) {
        const QByteArray lower = QByteArray(prefix) + "_proxy";
        QString value = m_env(lower.constData());
        if (value.isEmpty())
            value = m_env(lower.toUpper().constData());
        if (value.trimmed().isEmpty())
            continue;
        const QUrl url = QUrl::fromUserInput(value.trimmed());
        // The address alone: a user name or password in the variable is never shown.
        if (url.host().isEmpty())
            return QStringLiteral("On");
        return url.port() > 0 ? url.host() + u':' + QString::number(url.port()) : url.host();
    }
    return QStringLiteral("None");
}

void StStatsFeed::apply(const QVariantMap &snapshot)
{
    // A deferred snapshot can arrive after close, so the open state is tested again. A busy one is
    // dropped whole: texts and counters stay, and the next measured rate covers the longer gap.
    if (!m_open || flag(snapshot, QStringLiteral("busy")))
        return;
    if (!flag(snapshot, QStringLiteral("connected"))) {
        for (int f = 0; f < StStatsLive::FieldCount; ++f)
            m_live.setField(StStatsLive::Field(f), kNone);
        for (int s = 0; s < 3; ++s) {
            // An empty map has no "present" flag, so this writes "--" in each cell of the column
            // and resets its loss tracker.
            applyColumn(s, 0, {});
            applyColumn(s, 1, {});
        }
        m_prevMs = 0;
        return;
    }
    bandwidth(snapshot);
    m_net->refresh();
    m_live.setField(StStatsLive::NetworkType, orNone(m_netType));
    m_live.setField(StStatsLive::Proxy, orNone(proxyText()));
    m_live.setField(StStatsLive::ConnectionType, orNone(snapshot.value(QStringLiteral("connectionType")).toString()));
    m_live.setField(StStatsLive::DataCenter, orNone(snapshot.value(QStringLiteral("serverHost")).toString()));
    m_live.setField(StStatsLive::Encryption, cipher(snapshot.value(QStringLiteral("srtpCipher")).toString()));
    static const char *streams[] = {"audioSend", "audioRecv", "videoSend", "videoRecv", "shareSend", "shareRecv"};
    // Neighbours in the list share a section: entry 3, videoRecv, goes to section 1, column 1.
    for (int i = 0; i < 6; ++i)
        applyColumn(i / 2, i % 2, snapshot.value(QString::fromLatin1(streams[i])).toMap());
}

// Prefers the estimates in the snapshot and, where one is missing, measures the traffic since the
// last sample: 150000 bytes in one second are 1200000 bits per second, shown as 1.20 Mbps. A
// counter that went backwards gives no rate for that direction.
void StStatsFeed::bandwidth(const QVariantMap &snapshot)
{
    double up = num(snapshot, QStringLiteral("availOutBps"), -1);
    double down = num(snapshot, QStringLiteral("availInBps"), -1);
    const double at = num(snapshot, QStringLiteral("sampledMs"), 0);
    const double tx = num(snapshot, QStringLiteral("txBytes"), 0);
    const double rx = num(snapshot, QStringLiteral("rxBytes"), 0);
    if (m_prevMs > 0 && at > m_prevMs) {
        const double dt = (at - m_prevMs) / 1000.0;
        if (up < 0 && tx >= m_prevTx)
            up = (tx - m_prevTx) * 8 / dt;
        if (down < 0 && rx >= m_prevRx)
            down = (rx - m_prevRx) * 8 / dt;
    }
    // Stored even when estimates are present, so that measuring can take over at the next
    // snapshot.
    m_prevTx = tx;
    m_prevRx = rx;
    m_prevMs = at;
    if (up < 0 && down < 0) {
        m_live.setField(StStatsLive::Bandwidth, kNone);
        return;
    }
    m_live.setField(StStatsLive::Bandwidth, QStringLiteral("\u2191 ") + StStats::rate(std::max(up, 0.0)) +
                                                QStringLiteral("   \u2193 ") + StStats::rate(std::max(down, 0.0)));
}

// Gives the average loss and, in brackets, the worst loss between two snapshots. From 1000
// expected and 10 lost to 1100 and 20, the interval lost 10 of 100, so with no worse one before
// the text is "1.8% (10.0%)". The caller must pass an expected count above zero, as it is a
// divisor.
QString StStatsFeed::lossText(StStatsLoss &t, double expected, double lost)
{
    lost = std::max(lost, 0.0);
    double m = t.maxPct;
    if (t.have) {
        // A count that fell is taken as counters that began again, so the old worst value is
        // dropped.
        if (t.prevExpected > expected || t.prevLost > lost)
            m = 0;
        else if (expected - t.prevExpected > 0)
            m = std::max(m, std::min((lost - t.prevLost) * 100 / (expected - t.prevExpected), 100.0));
    }
    t = {true, expected, lost, m};
    const double avg = std::min(lost * 100 / expected, 100.0);
    // The first snapshot has no interval yet, so the average stands in for the worst value.
    return QString::asprintf("%.1f%% (%.1f%%)", avg, std::max(m, avg));
}

void StStatsFeed::applyColumn(int section, int col, const QVariantMap &stream)
{
    StStatsLoss &tracker = m_loss[size_t(section * 2 + col)];
    // Must match the rows of StStatsLive::emptyCells, since setCell ignores places outside the
    // table.
    const int rows = section == 0 ? 5 : 6;
    if (!flag(stream, QStringLiteral("present"))) {
        for (int r = 0; r < rows; ++r)
            m_live.setCell(section, r, col, kNone);
        tracker = {};
        return;
    }
    const QString codec = orNone(stream.value(QStringLiteral("codec")).toString());
    const double expected = num(stream, QStringLiteral("packetsExpected"), 0);
    const double lost = num(stream, QStringLiteral("packetsLost"), 0);
    const QString loss = expected > 0 ? lossText(tracker, expected, lost) : kNone;
    const QString rtt = ms(num(stream, QStringLiteral("rttMs"), -1));
    const QString jitter = ms(num(stream, QStringLiteral("jitterMs"), -1));
    if (section == 0) {
        const double rate = num(stream, QStringLiteral("clockRate"), 0);
        const QString texts[] = {rate > 0 ? QString::asprintf("%g kHz", rate / 1000) : kNone, codec, rtt, jitter, loss};
        for (int r = 0; r < 5; ++r)
            m_live.setCell(section, r, col, texts[r]);
        return;
    }
    const qint64 w = whole(num(stream, QStringLiteral("width"), 0));
    const qint64 h = whole(num(stream, QStringLiteral("height"), 0));
    const double fps = num(stream, QStringLiteral("fps"), -1);
    const QString res = w >= 1 && h >= 1 ? QString::number(w) + u'*' + QString::number(h) : kNone;
    // A frame rate needs a picture width as well, so a stream without a picture shows "--" rather
    // than 0.
    const QString rateText = w >= 1 && fps >= 0 ? QString::asprintf("%.0f", fps) : kNone;
    const QString texts[] = {codec, rtt, jitter, loss, res, rateText};
    for (int r = 0; r < 6; ++r)
        m_live.setCell(section, r, col, texts[r]);
}
