/*
 * Turns one element of the service's JSON lists into a PgRecRow, with one rule set for the user's
 * own list and one for the academy's. Both refuse an element that is not an object or has no
 * usable id by returning the default row, whose empty id is the sign to skip it. Other fields fall
 * back to an empty text, zero or false when missing or of the wrong type, so one bad field never
 * costs the row.
 */
#include "PgRecRow.h"

#include "PgRecK.h"

#include <cmath>

namespace {

QString textOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

double numberOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : 0;
}

int flagsOf(const QJsonObject &o)
{
    // The clamp must come before the cast, because converting a double outside int's range is
    // undefined. A count of 1e12 becomes 1000000000.
    const double f = numberOf(o, QStringLiteral("flagCount"));
    return std::isfinite(f) ? int(std::clamp(f, -1e9, 1e9)) : 0;
}

} // namespace

PgRecRow PgRecRow::fromOwn(const QJsonValue &element, const QString &userId, const QString &meName)
{
    PgRecRow r;
    if (!element.isObject())
        return r;
    const QJsonObject o = element.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    // The own list may give the id as a number, and "%.0f" writes it without fraction or exponent:
    // 1234567 becomes "1234567".
    r.id = id.isString() ? id.toString() : id.isDouble() ? QString::asprintf("%.0f", id.toDouble()) : QString();
    if (r.id.isEmpty())
        return r;
    r.topic = PgRecK::str(o, QStringLiteral("title"));
    if (r.topic.isEmpty())
        r.topic = PgRecK::str(o, QStringLiteral("topic"));
    if (r.topic.isEmpty())
        r.topic = meName.isEmpty() ? QStringLiteral("Recording") : meName + QStringLiteral("'s meeting");
    r.status = PgRecK::str(o, QStringLiteral("status"));
    r.createdAt = PgRecK::str(o, QStringLiteral("createdAt"));
    r.deleteAt = PgRecK::str(o, QStringLiteral("deleteAt"));
    r.meetingId = PgRecK::str(o, QStringLiteral("meetingId"));
    r.pageUrl = PgRecK::str(o, QStringLiteral("pageUrl"));
    r.meetingNumber = PgRecK::meetingNumber(r.meetingId);
    r.creatorId = userId;
    r.creatorName = meName;
    r.durationSec = numberOf(o, QStringLiteral("durationSec"));
    r.retained = o.value(QStringLiteral("retained")).toBool(false) && o.value(QStringLiteral("retained")).isBool();
    r.flags = flagsOf(o);
    r.mine = true;
    return r;
}

PgRecRow PgRecRow::fromAcademy(const QJsonValue &element, const QString &userId)
{
    PgRecRow r;
    if (!element.isObject())
        return r;
    const QJsonObject o = element.toObject();
    r.id = textOf(o, QStringLiteral("id"));
    if (r.id.isEmpty())
        return r;
    r.topic = textOf(o, QStringLiteral("title"));
    if (r.topic.isEmpty())
        r.topic = textOf(o, QStringLiteral("topic"));
    r.pageUrl = textOf(o, QStringLiteral("pageUrl"));
    r.status = textOf(o, QStringLiteral("status"));
    r.createdAt = textOf(o, QStringLiteral("createdAt"));
    r.deleteAt = textOf(o, QStringLiteral("deleteAt"));
    r.meetingId = textOf(o, QStringLiteral("meetingId"));
    // A nine-character meeting id is taken as the meeting number unchanged; other lengths go
    // through PgRecK.
    r.meetingNumber = r.meetingId.size() == 9 ? r.meetingId : PgRecK::meetingNumber(r.meetingId);
    const QJsonObject host = o.value(QStringLiteral("host")).toObject();
    r.creatorId = textOf(host, QStringLiteral("id"));
    r.creatorName = textOf(host, QStringLiteral("name"));
    if (r.creatorName.isEmpty())
        r.creatorName = textOf(host, QStringLiteral("email"));
    r.durationSec = numberOf(o, QStringLiteral("durationSec"));
    r.sizeBytes = numberOf(o, QStringLiteral("sizeBytes"));
    r.retained = o.value(QStringLiteral("retained")).isBool() && o.value(QStringLiteral("retained")).toBool();
    r.flags = flagsOf(o);
    // Without the empty check, a missing user id would equal a missing host id and mark the row as
    // the user's own.
    r.mine = !userId.isEmpty() && userId == r.creatorId;
    return r;
}
