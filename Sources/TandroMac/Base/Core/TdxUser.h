#pragma once
// The signed-in user record and its JSON form.

#include <QJsonObject>
#include <QString>

#include <optional>

struct TdxUser
{
    QString id;
    QString name;
    QString email;
    std::optional<QString> avatarUrl;

    // Needs "id", "name" and "email" as strings; "avatarUrl" may be missing or null.
    static std::optional<TdxUser> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const TdxUser &) const = default;
};
