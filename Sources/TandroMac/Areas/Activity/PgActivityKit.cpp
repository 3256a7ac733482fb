/*
 * Turns the raw values behind Activity Center entries into what is shown: times into "ago" and due
 * labels, recording states into short texts, kinds into symbol names, and replies into lists of
 * objects. It also keeps the read marks, one text of "user|id;" pairs that parseRead and joinRead
 * take apart and put together for readSet and addRead. The current time or day is passed in by the
 * caller, and unreadable dates give an empty result, not an error.
 */
#include "PgActivityKit.h"

#include "PgDate.h"

#include <QJsonArray>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

std::optional<QDateTime> PgActivityKit::date(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Internet date-times only: a full date, "T", a full time and a zone.
    static const QRegularExpression internet(
        uR"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"_s);
    // The pattern checks only the shape, so a text like month 13 matches and still fails to parse;
    // it then goes on to PgDate as the other forms do.
    if (internet.match(text).hasMatch()) {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (parsed.isValid())
            return parsed.toUTC();
    }
    // Ten characters are taken for a bare date, such as 2024-03-05, and read as its midnight.
    if (text.size() == 10)
        return PgDate::parseIso(text + u"T00:00:00"_s);
    return PgDate::parseIso(text);
}

QString PgActivityKit::ago(const QString &text, const QDateTime &now)
{
    const auto at = date(text);
    if (!at)
        return {};
    const qint64 s = at->secsTo(now);
    // A time still ahead gives a negative difference and also reads "Just now", so clocks that
    // disagree slightly do no harm.
    if (s <= 59)
        return u"Just now"_s;
    qint64 n = 0;
    QString unit;
    if (s <= 3599) {
        n = s / 60;
        unit = u"minute"_s;
    } else if (s <= 86399) {
        n = s / 3600;
        unit = u"hour"_s;
    } else if (s <= 2591999) {
        n = s / 86400;
        // Years are tested before months, which leaves the last branch the span from 30 days to
        // just under 365. Division drops the remainder: 45 days are 3888000 seconds, and 3888000 /
        // 2592000 gives "1 month ago".
        unit = u"day"_s;
    } else if (s >= 31536000) {
        n = s / 31536000;
        unit = u"year"_s;
    } else {
        n = s / 2592000;
        unit = u"month"_s;
    }
    return QString::number(n) + u' ' + unit + (n == 1 ? QString() : u"s"_s) + u" ago"_s;
}

// Every start that is not on the local today is called tomorrow, so callers must pass only starts
// on one of these two days.
QString PgActivityKit::startLabel(const QDateTime &start, const QDateTime &now)
{
    const bool today = start.toLocalTime().date() == now.toLocalTime().date();
    return (today ? u"Today"_s : u"Tomorrow"_s) + u", "_s + PgDate::format(start, u"h:mm a"_s);
}

// Gives the days since 1 January 1970, so 1970-01-02 is 1 and two dates can be subtracted. A time
// after the date is ignored: 2024-03-05T23:59 counts as 2024-03-05, with no zone applied.
std::optional<qint64> PgActivityKit::day(const QString &text)
{
    if (text.size() < 10)
        return std::nullopt;
    // Digits are checked one by one because toInt also accepts a sign, and a month written "+1"
    // would pass as 1.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    if (text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    if (text.size() > 10 && text.at(10) != u'T' && text.at(10) != u't' && text.at(10) != u' ')
        return std::nullopt;
    const int y = text.mid(0, 4).toInt();
    const int m = text.mid(5, 2).toInt();
    const int d = text.mid(8, 2).toInt();
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    // A day past the month's end is refused rather than rolled into the next month.
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return QDate(1970, 1, 1).daysTo(date);
}

QString PgActivityKit::dueLabel(const QString &due, const QString &today)
{
    const auto dd = day(due);
    const auto td = day(today);
    if (!dd || !td)
        return {};
    const qint64 d = *dd - *td;
    if (d == -1)
        return u"Yesterday"_s;
    if (d == 0)
        return u"Today"_s;
    if (d == 1)
        return u"Tomorrow"_s;
    const QDate dueDate = QDate(1970, 1, 1).addDays(*dd);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Weekday names serve only the coming days two to six, where they can't be confused with
    // today's. With today 2024-12-30, 2025-01-02 is 3 days off and reads "Thu", while 2025-01-10
    // is 11 off and reads "Jan 10, 2025", with the year because it differs.
    if (d >= 2 && d <= 6)
        return us.toString(dueDate, u"ddd"_s);
    const QDate todayDate = QDate(1970, 1, 1).addDays(*td);
    return us.toString(dueDate, dueDate.year() == todayDate.year() ? u"MMM d"_s : u"MMM d, yyyy"_s);
}

