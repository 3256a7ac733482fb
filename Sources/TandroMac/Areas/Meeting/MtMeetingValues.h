#pragma once
// The small values the meeting's data messages and host tools publish: chat lines, participant
// rows, waiting people, the room's security switches, floating reactions and the meeting dialog.

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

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

struct MtPartRow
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

struct MtSecurity
{
    bool locked = false;
    bool waitingRoom = true;
    bool allowShare = true;
    bool allowChat = true;
    bool allowRename = true;
    bool allowUnmute = true;
    bool allowVideo = true;
    bool multiShare = false;
    bool shareTakeover = false;
    bool allowPrivateChat = true;
    bool allowReactions = true;
    bool operator==(const MtSecurity &) const = default;
};

struct MtFloatReaction
{
    int id = 0;
    QString emoji;
    QString text;
    QDateTime at;
};

struct MtDialog
{
    struct Remove
    {
        QString identity;
        QString name;
    };
    struct Rename
    {
        QString identity;
        QString name;
    };
    enum class Plain { AskUnmute, MuteAll, E2eeSwitchOn, RecConfirm, Note };
    using Kind = std::variant<Plain, Remove, Rename>;

    int id = 0;
    Kind kind = Plain::Note;
    QString title;
    QString message;
    QString primary;
    QString close;
    QString checkLabel;
    bool checkOn = false;
    QString text;

    bool is(Plain p) const
    {
        const Plain *k = std::get_if<Plain>(&kind);
        return k && *k == p;
    }
};

enum class MtPanel { None, Chat, ChatSettings, Participants };
