/*
 * Turns loosely typed JSON from the service and a status snapshot into small values and sentences
 * for the interface. fromGrant reads the starting mode, mtE2eeReadModePacket decides whether a
 * later packet may replace it, and mtE2eeRule, mtE2eeStateText and mtE2eeToggleRow derive what is
 * asked for, what is claimed and what the host may press. Nothing is kept between calls: the
 * caller holds the MtE2eeMode and passes it back in, so a packet takes effect only once the caller
 * stores its result. A JSON field of the wrong type is treated like an absent one.
 */
#include "MtE2eeMode.h"

#include "MtApiResult.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

// An absent grant and a "client" that is missing or not an object give the same empty result, so
// callers need a single check.
std::optional<QJsonObject> clientOf(const std::optional<QJsonObject> &settings)
{
    if (!settings)
        return std::nullopt;
    const QJsonValue client = settings->value(QStringLiteral("client"));
    if (!client.isObject())
        return std::nullopt;
    return client.toObject();
}

} // namespace

MtE2eeMode MtE2eeMode::fromGrant(const std::optional<QJsonObject> &grantSettings, QString *logLine)
{
    MtE2eeMode mode;
    // Cleared before the early returns, so a string used again does not keep the line of an
    // earlier grant.
    if (logLine)
        logLine->clear();
    const auto client = clientOf(grantSettings);
    if (!client)
        return mode;
    const QJsonValue m = client->value(QStringLiteral("e2eeMode"));
    // Only these two exact spellings count. Any other value leaves known false, and mtE2eeRule
    // then goes on to the older boolean.
    if (!m.isString() || (m.toString() != QLatin1String("e2ee") && m.toString() != QLatin1String("standard")))
        return mode;
    mode.known = true;
    mode.on = m.toString() == QLatin1String("e2ee");
    const QJsonValue toggle = client->value(QStringLiteral("e2eeCanToggle"));
    // Only a JSON true lets the seat switch; the string "true" or the number 1 gives false.
    mode.canToggle = toggle.isBool() && toggle.toBool();
    const QJsonValue lock = client->value(QStringLiteral("e2eeLockReason"));
    mode.lockReason = lock.isString() ? lock.toString() : QString();
    if (logLine) {
        // For a standard grant that may be switched the line reads "e2ee mode: the grant says
        // standard (this seat may switch it)".
        QString line = QStringLiteral("e2ee mode: the grant says ") + m.toString();
        if (mode.canToggle)
            line += QStringLiteral(" (this seat may switch it)");
        if (!mode.lockReason.isEmpty())
            line += QStringLiteral(", lock ") + mode.lockReason;
        *logLine = line;
    }
    // rev is still 0 here, so against this mode a packet needs a revision above 0 to be taken
    // over.
    return mode;
}

bool mtE2eeRule(const std::optional<QJsonObject> &grantSettings, const MtE2eeMode &mode)
{
    // A known mode wins even when it says standard: with e2eeMode "standard" and e2ee true the
    // answer is false.
    if (mode.known)
        return mode.on;
    const auto client = clientOf(grantSettings);
    if (!client)
        return false;
    const QJsonValue v = client->value(QStringLiteral("e2ee"));
    return v.isBool() && v.toBool();
}

// Narrows down in three levels: whether a session is wanted and runs, then its lock, then the
// reason for standard. Only lock 1 gives a verified line.
MtE2eeLine mtE2eeStateText(bool inRoom, const MtE2eeStatus &s)
{
    const QString standard =
        QStringLiteral("Standard encryption. Your meeting is encrypted between your device and Tandro.");
    if (!inRoom || !s.wanted)
        return {};
    // Without a running session the lock and reason are not looked at, whatever they hold.
    if (!s.running)
        return {standard, false};
    switch (s.lock) {
    case 0:
        return {QStringLiteral("Standard encryption. The meeting key is still being set up."), false};
    case 2:
        return {QStringLiteral("Standard encryption. A cloud recording is running, so Tandro's recorder holds the "
                               "meeting key too."),
                false};
    case 1:
        return {QStringLiteral("End-to-end encryption. Only the people in this meeting hold the key."), true};
    // Lock 3 and any unlisted value go on to the reason below.
    default:
        break;
    }
    switch (s.reason) {
    case 1:
        return {QStringLiteral("Standard encryption. Someone in this meeting uses an app that works with standard "
                               "encryption."),
                false};
    case 2:
        // canEncrypt tells an app that has a key provider for this connection from one that has
        // none, hence two wordings for one reason.
        if (s.canEncrypt)
            return {QStringLiteral("Standard encryption. This app is using standard encryption in this meeting."),
                    false};
        return {QStringLiteral("Standard encryption. This build of Tandro uses standard encryption."), false};
    case 3:
        return {QStringLiteral("Standard encryption. The meeting key did not arrive, so standard encryption is used."),
                false};
    case 4:
        return {QStringLiteral("Standard encryption. Cloud recording works with standard encryption."), false};
    // Reasons without a sentence of their own, such as 0 and 5, get the plain line.
    default:
        return {standard, false};
    }
}

