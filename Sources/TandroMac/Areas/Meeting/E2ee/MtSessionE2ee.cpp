/*
 * Switches the room client's frame encryption when the encryption core asks, and reports the
 * outcome back through the link. requestEncryption starts runSwitch, which has apply attach or
 * detach the manager and publish the local tracks again one by one. encOn, applying and
 * cryptorState are shared with healthyNow, which roomState uses for the facts it hands out. The
 * room, the link or the guard object may have changed after a co_await, hence the comparisons that
 * follow the waits.
 */
#include "MtSessionE2ee.h"

#include "E2eeManager.h"
#include "LocalAudioTrack.h"
#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"
#include "MtE2eeLink.h"
#include "RemoteParticipant.h"
#include "RoomClient.h"
#include "TdxLog.h"

#include "TdxAwait.h"

#include <algorithm>

using namespace tandro::room;

namespace {

// States 3 to 6 count as failures; any other number is treated as working.
bool isError(int state) { return state >= 3 && state <= 6; }

bool encrypted(const TrackPublication &p) { return p.encryptionType() != EncryptionType::None; }

QCoro::Task<void> nextTurn()
{
    co_await TdxAwait::after(std::chrono::milliseconds(0));
}

} // namespace

MtSessionE2ee::MtSessionE2ee(MtSessionE2eeHost &host, QObject *guard)
    : m_host(host)
    , m_guard(guard)
{
}

void MtSessionE2ee::requestEncryption(bool on)
{
    MtE2eeLink *link = m_host.e2eeLink();
    if (!link)
        return;
    const QString word = on ? QStringLiteral("ON") : QStringLiteral("OFF");
    // Both are needed for a switch. If either is missing the core still gets an answer, only
    // without any track being touched.
    if (managerKept && keyProvider) {
        TdxLog::line(QStringLiteral("e2ee: frame encryption switched ") + word + QStringLiteral(" - local tracks follow"));
        // Set before the coroutine starts, so healthyNow says no for as long as tracks are being
        // replaced.
        applying = true;
        runSwitch(on, link);
        return;
    }
    TdxLog::line(QStringLiteral("e2ee: frame encryption ") + word + QStringLiteral(" could not be requested from the SDK"));
    // Switching on has failed here. Switching off counts as done if encryption was not on anyway:
    // encOn false gives true.
    answerLater(on ? false : !encOn, link);
}

QCoro::Task<void> MtSessionE2ee::runSwitch(bool on, MtE2eeLink *link)
{
    // Copied into the coroutine, because this object may be gone after the wait, and m_guard with
    // it.
    QPointer<QObject> guard = m_guard;
    // Keeps the manager alive through the switch even if reset() lets go of managerKept meanwhile.
    const auto manager = managerKept;
    const bool ok = co_await apply(on, manager);
    if (!guard)
        co_return;
    applying = false;
    // The local state reported so far belongs to the time before the switch; an old error left
    // here would keep healthyNow false.
    if (RoomClient *room = m_host.e2eeRoom())
        cryptorState.remove(room->localParticipant().identity());
    // Only the link that asked gets the answer, not one that took its place during the switch.
    if (m_host.e2eeLink() == link) {
        link->onEncryptionResult(ok);
        m_host.e2eeTilesChanged();
    }
}

QCoro::Task<void> MtSessionE2ee::answerLater(bool answer, MtE2eeLink *link)
{
    QPointer<QObject> guard = m_guard;
    // After the drain that asked has finished, so the core is not re-entered.
    co_await nextTurn();
    if (!guard || m_host.e2eeLink() != link)
        co_return;
    link->onEncryptionResult(answer);
}

