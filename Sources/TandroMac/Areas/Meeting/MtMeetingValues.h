#pragma once
// The small values the meeting's data messages and host tools publish: chat lines, participant
// rows, waiting people and the open side panel; with the value headers they share.

#include "ShRowFields.h"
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
    int id = 0;
    QString who;
    QString text;
    bool mine = false;
    bool direct = false;
    QString clock;
    QString clientMsgId;
    std::optional<QString> notSent;

    QString key() const { return QString::number(id); }
    static inline const ShRowFields<MtChatMessage> fields{
        {"id", &MtChatMessage::id}, {"who", &MtChatMessage::who}, {"text", &MtChatMessage::text},
        {"mine", &MtChatMessage::mine}, {"direct", &MtChatMessage::direct}, {"clock", &MtChatMessage::clock},
        {"clientMsgId", &MtChatMessage::clientMsgId},
        {"notSent", [](const MtChatMessage &r) { return r.notSent.value_or(QString()); }},
        {"failed", [](const MtChatMessage &r) { return r.notSent.has_value(); }}
    };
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
    QString id;
    QString name;
    QString key() const { return id; }
    static inline const ShRowFields<MtWaiter> fields{{"id", &MtWaiter::id}, {"name", &MtWaiter::name}};
    bool operator==(const MtWaiter &) const = default;
};

enum class MtPanel { None, Chat, ChatSettings, Participants };