bool mtE2eeFellBack(const MtE2eeStatus &s)
{
    // Lock 3 with reason 0 is how a fresh status starts, so it is not yet a decision; lock 3 with
    // reason 1 in a running session is one.
    return s.wanted && s.running && s.lock == 3 && s.reason != 0;
}

MtE2eeToggleRow mtE2eeToggleRow(bool inRoom, bool isHost, const MtE2eeMode &mode, bool allowed,
                                const QString &fellBack)
{
    MtE2eeToggleRow row;
    // Set before the early return, so a hidden row carries the state too. A fallback wins over the
    // mode: mode on with a non-empty fellBack gives off.
    row.on = mode.on && fellBack.isEmpty();
    if (!inRoom || !isHost || !mode.known || mode.lockReason == QLatin1String("SERVER_OFF")
        || mode.lockReason == QLatin1String("HOST_ONLY"))
        return row;
    row.show = true;
    // The order decides which text wins: a request under way covers the fallback line, and a
    // fallback locks the row even where the mode could be switched.
    if (mode.busy) {
        row.reason = QStringLiteral("Asking Tandro…");
    } else if (!fellBack.isEmpty()) {
        row.reason = fellBack;
    } else if (mode.canToggle && (mode.on || allowed)) {
        // allowed matters only for switching on. When the mode is on, the host can switch it off
        // even from an app that may not encrypt.
        row.canToggle = true;
    } else if (mode.canToggle) {
        row.reason = QStringLiteral(
            "This version of Tandro cannot encrypt end-to-end yet, so it cannot switch this on.");
    } else if (mode.lockReason == QLatin1String("ADMIN_OFF")) {
        row.reason = QStringLiteral("Your account admin does not allow end-to-end encrypted meetings.");
    } else if (mode.lockReason == QLatin1String("RECORDING_REQUIRED")) {
        row.reason = QStringLiteral("Your account admin requires meetings to be recorded.");
    }
    // A lock reason not named above leaves the row shown and locked, with an empty reason.
    return row;
}

namespace {

QString participantListText(const QJsonObject &body)
{
    // Limits the names written out. count goes on past it, so that the closing line can tell how
    // many are left.
    constexpr int kListed = 12;
    qint64 count = 0;
    int listed = 0;
    QString lines;
    const QJsonValue people = body.value(QStringLiteral("participants"));
    if (people.isArray()) {
        for (const QJsonValue &p : people.toArray()) {
            // Entries that are not objects are missing from both the names and the count.
            if (!p.isObject())
                continue;
            ++count;
            if (listed < kListed) {
                const QJsonValue name = p.toObject().value(QStringLiteral("name"));
                const QString shown = name.isString() && !name.toString().isEmpty() ? name.toString()
                                                                                    : QStringLiteral("A participant");
                lines += QStringLiteral("\n\u2022  ") + shown;
                ++listed;
            }
        }
    }
    const QJsonValue claimed = body.value(QStringLiteral("count"));
    // The service's own count can raise the total but not lower it: three entries with a claimed 5
    // make 5, with a claimed 2 they stay 3. The upper bound keeps the cast within qint64, and a
    // fraction is cut off.
    if (claimed.isDouble()) {
        const double c = claimed.toDouble();
        // A count that is not a sane integer is ignored rather than trusted.
        if (std::isfinite(c) && c >= 0 && c < 9.0e15)
            count = std::max(count, static_cast<qint64>(c));
    }
    QString text = count == 1
                       ? QStringLiteral("One person in this meeting is using an app that cannot encrypt end-to-end yet:")
                       : QStringLiteral("Some people in this meeting are using an app that cannot encrypt end-to-end yet:");
    text += lines;
    // With 15 people, 12 names are listed and the line reads "… and 3 more". Without a single name
    // it is left out, even if a count was claimed.
    if (listed > 0 && listed < count)
        text += QStringLiteral("\n… and ") + QString::number(count - listed) + QStringLiteral(" more");
    text += QStringLiteral("\n\nAsk them to update Tandro (or reload the page) and join again, then switch it on once more.");
    return text;
}

} // namespace

