#pragma once
// A floating reaction or hand bubble over the stage.

#include <QDateTime>
#include <QString>
#include <QVariant>

// Also the bubbles list's row.
struct MtFloatReaction
{
    enum Role { Id = Qt::UserRole, Emoji, Text };
    static constexpr const char *roles[] = {"id", "emoji", "text"};

    int id = 0;
    QString emoji;
    QString text;
    QDateTime at;

    QString key() const { return QString::number(id); }
    QVariant value(int role) const { return role == Id ? QVariant(id) : role == Emoji ? QVariant(emoji) : QVariant(text); }
    bool operator==(const MtFloatReaction &) const = default;
};
