#pragma once
// The meeting policy taken from the academy's web settings: one `meeting.*` key resolved from
// the meeting grant, the organisation's locked value, the user's own value and the
// organisation's unlocked value, and what the first room information makes of it.

#include "MtMeetingValues.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <optional>

struct MtPolicyState
{
    std::optional<QJsonObject> dmUser; // key to a plain value
    std::optional<QJsonObject> dmOrg;  // key to {"v": value, "locked": Bool}
    bool dmMuteOnEntry = false;
    QSet<QString> dmEntryMuted;
    QHash<QString, int> dmEntryDue;
};

namespace MtPolicy {

// Where the meeting grant carries a key; empty for keys it does not carry.
QString grantField(const QString &key);
// A Bool only from a JSON boolean, a String only from a JSON string.
std::optional<QVariant> typed(const QJsonValue &value, bool wantBool);

struct Sources
{
    bool inRoom = false;
    bool isHost = false;
    std::optional<QJsonObject> grantSettings;
    std::optional<QJsonObject> recMeta;
    std::optional<QJsonObject> user;
    std::optional<QJsonObject> org;
};
std::optional<QVariant> resolve(const Sources &s, const QString &key, bool wantBool);

// What the first room information decides.
struct Decision
{
    QStringList reactOnly;
    MtSecurity security;
    bool dropDirectRecipient = false;
    bool muteOnEntry = false;
    // The host's push to the room; empty when nothing is set.
    QJsonObject body;
    bool post = false;
};
Decision firstRoomInfo(const Sources &s, const QStringList &reactOnly, const MtSecurity &security);

// The link without its passcode parameters (at most 16 of them).
QString stripPwd(const QString &link);
// The invitation link as the policy allows it.
QString invite(const Sources &s, const QString &link);

} // namespace MtPolicy