// Chooses by HTTP status first, then by the body's code, and for one code by the reason as well.
QString mtE2eeRefusalText(const MtApiResult &result)
{
    const QString tryAgain = QStringLiteral("That did not work. Nothing was changed - please try again.");
    const QJsonObject body = result.object();
    const QJsonValue codeV = body.value(QStringLiteral("code"));
    const QJsonValue reasonV = body.value(QStringLiteral("reason"));
    // A value that is not a string becomes empty, matches none of the comparisons below and so
    // ends in the general sentence of its status.
    const QString code = codeV.isString() ? codeV.toString() : QString();
    const QString reason = reasonV.isString() ? reasonV.toString() : QString();
    switch (result.status) {
    case 409:
        if (code == QLatin1String("E2EE_INCAPABLE_PARTICIPANTS"))
            return participantListText(body);
        return result.message(tryAgain);
    case 403:
        if (code == QLatin1String("E2EE_HOST_ONLY"))
            return QStringLiteral("Only the meeting's host can change this. A co-host cannot.");
        if (code == QLatin1String("E2EE_UNAVAILABLE")) {
            if (reason == QLatin1String("ADMIN_OFF"))
                return QStringLiteral("Your account admin does not allow end-to-end encrypted meetings.");
            if (reason == QLatin1String("RECORDING_REQUIRED"))
                return QStringLiteral("Your account admin requires meetings to be recorded, so this meeting stays on "
                                      "Standard encryption.");
            if (reason == QLatin1String("SERVER_OFF"))
                return QStringLiteral("End-to-end encryption is switched off on Tandro's side at the moment. The "
                                      "meeting stays on Standard encryption.");
            // Reached for E2EE_UNAVAILABLE with no reason or one not named above.
            return result.message(QStringLiteral("A cloud recording is running and this account does not let you "
                                                 "stop recordings, so the mode cannot be changed now."));
        }
        return result.message(
            QStringLiteral("You are not signed in as this meeting's host. Sign in again and try once more."));
    // No HTTP answer carries status 0; it is read here as a request that never reached the
    // service.
    case 0:
        return QStringLiteral("Tandro could not be reached. Check the internet connection and try again.");
    case 404:
        return QStringLiteral("Tandro's server does not offer this switch yet. Nothing was changed.");
    case 503:
        return QStringLiteral("Tandro could not check who is in the meeting just now. Please try again in a moment.");
    default:
        return result.message(tryAgain);
    }
}

// Gives a verdict and changes nothing itself. The caller has to take over apply and rev together,
// since the next packet is measured against mode.rev.
MtE2eeModePacket mtE2eeReadModePacket(const QJsonObject &packet, const MtE2eeMode &mode)
{
    MtE2eeModePacket out;
    const QJsonValue removed = packet.value(QStringLiteral("removed"));
    // Read before the checks below, so a removal comes through even when the mode is unknown or
    // the revision is old.
    out.removesSeat = removed.isString() && removed.toString() == QLatin1String("E2EE_UNSUPPORTED_CLIENT");
    if (!mode.known) {
        out.ignoredUnknownMode = true;
        return out;
    }
    const QJsonValue m = packet.value(QStringLiteral("mode"));
    const QJsonValue rev = packet.value(QStringLiteral("rev"));
    // QJsonValue keeps booleans apart from numbers, so `true` is never a revision.
    if (!m.isString() || !rev.isDouble())
        return out;
    if (m.toString() != QLatin1String("e2ee") && m.toString() != QLatin1String("standard"))
        return out;
    // Only a strictly higher revision passes: at revision 4, packets with 3 or 4 are dropped and 5
    // is taken, so repeated and late packets change nothing.
    if (!(rev.toDouble() > mode.rev))
        return out;
    // The earlier returns leave apply empty, which means no change; false means a change to
    // standard.
    out.apply = m.toString() == QLatin1String("e2ee");
    out.rev = rev.toDouble();
    return out;
}

QString mtE2eeSwitchedNotice(bool on, bool isHost)
{
    if (on)
        return isHost ? QStringLiteral("End-to-end encryption mode is switched on. Cloud recording and translated "
                                       "captions are off.")
                      : QStringLiteral("The host switched on end-to-end encryption mode. Cloud recording and "
                                       "translated captions are off.");
    // Unlike the text for switching on, this one says nothing about recording or captions, so it
    // does not promise that they come back.
    return isHost ? QStringLiteral("The meeting is back on Standard encryption.")
                  : QStringLiteral("The host switched to Standard encryption.");
}
