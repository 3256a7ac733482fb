/*
 * Turns the raw values of recordings into what the page shows, and reads server JSON and the
 * playback settings. The functions keep no state of their own. Times go through isoDate(), which
 * yields UTC or nothing, and ago(), stamp() and day() turn a failed parse into an empty string.
 * The JSON readers likewise report a wrong shape as nullopt instead of an empty container.
 */
#include "PgRecK.h"

#include "RecordingSettings.h"
#include "MeetingIdText.h"
#include "PgDate.h"
#include "SettingsStore.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

// Reads up to six digit runs and needs at least minParts of them, never fewer than three. The
// result is in UTC: "2024-05-01T10:30:00+02:00" becomes 08:30 on that day.
std::optional<QDateTime> PgRecK::isoDate(const QString &text, int minParts)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 runs[6] = {};
    int count = 0;
    qsizetype i = 0;
    // The character at count - 1 must follow run number count. "2024-05-01 10:30" therefore stops
    // after three runs, because a blank stands where T is expected: midnight for minParts 3,
    // nothing for 5.
    const QString seps = QStringLiteral("--T::");
    while (count < 6) {
        if (i >= text.size() || !text[i].isDigit() || text[i].unicode() > '9')
            break;
        qint64 v = 0;
        bool overflow = false;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
                overflow = true;
            v = v * 10 + (text[i].unicode() - '0');
            ++i;
        }
        if (overflow)
            break;
        runs[count++] = v;
        if (count == 6 || i >= text.size() || text[i] != seps[count - 1])
            break;
        ++i;
    }
    if (count < std::max(minParts, 3) || runs[0] < 1601 || runs[1] < 1 || runs[1] > 12 || runs[2] < 1 || runs[2] > 31)
        return std::nullopt;
    const QDate date{int(runs[0]), int(runs[1]), int(runs[2])};
    // An hour counts only together with its minutes, so "2024-05-01T10" reads as midnight.
    const int h = count >= 5 ? int(runs[3]) : 0, m = count >= 5 ? int(runs[4]) : 0, s = count == 6 ? int(runs[5]) : 0;
    const QTime time(h, m, s);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime out(date, time, Qt::UTC);
    // The zone sign is looked for only after the T, otherwise the hyphens of the date would match.
    // Without a sign, as with a trailing Z, the time is taken as UTC.
    const qsizetype t = text.indexOf(u'T');
    if (t < 0)
        return out;
    qsizetype sign = -1;
    for (qsizetype k = t + 1; k < text.size(); ++k) {
        if (text[k] == u'+' || text[k] == u'-') {
            sign = k;
            break;
        }
    }
    if (sign < 0)
        return out;
    auto digits = [&](qsizetype from, qsizetype &end) {
        end = from;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        return text.mid(from, end - from);
    };
    qsizetype end = 0;
    const QString hours = digits(sign + 1, end);
    if (hours.isEmpty())
        return out;
    qint64 hv = hours.toLongLong(), mv = 0;
    bool minutesRead = false;
    if (end < text.size() && text[end] == u':') {
        qsizetype end2 = 0;
        const QString minutes = digits(end + 1, end2);
        if (!minutes.isEmpty()) {
            mv = minutes.toLongLong();
            minutesRead = true;
        }
    }
    // Handles offsets without a colon: "+0530" is read as 530 and split into 5 hours and 30
    // minutes, while "+05" stays 5 hours.
    if (!minutesRead && hv >= 100) {
        mv = hv % 100;
        hv /= 100;
    }
    const qint64 offset = (hv * 60 + mv) * 60;
    // A plus sign means local time is ahead of UTC, so the offset is subtracted.
    return out.addSecs(text[sign] == u'+' ? -offset : offset);
}

QString PgRecK::duration(double seconds)
{
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // values.
    if (!(seconds > 0))
        return {};
    if (seconds < 60)
        return QStringLiteral("< 1 min");
    // Rounds to the nearest minute: 89 seconds give 1 min, 90 give 2 min, and 3570 already give "1
    // hr". The cap keeps even infinity within the range of qint64.
    const qint64 m = qint64((std::min(seconds, 1e15) + 30) / 60);
    if (m <= 59)
        return QString::number(m) + QStringLiteral(" min");
    const qint64 h = m / 60;
    QString out = QString::number(h) + (h == 1 ? QStringLiteral(" hr") : QStringLiteral(" hrs"));
    if (m % 60)
        out += u' ' + QString::number(m % 60) + QStringLiteral(" min");
    return out;
}

