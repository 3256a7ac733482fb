/*
 * Converts between the service's time stamps and QDateTime. parseIso tries the strict internet
 * form first and then a looser reading to the minute; both give UTC. The day helpers work on local
 * calendar dates rather than on spans of 24 hours, and format writes local time in fixed English
 * whatever the system language.
 */
#include "ShDates.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace {

std::optional<QDateTime> internetDateTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:([Zz])|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fraction = m.captured(7);
    // Padded and cut to three digits: ".5" becomes "500" and so 500 ms, ".123456" becomes 123 ms.
    const int ms = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (m.captured(8).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // Seconds east of UTC: +05:30 gives (5 * 60 + 30) * 60 = 19800, so 09:00+05:30 becomes
        // 03:30 UTC.
        offset = (hours * 60 + minutes) * 60 * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

} // namespace

std::optional<QDateTime> ShDates::parseIso(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (std::optional<QDateTime> exact = internetDateTime(text))
        return exact;
    // Read as UTC fields, so no local daylight-saving gap can move it.
    const QString head = text.left(16);
    // The length is tested first because at(10) needs that character to exist.
    if (head.size() < 16 || head.at(10) != u'T')
        return std::nullopt;
    const QDate date = QDate::fromString(head.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(head.mid(11), QStringLiteral("HH:mm"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

QString ShDates::isoUtc(const QDateTime &date)
{
    // The C locale keeps the digits and separators plain ASCII on every system.
    return QLocale::c().toString(date.toUTC(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'.000Z'"));
}

QDateTime ShDates::dayStart(int days, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    // startOfDay gives the first moment that exists, even where a clock change skips midnight. A
    // day outside QDate's range falls back to today.
    const QDateTime start = today.addDays(days).startOfDay();
    return start.isValid() ? start : today.startOfDay();
}

int ShDates::daysFrom(const QDateTime &now, const QDateTime &date)
{
    // Counts dates, not hours: 23:59 to 00:01 the next day is 1.
    const qint64 days = now.toLocalTime().date().daysTo(date.toLocalTime().date());
    return int(std::clamp<qint64>(days, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString ShDates::format(const QDateTime &date, const QString &pattern)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(date.toLocalTime(), pattern);
}
