/*
 * Turns service values into text for display, without state of its own. Times go through one
 * strict parser first, and text it refuses gives an empty string rather than a guess. Accepted
 * times are moved to the given zone before a date or hour is read from them, so the day shown is
 * the reader's day.
 */
#include "StAcctText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<QDateTime> parse(const QString &iso)
{
    // Internet date-times only: a date and a time with an offset or Z.
    if (iso.size() < 20 || iso.at(10) != u'T')
        return std::nullopt;
    const bool zoned = iso.endsWith(u'Z') || iso.at(iso.size() - 6) == u'+' || iso.at(iso.size() - 6) == u'-';
    if (!zoned)
        return std::nullopt;
    QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(iso, Qt::ISODate);
    return t.isValid() ? std::optional(t) : std::nullopt;
}

QString clock(int hour, int minute, bool padHour)
{
    // Hours 0 and 12 both show as 12; hour 15 with minute 7 gives "3:07 PM", or "03:07 PM" when
    // padded.
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, padHour ? 2 : 1, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString monthName(int month)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 to 12 falls back to the first name, so the index stays inside the table.
    return QString::fromLatin1(month >= 1 && month <= 12 ? names[month - 1] : names[0]);
}

} // namespace

QString StAcctText::roleText(const QString &role)
{
    QString out;
    for (qsizetype i = 0; i < role.size(); ++i) {
        const QChar c = role.at(i);
        out += c == u'_' ? QChar(u' ') : i == 0 ? c.toUpper() : c.toLower();
    }
    return out;
}

QString StAcctText::signInText(const QString &iso, const QTimeZone &zone)
{
    const auto t = parse(iso);
    if (!t)
        return {};
    const QDateTime local = t->toTimeZone(zone);
    const QDate d = local.date();
    const QTime c = local.time();
    return QStringLiteral("%1/%2/%3 %4")
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(clock(c.hour(), c.minute(), true));
}

QString StAcctText::lastSeen(const QString &iso, const QDateTime &now, const QTimeZone &zone)
{
    const auto t = parse(iso);
    if (!t)
        return {};
    // A time ahead of now gives a negative difference and so passes too; exactly 300 seconds still
    // counts.
    if (t->secsTo(now) <= 300)
        return QStringLiteral("Active now");
    const QDateTime local = t->toTimeZone(zone);
    const QDate day = local.date();
    const QDate today = now.toTimeZone(zone).date();
    const QString time = clock(local.time().hour(), local.time().minute(), false);
    // Calendar days are compared, not hours: 11:50 PM seen at 12:10 AM is already shown with its
    // date.
    if (day == today)
        return QStringLiteral("Today, ") + time;
    if (day.year() != today.year())
        return QStringLiteral("%1 %2, %3").arg(monthName(day.month())).arg(day.day()).arg(day.year());
    return QStringLiteral("%1 %2, %3").arg(monthName(day.month())).arg(day.day()).arg(time);
}

QString StAcctText::errorMessage(const QByteArray &body, const QString &fallback)
{
    // A body that is not a JSON object becomes an empty object here, so both lookups miss and the
    // fallback is returned.
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    for (const char *key : {"message", "error"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return fallback;
}
