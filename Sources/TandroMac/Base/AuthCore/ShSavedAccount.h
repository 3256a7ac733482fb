#pragma once
// One account saved on this computer: what switching to it without a password needs.
// The list of them is one keychain item, a compact JSON array.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct ShSavedAccount
{
    QString email;
    QString name;
    QString token;
    QString avatarUrl;

    bool operator==(const ShSavedAccount &) const = default;

    // A JSON array of {"email", "name", "token", "avatarUrl"} objects, members in that order.
    static QByteArray encodeList(const QList<ShSavedAccount> &list);
    // Absent unless the bytes are such an array and every element has all four members as strings.
    static std::optional<QList<ShSavedAccount>> decodeList(const QByteArray &bytes);
};