// A failure outranks the flags, and is found in any letter case; "transcribed" must match exactly.
QString PgActivityKit::recState(int flags, const QString &status)
{
    const QString lower = status.toLower();
    if (lower.contains(u"fail"_s) || lower.contains(u"error"_s))
        return u"Recording failed"_s;
    if (flags < 1)
        return status == u"transcribed"_s ? u"\u2713 Reviewed \u2014 clean"_s : u"Waiting for review"_s;
    return u"\u2691 "_s + QString::number(flags) + (flags == 1 ? u" flag"_s : u" flags"_s);
}

QString PgActivityKit::kindSymbol(const QString &kind)
{
    static const QHash<QString, QString> symbols = {{u"recording"_s, u"record.circle"_s}, {u"note"_s, u"note.text"_s},
                                                    {u"meeting"_s, u"video"_s},           {u"chat"_s, u"message"_s},
                                                    {u"task"_s, u"checklist"_s}};
    return symbols.value(kind, u"info.circle"_s);
}

QList<QJsonObject> PgActivityKit::rows(const PgEnv &env, const QStringList &keys)
{
    auto objects = [](const QJsonArray &a) {
        QList<QJsonObject> out;
        for (const QJsonValue &v : a) {
            if (v.isObject())
                out << v.toObject();
        }
        return out;
    };
    const QJsonValue body = env.json();
    // Entries that are not objects are dropped. An empty array falls through, becomes an empty
    // object below and ends as an empty list.
    if (body.isArray() && !body.toArray().isEmpty())
        return objects(body.toArray());
    const QJsonObject o = body.toObject();
    // The first key holding at least one object wins, so the order of keys is their priority; a
    // missing key counts as an empty array.
    for (const QString &key : keys) {
        const QList<QJsonObject> found = objects(o.value(key).toArray());
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Strips the two separators of the read-mark text, so no user or id can split a mark: "a;b|c"
// becomes "abc".
QString PgActivityKit::clean(const QString &text)
{
    QString out = text;
    out.remove(u';').remove(u'|');
    return out;
}

QList<PgActivityKit::Mark> PgActivityKit::parseRead(const QString &text)
{
    QList<Mark> out;
    for (const QString &piece : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype bar = piece.indexOf(u'|');
        // A piece lacking its bar, its user or its id is skipped, so a damaged text loses only
        // those marks.
        if (bar <= 0 || bar == piece.size() - 1)
            continue;
        out.append({piece.left(bar), piece.mid(bar + 1)});
    }
    return out;
}

QString PgActivityKit::joinRead(const QList<Mark> &marks)
{
    QString out;
    for (const Mark &m : marks)
        out += m.first + u'|' + m.second + u';';
    return out;
}

// The ids returned are in cleaned form, as addRead stored them.
QSet<QString> PgActivityKit::readSet(const QString &text, const QString &user)
{
    const QString u = clean(user);
    QSet<QString> out;
    if (u.isEmpty())
        return out;
    for (const Mark &m : parseRead(text)) {
        if (m.first == u)
            out.insert(m.second);
    }
    return out;
}

// Marks run from oldest to newest, and cap limits this user's marks only. With cap 2, adding a and
// c for u to "u|a;u|b;v|x;" first moves a to the end, giving u|b, v|x, u|a, u|c; u now has 3, so
// the oldest, u|b, goes and "v|x;u|a;u|c;" remains.
QString PgActivityKit::addRead(const QString &text, const QString &user, const QStringList &ids, int cap)
{
    const QString u = clean(user);
    QList<Mark> marks = parseRead(text);
    if (u.isEmpty())
        return joinRead(marks);
    QStringList fresh;
    for (const QString &id : ids) {
        const QString c = clean(id);
        if (!c.isEmpty() && !fresh.contains(c))
            fresh << c;
    }
    marks.removeIf([&](const Mark &m) { return m.first == u && fresh.contains(m.second); });
    for (const QString &id : fresh)
        marks.append({u, id});
    qsizetype mine = std::count_if(marks.cbegin(), marks.cend(), [&](const Mark &m) { return m.first == u; });
    // The index stays put after a removal, because the next mark has slid into its place.
    for (qsizetype i = 0; i < marks.size() && mine > cap;) {
        if (marks.at(i).first == u) {
            marks.removeAt(i);
            --mine;
        } else {
            ++i;
        }
    }
    return joinRead(marks);
}
