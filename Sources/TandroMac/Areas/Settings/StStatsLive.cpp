/*
 * Keeps the shown texts as six single fields and a table of three sections, and signals when one
 * of them really changes. A writer calls setField and setCell, QML reads the fields as properties
 * and the table through cell, and the one changed signal serves them all. A missing value is the
 * text "--", from construction on.
 */
#include "StStatsLive.h"
#include "StShared.h"

namespace {
using StShared::kNone;
}

StStatsLive::StStatsLive(QObject *parent)
    : QObject(parent)
    , m_cells(emptyCells())
{
    for (QString &f : m_fields)
        f = kNone;
}

StStatsLive &StStatsLive::shared()
{
    static StStatsLive *live = new StStatsLive(nullptr);
    return *live;
}

StStatsLive *StStatsLive::create(QQmlEngine *, QJSEngine *)
{
    StStatsLive *l = &shared();
    // C++ keeps the shared object; otherwise the QML engine would delete it.
    QJSEngine::setObjectOwnership(l, QJSEngine::CppOwnership);
    return l;
}

// StStatsFeed writes by row number, so these sizes must fit its row lists.
StStatsLive::Cells StStatsLive::emptyCells()
{
    const QStringList row{kNone, kNone};
    return {QList<QStringList>(5, row), QList<QStringList>(6, row), QList<QStringList>(6, row)};
}

bool StStatsLive::setField(Field f, const QString &text)
{
    if (m_fields[f] == text)
        return false;
    m_fields[f] = text;
    emit changed();
    return true;
}

bool StStatsLive::setCell(int section, int row, int col, const QString &text)
{
    // Each index is checked before the next lookup uses it, so the order of these tests matters.
    if (section < 0 || section >= m_cells.size() || row < 0 || row >= m_cells[section].size() || col < 0 ||
        col >= m_cells[section][row].size() || m_cells[section][row][col] == text)
        return false;
    m_cells[section][row][col] = text;
    // A QML binding can't follow data behind the cell call; reading cellsTick gives it a property
    // that changes with the table.
    ++m_tick;
    emit changed();
    return true;
}

QString StStatsLive::cell(int section, int row, int col) const
{
    if (section < 0 || section >= m_cells.size() || row < 0 || row >= m_cells[section].size() || col < 0 ||
        col >= m_cells[section][row].size())
        return kNone;
    return m_cells[section][row][col];
}

void StStatsLive::loadSample()
{
    setField(Bandwidth, QStringLiteral("\u2191 1.20 Mbps   \u2193 850 kbps"));
    setField(NetworkType, QStringLiteral("Wi-Fi"));
    setField(Proxy, QStringLiteral("None"));
    setField(ConnectionType, QStringLiteral("UDP"));
    setField(DataCenter, QStringLiteral("media-eu1.tandro.example"));
    setField(Encryption, QStringLiteral("AES-256-GCM, DTLS-SRTP"));
    const Cells sample = {
        {{"48 kHz", "48 kHz"}, {"opus", "opus"}, {"42 ms", "42 ms"}, {"3 ms", "5 ms"}, {"0.0% (0.4%)", "0.1% (0.9%)"}},
        {{"VP8", "VP8"},
         {"42 ms", "42 ms"},
         {"6 ms", "9 ms"},
         {"0.0% (0.6%)", "0.2% (1.1%)"},
         {"1280*720", "640*360"},
         {"30", "24"}},
        {{"--", "VP8"}, {"--", "42 ms"}, {"--", "7 ms"}, {"--", "0.0% (0.3%)"}, {"--", "1920*1080"}, {"--", "10"}},
    };
    for (int s = 0; s < sample.size(); ++s)
        for (int r = 0; r < sample[s].size(); ++r)
            for (int c = 0; c < 2; ++c)
                setCell(s, r, c, sample[s][r][c]);
}

QString StStatsLive::spoken(const QStringList &values)
{
    auto say = [](const QString &v) {
        return v == kNone ? QStringLiteral("not available") : v;
    };
    // The pair "--" and "VP8" is read as "Send not available, receive VP8"; a list of another
    // length speaks its first value alone.
    if (values.size() == 2)
        return QStringLiteral("Send ") + say(values[0]) + QStringLiteral(", receive ") + say(values[1]);
    return values.isEmpty() ? QString() : say(values[0]);
}