QString PgRecK::clock(double seconds)
{
    // Rounding comes before the choice of format, so 3599.5 seconds show as "1:00:00" and not
    // "60:00". Negative and non-finite values show as zero.
    const qint64 t = std::isfinite(seconds) && seconds > 0 ? qint64(std::min(seconds, 1e12) + 0.5) : 0;
    if (t < 3600)
        return QString::asprintf("%d:%02d", int(t / 60), int(t % 60));
    return QString::asprintf("%lld:%02d:%02d", t / 3600, int(t / 60 % 60), int(t % 60));
}

// Rounds exactly as clock() does and differs only below an hour, where the minutes are padded to
// two digits.
QString PgRecK::length2(double seconds)
{
    const qint64 t = std::isfinite(seconds) && seconds > 0 ? qint64(std::min(seconds, 1e12) + 0.5) : 0;
    if (t < 3600)
        return QString::asprintf("%02d:%02d", int(t / 60), int(t % 60));
    return QString::asprintf("%lld:%02d:%02d", t / 3600, int(t / 60 % 60), int(t % 60));
}

QString PgRecK::ago(const QString &iso)
{
    return ago(iso, QDateTime::currentDateTimeUtc());
}

QString PgRecK::ago(const QString &iso, const QDateTime &now)
{
    const auto d = isoDate(iso, 3);
    if (!d)
        return {};
    const qint64 s = d->secsTo(now);
    // Times in the future give a negative difference and land here too.
    if (s < 60)
        return QStringLiteral("Just now");
    auto says = [](qint64 count, const char *unit) {
        count = std::max<qint64>(count, 1);
        return QString::number(count) + u' ' + QLatin1StringView(unit) +
               (count >= 2 ? QStringLiteral("s") : QString()) + QStringLiteral(" ago");
    };
    if (s < 3600)
        return says(s / 60, "minute");
    if (s < 86400)
        return says(s / 3600, "hour");
    // Means 24 to 48 elapsed hours, not the previous calendar day.
    if (s < 172800)
        return QStringLiteral("Yesterday");
    const qint64 days = s / 86400;
    if (s < 604800)
        return says(days, "day");
    if (s < 2592000)
        return says(days / 7, "week");
    // Days 360 to 364 would divide to 12 months, so the count is held at 11 until the year branch
    // takes over.
    if (s < 31536000)
        return says(std::min<qint64>(days / 30, 11), "month");
    return says(days / 365, "year");
}

QString PgRecK::stamp(const QString &iso)
{
    // Five parts are required, so a bare date yields an empty string here, whereas day() accepts
    // it.
    const auto d = isoDate(iso, 5);
    return d ? PgDate::format(*d, QStringLiteral("MMM d, yyyy h:mm a")) : QString();
}

QStringList PgRecK::split(const QString &text)
{
    return text.split(u';', Qt::SkipEmptyParts);
}

// Removes the semicolon that split() cuts at, along with '=' and ':', so a cleaned value stays in
// one piece inside such a list.
QString PgRecK::clean(QString text)
{
    return text.remove(u';').remove(u'=').remove(u':');
}

QStringList PgRecK::paragraphs(const QString &text)
{
    QStringList out;
    QString current;
    int chars = 0, sentences = 0;
    auto flush = [&] {
        const QString t = current.trimmed();
        if (!t.isEmpty())
            out.append(t);
        current.clear();
        chars = sentences = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            // A CR LF pair is consumed as a single break.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            flush();
            continue;
        }
        current += c;
        ++chars;
        const bool ends = c == u'.' || c == u'?' || c == u'!' || c == QChar(0x06D4) || c == QChar(0x061F);
        // A mark ends a sentence only before a blank or at the end of the text, so the point in
        // "3.5" does not count. The list includes the Arabic full stop and question mark.
        if (ends && (i + 1 == text.size() || text[i + 1] == u' ')) {
            if (++sentences == 3)
                flush();
        } else if (chars > 900 && c == u' ') {
            flush();
        }
    }
    // Emits the remainder after the last break; flush() drops it when it is blank.
    flush();
    return out;
}

