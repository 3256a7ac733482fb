#pragma once
// A task as the app holds it, its companions, and the codec between it and the service's JSON.
// Plain values; reading is lenient, so a missing or mistyped key gives the field's default.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class PgTaskStatus { Todo = 0, InProgress = 1, Done = 2 };
enum class PgTaskPriority { None = 0, Low = 1, Medium = 2, High = 3 };

struct PgTaskPerson
{
    QString id;
    QString name;
    QString email;
    bool operator==(const PgTaskPerson &) const = default;
};

struct PgTaskCheck
{
    QString text;
    bool done = false;
    bool operator==(const PgTaskCheck &) const = default;
};

struct PgTask
{
    QString id;
    QString title;
    QString notes;
    PgTaskStatus status = PgTaskStatus::Todo;
    PgTaskPriority priority = PgTaskPriority::None;
    QString due;
    QString completedAt;
    QString createdAt;
    QString updatedAt;
    QString ownerId;
    QString ownerName;
    QList<PgTaskPerson> assignees;
    QString meetingId;
    QString meetingTopic;
    bool starred = false;
    bool trashed = false;
    QList<PgTaskCheck> checklist;
    quint64 version = 1;
    bool operator==(const PgTask &) const = default;
};

namespace PgTaskK {

PgTask fromObj(const QJsonObject &obj);
// None when the body is not JSON or holds no list where one is looked for.
std::optional<QList<PgTask>> listFromJson(const QByteArray &text);
QJsonObject toPatch(const PgTask &task);
QJsonArray checklistJson(const PgTask &task);
PgTaskStatus statusFrom(const QString &text);
PgTaskPriority priorityFrom(const QString &text);
QString statusText(PgTaskStatus status);
QString priorityText(PgTaskPriority priority);
bool getBool(const QJsonObject &obj, const QString &key, bool fallback);
bool getTrashed(const QJsonObject &obj);

} // namespace PgTaskK

namespace PgTaskD {

inline const QStringList statusNames{QStringLiteral("To do"), QStringLiteral("In progress"), QStringLiteral("Done")};
inline const QStringList priorityNames{QStringLiteral("None"), QStringLiteral("Low"), QStringLiteral("Medium"),
                                       QStringLiteral("High")};

} // namespace PgTaskD