QCoro::Task<bool> MtSessionE2ee::apply(bool on, std::shared_ptr<E2eeManager> manager)
{
    QPointer<QObject> guard = m_guard;
    RoomClient *room = m_host.e2eeRoom();
    if (!room)
        co_return false;
    // Done before any track is touched, so that the publications below are made under the new
    // setting.
    room->setE2eeManager(on ? manager : nullptr);
    encOn = on;
    bool ok = true;

    // Collected first, because unpublishing changes the participant's own list while the loop is
    // running.
    std::vector<std::shared_ptr<LocalTrackPublication>> pubs;
    for (const auto &p : room->localParticipant().trackPublications()) {
        if (auto local = std::dynamic_pointer_cast<LocalTrackPublication>(p))
            pubs.push_back(local);
    }
    for (const auto &pub : pubs) {
        // A track already in the wanted state is not interrupted.
        if (encrypted(*pub) == on)
            continue;
        const TrackSource source = pub->source();
        const bool muted = pub->isMuted();
        const auto video = pub->videoTrack();
        const auto audio = pub->audioTrack();
        auto unpublished = co_await room->localParticipant().unpublish(pub, true);
        if (!guard || m_host.e2eeRoom() != room)
            co_return false;
        if (!unpublished) {
            TdxLog::line(QStringLiteral("e2ee: a track could not be unpublished for the switch"));
            ok = false;
            continue;
        }
        // A muted track is not published again here, and ok stays as it was.
        if (muted)
            continue;
        bool again = false;
        if (audio) {
            auto r = co_await room->localParticipant().publishAudioTrack(audio);
            again = r.has_value();
        } else if (video) {
            auto r = co_await room->localParticipant().publishVideoTrack(video);
            again = r.has_value();
        } else {
            continue;
        }
        if (!guard || m_host.e2eeRoom() != room)
            co_return false;
        if (again)
            continue;
        bool restored = false;
        // The same track could not be published again, so the camera and the microphone are each
        // tried a second way. Any other source has none and lowers ok.
        if (source == TrackSource::Camera) {
            restored = co_await m_host.e2eeRepublishCamera();
        } else if (source == TrackSource::Microphone) {
            auto r = co_await room->localParticipant().setMicrophoneEnabled(true);
            restored = r.has_value();
        }
        if (!guard)
            co_return false;
        if (!restored) {
            TdxLog::line(QStringLiteral("e2ee: a track could not be published again after the switch"));
            ok = false;
        }
    }
    co_return ok;
}

void MtSessionE2ee::cryptorStateReported(const QString &identity, int state)
{
    MtE2eeLink *link = m_host.e2eeLink();
    if (!link)
        return;
    // Stored even without a session, so healthyNow knows of it once there is one.
    cryptorState.insert(identity, state);
    if (!link->hasSession())
        return;
    if (isError(state))
        link->onEncryptionError();
    else
        link->onRoomChanged();
}

// One failed cryptor of anybody, or one plain local publication, is enough for false. With nothing
// published locally the track check passes.
bool MtSessionE2ee::healthyNow() const
{
    if (!managerKept || !keyProvider || !encOn || applying)
        return false;
    for (auto it = cryptorState.cbegin(); it != cryptorState.cend(); ++it) {
        if (isError(it.value()))
            return false;
    }
    RoomClient *room = m_host.e2eeRoom();
    if (!room)
        return false;
    for (const auto &p : room->localParticipant().trackPublications()) {
        if (!encrypted(*p))
            return false;
    }
    return room->e2eeManager() != nullptr;
}

MtE2eeRoomState MtSessionE2ee::roomState() const
{
    MtE2eeRoomState s;
    RoomClient *room = m_host.e2eeRoom();
    if (!room)
        return s;
    s.connected = room->connectionState() == ConnectionState::Connected;
    s.recording = room->isRecording();
    auto remotes = room->remoteParticipants();
    // Without a join time a participant counts as there from the start.
    const QDateTime distantPast = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    // Sorting by join time and then identity gives the same order for the same people, however the
    // room lists them.
    std::stable_sort(remotes.begin(), remotes.end(), [&](const auto &a, const auto &b) {
        const QDateTime ta = a->joinedAt().value_or(distantPast);
        const QDateTime tb = b->joinedAt().value_or(distantPast);
        if (ta != tb)
            return ta < tb;
        return a->identity() < b->identity();
    });
    for (const auto &p : remotes) {
        if (p->identity().isEmpty())
            continue;
        MtE2eeRoomState::Remote r;
        r.identity = p->identity();
        // Recorders and hidden participants stay in the list, marked as not visible, and their
        // plain tracks are still reported.
        r.visible = !(p->identity().startsWith(QLatin1String("EG_")) || p->kind() == ParticipantKind::Egress
                      || p->permissions().hidden || p->permissions().recorder);
        r.hasPlainTrack = std::any_of(p->trackPublications().begin(), p->trackPublications().end(),
                                      [](const auto &pub) { return !encrypted(*pub); });
        s.remotes.append(r);
    }
    s.mediaHealthy = healthyNow();
    // Left empty when there is nothing to switch, which is not the same as a stated false.
    if (managerKept && keyProvider)
        s.encryptionOn = encOn;
    return s;
}

void MtSessionE2ee::reset()
{
    // The manager is cleaned up while it is still held; after the next line there may be nothing
    // left to call.
    if (managerKept)
        managerKept->clearStates();
    managerKept.reset();
    keyProvider.reset();
    encOn = false;
    applying = false;
    cryptorState.clear();
}
