#pragma once
// The small values the meeting's data messages and host tools publish: chat lines, participant
// rows, waiting people and the open side panel; with the value headers they share.

#include "MtDialog.h"
#include "MtFloatReaction.h"
#include "MtSecurity.h"

#include <QString>
#include <QVariant>

#include <optional>

// Also the chat list's row: its roles are what the chat view reads.
struct MtChatMessage
{
    enum Role { Id = Qt::UserRole, Who, Text, Mine, Direct, Clock, ClientMsgId, NotSent, Failed };
    static constexpr const char *roles[] = {"id",    "who",         "text",    "mine",  "direct",
                                            "clock", "clientMsgId", "notSent", "failed"};

    int id = 0;
    QString who;
    QString text;
    bool mine = false;
    bool direct = false;
    QString clock;
    QString clientMsgId;
    std::optional<QString> notSent;

    QString key() const { return QString::number(id); }
    QVariant value(int role) const;
    bool operator==(const MtChatMessage &) const = default;
};

struct MtPersonRow
{
    QString identity;
    QString name;
    bool micOn = false;
    bool camOn = false;
    bool known = true;
    bool cohost = false;
    bool isHost = false;
    bool isMe = false;
    bool sharing = false;
    bool operator==(const MtPersonRow &) const = default;
};

struct MtWaiter
{
    // Also the waiting list's row.
    enum Role { Id = Qt::UserRole, Name };
    static constexpr const char *roles[] = {"id", "name"};

    QString id;
    QString name;
    QString key() const { return id; }
    QVariant value(int role) const { return role == Id ? id : name; }
    bool operator==(const MtWaiter &) const = default;
};

enum class MtPanel { None, Chat, ChatSettings, Participants };
