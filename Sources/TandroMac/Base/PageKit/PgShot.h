#pragma once
// Screenshot mode for the pages: the flag, and the sample content the page models show in its
// place of the service: one teacher in one academy with colleagues, chats, recordings, tasks,
// whiteboards, a booking schedule and an activity feed, all dated relative to the call.
// Records are JSON objects named by the fields the page models read.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class PgShot
{
public:
    static inline const QString kUser = QStringLiteral("sample-user");
    static inline const QString kOrg = QStringLiteral("sample-org");
    static inline const QString kRole = QStringLiteral("TEACHER");
    static inline const QString kMeeting = QStringLiteral("3729900572");

    // TDX_SHOT holds a non-empty value (blanks count); read once.
    static bool on();
    static bool parseOn(const std::optional<QString> &raw);

    // Now plus seconds, UTC, "yyyy-MM-ddTHH:mm:ss.000Z".
    static QString iso(qint64 seconds);
    // Now plus days, "yyyy-MM-dd" in the computer's time zone.
    static QString day(qint64 days);

    // A sample person: {id, name, email}.
    static QJsonObject person(const QString &id);

    static QList<QJsonObject> activity();
    // The chat model's sample state: identity, flags, conversations, selection and messages.
    static QJsonObject chat();
    static QJsonObject contacts();
    static QList<QJsonObject> recordings();
    static QJsonObject scheduler();
    static QList<QJsonObject> tasks();
    static QList<QJsonObject> taskPeople();
    static QList<QJsonObject> whiteboards();
    // The public booking address of a page: web root, "/book/", host slug, "/", page slug.
    static QString bookingUrl(const QString &hostName, const QString &slug);
};
