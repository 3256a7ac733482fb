/*
 * Reads a user from JSON and writes it back under the same keys.
 */
#include "TdxUser.h"

std::optional<TdxUser> TdxUser::fromJson(const QJsonObject &json)
{
    const QJsonValue id = json.value(QStringLiteral("id"));
    const QJsonValue name = json.value(QStringLiteral("name"));
    const QJsonValue email = json.value(QStringLiteral("email"));
    // Only the kind is checked, so empty strings pass.
    if (!id.isString() || !name.isString() || !email.isString())
        return std::nullopt;
    TdxUser user{id.toString(), name.toString(), email.toString(), std::nullopt};
    const QJsonValue avatar = json.value(QStringLiteral("avatarUrl"));
    if (avatar.isString())
        user.avatarUrl = avatar.toString();
    return user;
}

QJsonObject TdxUser::toJson() const
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("email"), email}};
    // Without an avatar the key is left out rather than written as null; fromJson() reads both as
    // absent.
    if (avatarUrl)
        json.insert(QStringLiteral("avatarUrl"), *avatarUrl);
    return json;
}
