#include "ServiceTimes.h"

#include "TandroService.h"

#include <QLocale>
#include <QTimeZone>

namespace ServiceTimes {

namespace {

constexpr const char *kOriginProperty = "tandroServiceOrigin";

} // namespace

QDateTime origin(TandroService &service)
{
    const QVariant stored = service.property(kOriginProperty);
    if (stored.isValid())
        return stored.toDateTime();
    // Whole seconds, so that a time given in whole seconds is stored exactly.
    QDateTime now = QDateTime::currentDateTimeUtc();
    now = now.addMSecs(-now.time().msec());
    service.setProperty(kOriginProperty, now);
    return now;
}

QDateTime at(TandroService &service, qint64 offsetSec)
{
    return origin(service).addSecs(offsetSec);
}

qint64 offsetOf(TandroService &service, const QDateTime &when)
{
    return origin(service).secsTo(when);
}

QString iso(const QDateTime &when)
{
    return QLocale::c().toString(when.toUTC(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

std::optional<QDateTime> parse(const QString &text)
{
    const QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid() || when.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return when.toUTC();
}

QString formatMeetingId(const QString &id)
{
    if (id.size() != 10)
        return id;
    return id.left(3) + u' ' + id.mid(3, 3) + u' ' + id.mid(6);
}

} // namespace ServiceTimes
