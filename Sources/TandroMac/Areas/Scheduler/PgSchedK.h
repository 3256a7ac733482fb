#pragma once
// The scheduler's records and the rules that turn them into and out of the service's JSON:
// times of day as minutes and HH:MM text, weekly hours keyed by day, booking-link slugs, and
// the check of one day's time ranges. Pure; nothing here touches a file or the network.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <optional>

struct PgSchedRange
{
    int from = 0; // minutes after midnight
    int to = 0;
    bool operator==(const PgSchedRange &) const = default;
};

struct PgSchedOverride
{
    QString date; // yyyy-MM-dd
    QList<PgSchedRange> ranges; // empty: no hours that date
    bool operator==(const PgSchedOverride &) const = default;
};

struct PgSchedSchedule
{
    QString id;
    QString name;
    QString timezone;
    bool isDefault = false;
    int activeOn = 0;
    QStringList pageIds;
    QList<QList<PgSchedRange>> days = QList<QList<PgSchedRange>>(7); // 0 Monday … 6 Sunday
    QList<PgSchedOverride> overrides;
    bool operator==(const PgSchedSchedule &) const = default;
};

struct PgSchedPage
{
    Q_GADGET
    QML_VALUE_TYPE(pgSchedPage)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString bookingUrl MEMBER bookingUrl)
    Q_PROPERTY(QString hostId MEMBER hostId)
    Q_PROPERTY(QString hostName MEMBER hostName)
    Q_PROPERTY(int durationMin MEMBER durationMin)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(QString availabilityId MEMBER availabilityId)

public:
    QString id, slug, title, description, bookingUrl, hostId, hostName, availabilityId, timezone;
    int durationMin = 30;
    bool active = true;
    bool operator==(const PgSchedPage &) const = default;
};

struct PgSchedBooking
{
    QString id, pageId, pageTitle, guestName, guestContact, startsAt, endsAt, status, meetingId, joinUrl;
    bool operator==(const PgSchedBooking &) const = default;
};

namespace PgSchedK {

extern const QStringList dayKey;
extern const QStringList dayName;
extern const QStringList zones;

// The state file: scheduler.json in the app's data folder.
QString prefsPath();
// Minutes after midnight, or -1 (24:00 included).
int parseHM(const QString &text);
// 12-hour clock text: 9:05 AM.
QString clock(int minutes);
QList<PgSchedRange> parseRanges(const QJsonValue &value);
QJsonArray rangesJson(const QList<PgSchedRange> &ranges);
PgSchedSchedule parseSchedule(const QJsonObject &o);
PgSchedPage parsePage(const QJsonObject &o);
PgSchedBooking parseBooking(const QJsonObject &o);
// Weekly hours keyed by day number for a booking page; Monday to Friday 9 to 5 when none.
QJsonObject pageAvailability(const std::optional<PgSchedSchedule> &schedule);
// The hours body of a schedule's save.
QJsonObject hoursBody(const PgSchedSchedule &schedule);
QString slug(const QString &title);
bool slugValid(const QString &slug);
// "" when the ranges of one day are usable, else the sentence to show.
QString rangeError(const QList<PgSchedRange> &ranges);
// "Fri, Mar 14, 2025" for "2025-03-14"; other texts as they are.
QString dayLabel(const QString &date);
// The time pickers' 96 choices on a 15-minute grid; an end picker ends at 11:59 PM.
int timeChoice(int minutes, bool end);
int choiceMinutes(int choice, bool end);
QStringList timeLabels(bool end);
// The passcode a join link carries after "pc=", else after "pwd=", up to the next "&".
QString passcode(const QString &joinUrl);
// The answer's list: its "items", else its top-level array's objects.
QList<QJsonObject> listOf(const QString &body);

} // namespace PgSchedK
