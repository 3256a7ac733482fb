#pragma once
// The small values the meeting's data messages and host tools publish: chat lines, participant
// rows, waiting people and the open side panel; with the value headers they share.

#include "MtDialog.h"
#include "MtFloatReaction.h"
#include "MtSecurity.h"

#include <QString>

#include <optional>

struct MtChatMessage
{
    int id = 0;
    QString who;
    QString text;
    bool mine = false;
    bool direct = false;
    QString clock;
    QString clientMsgId;
    std::optional<QString> notSent;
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
};

struct MtWaiter
{
    QString id;
    QString name;
    bool operator==(const MtWaiter &) const = default;
};

enum class MtPanel { None, Chat, ChatSettings, Participants };
