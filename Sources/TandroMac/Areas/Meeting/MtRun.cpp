/*
 * Writes the timed log lines of a meeting run, turns room errors into text, and checks that a
 * microphone or camera can be opened. begin restarts a shared timer and each step logs the time
 * since then, so begin should come first. access reports its outcome through step, using describe
 * for failures, while connectFailureText words a failed join for the user.
 */
#include "MtRun.h"

#include "MediaDevices.h"
#include "RoomError.h"
#include "TdxClock.h"
#include "TdxLog.h"

#include <QSysInfo>

#include <algorithm>
#include <optional>

namespace MtRun {

namespace {

// Made on first use, whether by begin or by step. A step with no begin before it therefore counts
// from the first call, not from the start of a run.
QElapsedTimer &started()
{
    static QElapsedTimer timer = TdxClock::started();
    return timer;
}

} // namespace

void begin(const QString &text)
{
    started().restart();
    TdxLog::line(QStringLiteral("run: ") + text + QStringLiteral(" - ") + QSysInfo::prettyProductName());
}

void step(const QString &text)
{
    // A step 1500 ms after begin ends in "(+1500 ms)".
    TdxLog::line(QStringLiteral("run: ") + text + QStringLiteral(" (+") + QString::number(started().elapsed()) +
                 QStringLiteral(" ms)"));
}

QString kindText(int code)
{
    using K = tandro::room::RoomErrorKind;
    // Takes the number rather than the enum, so a code without a case here still gets a text, the
    // plain "error".
    switch (K(code)) {
    case K::Cancelled:
        return QStringLiteral("cancelled");
    case K::TimedOut:
        return QStringLiteral("timed out");
    case K::AddressNotParsed:
        return QStringLiteral("address not parsed");
    case K::InvalidState:
        return QStringLiteral("invalid state");
    case K::InvalidParameter:
        return QStringLiteral("invalid parameter");
    case K::WebRtc:
        return QStringLiteral("WebRTC");
    case K::Network:
        return QStringLiteral("network");
    case K::Validation:
        return QStringLiteral("validation");
    case K::ServiceNotFound:
        return QStringLiteral("service not found");
    case K::DuplicateIdentity:
        return QStringLiteral("duplicate identity");
    case K::ServerShutdown:
        return QStringLiteral("server shutdown");
    case K::ParticipantRemoved:
        return QStringLiteral("participant removed");
    case K::RoomDeleted:
        return QStringLiteral("room deleted");
    case K::JoinFailure:
        return QStringLiteral("join failure");
    case K::InsufficientPermissions:
        return QStringLiteral("insufficient permissions");
    case K::ServerPingTimedOut:
        return QStringLiteral("server ping timed out");
    default:
        return QStringLiteral("error");
    }
}

QString describe(const tandro::room::RoomError &error)
{
    // A timed-out error with the message "no answer" reads "LiveKit", its code, then "timed out -
    // no answer"; without a message the dash is left out too.
    QString out = QStringLiteral("LiveKit ") + QString::number(error.code()) + u' ' + kindText(error.code());
    if (!error.message.isEmpty())
        out += QStringLiteral(" - ") + error.message;
    return out;
}

QString connectFailureText(const tandro::room::RoomError &error)
{
    using K = tandro::room::RoomErrorKind;
    switch (error.kind) {
    case K::TimedOut:
    case K::Network: {
        // The room client's own reason (no answer, no network path) says what to check.
        QString why = error.message.trimmed();
        if (why.isEmpty())
            return QStringLiteral("Joining the class failed: the media server could not be reached. Check your "
                                  "internet connection and try again.");
        // The reason is followed by another sentence, so it needs a full stop, but not two: "no
        // answer" becomes "no answer." and "no answer." stays as it is.
        if (!why.endsWith(u'.'))
            why += u'.';
        return QStringLiteral("Joining the class failed: ") + why +
               QStringLiteral(" Check your internet connection and try again.");
    }
    case K::Validation:
    case K::JoinFailure:
    case K::InsufficientPermissions:
        return QStringLiteral("Joining the class failed \u2014 the media server refused the connection.");
    default:
        break;
    }
    // The remaining kinds show the error's own message as it came, or the kind's text when it is
    // empty, as in "Joining the class failed: cancelled".
    return QStringLiteral("Joining the class failed: ") +
           (error.message.isEmpty() ? kindText(error.code()) : error.message);
}

// Settles which device is meant, looks for it in the current list, then tries to open it; the
// first check that fails is logged and returns false. An empty id means the default microphone or
// the first camera listed.
bool access(Media media, tandro::room::MediaDevices &devices, const QString &deviceId)
{
    const bool mic = media == Media::Microphone;
    const QString name = mic ? QStringLiteral("microphone") : QStringLiteral("camera");
    QString id = deviceId;
    bool present = false;
    if (mic) {
        if (id.isEmpty())
            id = devices.defaultAudioInputId();
        const auto inputs = devices.audioInputs();
        present = std::any_of(inputs.begin(), inputs.end(), [&](const auto &d) { return d.deviceId == id; });
    } else {
        const auto cameras = devices.cameras();
        if (id.isEmpty() && !cameras.empty())
            id = cameras.front().uniqueId;
        // With no cameras the id may still be empty, but any_of over an empty list is false, so
        // this ends as not found.
        present = std::any_of(cameras.begin(), cameras.end(), [&](const auto &c) { return c.uniqueId == id; });
    }
    // A given id that is no longer listed fails here; it is not swapped for the default device.
    if (!present) {
        step(QStringLiteral("access: no ") + name + QStringLiteral(" found on this computer"));
        return false;
    }
    // The source is dropped at once: making it is the open check, capturing is the publisher's.
    std::optional<tandro::room::RoomError> failure;
    // `made` lives only inside its branch, so the source is released at the closing brace, and the
    // error is copied out for the log line below.
    if (mic) {
        auto made = devices.createMicrophone(id);
        if (!made)
            failure = made.error();
    } else {
        auto made = devices.createCamera(id);
        if (!made)
            failure = made.error();
    }
    if (failure) {
        step(QStringLiteral("access: the ") + name + QStringLiteral(" could not be opened - ") + describe(*failure));
        return false;
    }
    step(QStringLiteral("access: ") + name + QStringLiteral(" allowed"));
    return true;
}

} // namespace MtRun
