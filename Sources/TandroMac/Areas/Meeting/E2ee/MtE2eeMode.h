#pragma once
// The meeting's encryption mode as the grant and the service's mode packets give it, and the
// words the top bar, the security card and the host's switch show for it. Plain decisions.

#include "MtE2eeStatus.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct MtApiResult;

struct MtE2eeMode
{
    bool known = false;     // the grant carried "e2ee" or "standard"
    bool on = false;        // the meeting is end to end
    bool canToggle = false; // this seat may switch it
    QString lockReason;     // the service's name for why the switch is locked
    double rev = 0;         // revision of the last mode taken over
    bool busy = false;      // a switch request is under way

    bool operator==(const MtE2eeMode &) const = default;

    // The grant's "meetingSettings" rule; `logLine` gets the line to write, empty when none.
    static MtE2eeMode fromGrant(const std::optional<QJsonObject> &grantSettings, QString *logLine = nullptr);
};

// Whether this connection's meeting asks for end to end: the mode when known, else the grant's
// older boolean "client.e2ee".
bool mtE2eeRule(const std::optional<QJsonObject> &grantSettings, const MtE2eeMode &mode);

struct MtE2eeLine
{
    QString text;
    bool verified = false;
};
MtE2eeLine mtE2eeStateText(bool inRoom, const MtE2eeStatus &status);
// The encryption session of this connection has decided against end to end (someone cannot
// encrypt, no key, a failed switch, never ready): the meeting's frames are not end to end now,
// whatever the meeting's mode says.
bool mtE2eeFellBack(const MtE2eeStatus &status);

struct MtE2eeToggleRow
{
    bool show = false;
    bool canToggle = false;
    bool on = false;
    QString reason;
    bool operator==(const MtE2eeToggleRow &) const = default;
};
// `allowed` is the local switch that lets this app encrypt at all. A non-empty `fellBack` is the
// encryption line of a session that fell back: the switch then shows off, locked, with that line.
MtE2eeToggleRow mtE2eeToggleRow(bool inRoom, bool isHost, const MtE2eeMode &mode, bool allowed,
                                const QString &fellBack = {});

// The words of the note shown when the service refuses the host's switch.
QString mtE2eeRefusalText(const MtApiResult &result);

// A service "e2ee_mode" packet: what it asks of the session.
struct MtE2eeModePacket
{
    bool removesSeat = false;        // the service removes seats that cannot encrypt
    bool ignoredUnknownMode = false; // the grant carried no mode, so packets are ignored
    std::optional<bool> apply;       // the mode to take over, when the packet is valid and newer
    double rev = 0;
};
MtE2eeModePacket mtE2eeReadModePacket(const QJsonObject &packet, const MtE2eeMode &mode);

// The notice for a mode taken over (not the recording-stopped case).
QString mtE2eeSwitchedNotice(bool on, bool isHost);
