/*
 * Turns a reply body into one day's meetings in steps: meetings finds the JSON array, items passes
 * its objects through item and drops those that do not read, and day cuts and sorts a window out
 * of the result. Bad input shows up as nullopt or a shorter list. emptyText and emptyIsNote take
 * the same three flags and must agree on which case applies.
 */
#include "ShAgendaList.h"

#include "ShDates.h"
#include "TdxJson.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

int minutes(const QJsonValue &v)
{
    // A missing key, null or a number sent as text is not a double, so it counts as 0 minutes.
    if (!v.isDouble())
        return 0;
    const double d = std::trunc(v.toDouble());
    // The bound keeps the cast to int in range: 45.9 gives 45, while 1e12 gives 0.
    return std::isfinite(d) && std::abs(d) < 1e9 ? int(d) : 0;
}

} // namespace

std::optional<QJsonArray> ShAgendaList::meetings(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isArray())
        return doc.array();
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // The first key holding an array wins, so {"data": null, "meetings": []} yields an empty list,
    // which callers can tell from nullopt.
    for (const char *key : {"items", "data", "meetings"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isArray())
            return v.toArray();
    }
    return std::nullopt;
}

std::optional<ShAgendaItem> ShAgendaList::item(const QJsonObject &element)
{
    ShAgendaItem it;
    it.meetingId = TdxJson::str(element, "meetingId");
    it.iso = TdxJson::str(element, "start");
    if (it.iso.isEmpty())
        it.iso = TdxJson::str(element, "scheduledAt");
    if (it.meetingId.isEmpty() || it.iso.isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> start = ShDates::parseIso(it.iso);
    if (!start)
        return std::nullopt;
    it.start = *start;

    // A readable end after the start takes precedence over durationMin. Whole minutes are kept:
    // 9:00:00 to 9:30:59 is 1859 seconds, so 30.
    const std::optional<QDateTime> end = ShDates::parseIso(TdxJson::str(element, "end"));
    if (end && *end > *start)
        it.durationMin = int(start->secsTo(*end) / 60);
    else
        it.durationMin = minutes(element.value(QLatin1String("durationMin")));

    it.idFormatted = TdxJson::str(element, "meetingIdFormatted");
    it.meta = QStringLiteral("Meeting ID ") + it.idFormatted;
    if (it.durationMin > 0)
        it.meta += QStringLiteral(" · %1 min").arg(it.durationMin);
    it.topic = TdxJson::str(element, "topic");
    it.joinUrl = TdxJson::str(element, "joinUrl");
    it.hostName = TdxJson::str(element, "hostName");
    it.passcode = TdxJson::str(element, "passcode");
    return it;
}

QList<ShAgendaItem> ShAgendaList::items(const QJsonArray &list)
{
    QList<ShAgendaItem> out;
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        if (std::optional<ShAgendaItem> it = item(v.toObject()))
            out.append(*it);
    }
    return out;
}

QList<ShAgendaItem> ShAgendaList::day(const QList<ShAgendaItem> &items, const QDateTime &from, const QDateTime &to)
{
    QList<ShAgendaItem> out;
    for (const ShAgendaItem &it : items) {
        // Half-open, so a meeting starting exactly at midnight falls in one day only when windows
        // adjoin.
        if (it.start >= from && it.start < to)
            out.append(it);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ShAgendaItem &a, const ShAgendaItem &b) { return a.start < b.start; });
    return out;
}

QString ShAgendaList::head(int offset, const QDateTime &dayStart)
{
    const QString day = ShDates::format(dayStart, QStringLiteral("MMM d"));
    switch (offset) {
    case 0:
        return QStringLiteral("Today, ") + day;
    case 1:
        return QStringLiteral("Tomorrow, ") + day;
    case -1:
        return QStringLiteral("Yesterday, ") + day;
    default:
        return ShDates::format(dayStart, QStringLiteral("ddd, MMM d"));
    }
}

QString ShAgendaList::emptyText(bool loading, const QString &error, bool noItems)
{
    // Loading outranks an error, and an error text shows only when noItems is set; emptyIsNote
    // tests in the same order.
    if (loading)
        return kLoading;
    if (!error.isEmpty() && noItems)
        return error;
    return kEmpty;
}

bool ShAgendaList::emptyIsNote(bool loading, const QString &error, bool noItems)
{
    if (loading)
        return true;
    if (error.isEmpty())
        return false;
    return noItems;
}