bool PgRecK::mostlyRtl(const QString &text)
{
    int rtl = 0, latin = 0;
    for (const char32_t u : text.toUcs4()) {
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0xFB50 && u <= 0xFDFF) ||
            (u >= 0xFE70 && u <= 0xFEFF))
            ++rtl;
        else if ((u >= U'A' && u <= U'Z') || (u >= U'a' && u <= U'z'))
            ++latin;
        else
            continue;
        if (rtl + latin > 4000)
            break;
    }
    // Digits, punctuation and other scripts were not counted, so a text without letters, or a tie,
    // is not right-to-left.
    return rtl > latin;
}

QString PgRecK::size(double bytes)
{
    if (!(bytes > 0))
        return {};
    if (bytes >= 1073741824.0)
        return QString::asprintf("%.1f GB", bytes / 1073741824.0);
    if (bytes >= 1048576.0)
        return QString::asprintf("%.0f MB", bytes / 1048576.0);
    // Anything from above zero to 1023 bytes shows as 1 KB, which avoids a "0 KB".
    if (bytes < 1024)
        return QStringLiteral("1 KB");
    return QString::asprintf("%.0f KB", bytes / 1024.0);
}

QString PgRecK::meetingNumber(const QString &id)
{
    return MeetingIdText::grouped(id);
}

QString PgRecK::initials(const QString &name)
{
    QString text = name;
    const qsizetype cut = text.indexOf(QStringLiteral(" ("));
    // Drops a bracketed suffix: "Sales-team weekly (EU)" becomes "Sales-team weekly" and gives
    // "ST". A name that begins with the bracket is kept whole.
    if (cut > 0)
        text = text.left(cut);
    QString out;
    bool start = true;
    for (const QChar c : text) {
        if (c.isSpace() || c == u'-' || c == u'_' || c == u'.') {
            start = true;
        } else if (c.isLetterOrNumber()) {
            if (start && out.size() < 2)
                out += c.toUpper();
            start = false;
        }
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QString PgRecK::day(const QString &iso)
{
    const auto d = isoDate(iso, 3);
    return d ? PgDate::format(*d, QStringLiteral("MMM d, yyyy")) : QString();
}

QString PgRecK::str(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isString())
        return v.toString();
    // Numeric ids come out as plain digits, without an exponent or decimals; booleans, null and
    // missing keys give an empty string.
    if (v.isDouble())
        return QString::asprintf("%.0f", v.toDouble());
    return {};
}

std::optional<QJsonArray> PgRecK::jsonArray(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    // An empty array is still a value, which lets the transcript probe tell "none" from a reply it
    // could not read.
    if (!doc.isArray())
        return std::nullopt;
    return doc.array();
}

std::optional<QJsonObject> PgRecK::jsonObject(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

int PgRecK::openMethod(const SettingsStore &settings)
{
    const QString m = RecordingsPageSettings::read(settings).openMethod;
    // Unknown or empty settings fall back to 0, the window; setOpenMethod() maps unknown numbers
    // the same way.
    return m == u"browser" ? 1 : m == u"tab" ? 2 : 0;
}

void PgRecK::setOpenMethod(SettingsStore &settings, int method)
{
    settings.setValue(RecordingsPageSettings::kOpenMethod, method == 2   ? QStringLiteral("tab")
                                                               : method == 1 ? QStringLiteral("browser")
                                                                             : QStringLiteral("window"));
}

bool PgRecK::playerOn(const SettingsStore &settings)
{
    // The environment variable overrides the settings, but only to switch the player off.
    if (qgetenv("TANDRO_REC_PLAYER") == "0")
        return false;
    if (openMethod(settings) != 0)
        return false;
    return RecordingsPageSettings::read(settings).inAppPlayer;
}

int PgRecK::playState(const QString &status)
{
    const QString s = status.toLower();
    if (s == u"deleted")
        return 2;
    if (s == u"recording" || s == u"processing" || s == u"pending")
        return 1;
    // Reached only after the exact matches, so "processing_failed" is a failure and not in
    // progress. An unknown status counts as playable.
    return failed(s) ? 3 : 0;
}

bool PgRecK::failed(const QString &status)
{
    const QString s = status.toLower();
    return s.contains(QStringLiteral("fail")) || s.contains(QStringLiteral("error"));
}

QString PgRecK::isoNowUtc()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The milliseconds are literal zeros; isoDate() stops at the point and reads the rest back as
    // UTC.
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000Z"));
}
