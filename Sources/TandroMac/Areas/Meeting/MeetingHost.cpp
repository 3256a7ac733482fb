// The host's tools: the participants list, the waiting list with admit and deny, the security
// switches, mute all, removing, renaming, co-hosts and suspending. Every action is one POST
// under the meeting's host path; the service carries it out and announces it in the room.
#include "MeetingSession.h"

#include "MtApi.h"
#include "MtJson.h"
#include "MtSounds.h"

#include "ShListModel.h"

#include "RoomClient.h"

#include <QJsonArray>
#include <QUrl>

namespace {

constexpr int kHostWaitPollMs = 2000;
const QString kHostFailed = QStringLiteral("That did not work — please try again.");

QString seg(const QString &s)
{
    // Reserved characters are encoded as well, so an identity such as "a/b" becomes "a%2Fb" and
    // stays a single path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// Only the meeting id is encoded here. An action may contain slashes of its own, so callers have
// to pass any id inside it through seg first.
QString hostPath(const QString &meetingId, const QString &action)
{
    return QStringLiteral("/meetings/") + seg(meetingId) + QStringLiteral("/host/") + action;
}

bool hostSeat(const QString &identity)
{
    // Both ends have to match: "host-42-native" is such a seat, while "host-42" is not.
    return identity.startsWith(QLatin1String("host-")) && identity.endsWith(QLatin1String("-native"));
}

} // namespace

// The caller gets no result. Success refreshes the participants; a refusal shows a notice, with
// kHostFailed handed over as the fallback text.
void MeetingSession::hostPost(const QString &action, const QJsonObject &body)
{
    if (m_meetingId.isEmpty())
        return;
    QPointer<MeetingSession> self(this);
    const QString path = hostPath(m_meetingId, action);
    [](QPointer<MeetingSession> self, QString path, QJsonObject body) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), path, body);
        if (!self)
            co_return;
        if (r.ok) {
            self->refreshParticipants();
            co_return;
        }
        const QString text = r.message(kHostFailed);
        self->showNotice(text, 2500, noticeKind(text));
    }(self, path, body);
}

MtPartRow MeetingSession::myRow() const
{
    MtPartRow row;
    // A fixed marker is used in place of the room identity, so this row cannot be matched with an
    // entry of the service's list by identity.
    row.identity = QStringLiteral("__self__");
    row.name = selfName();
    // The microphone shows as on only while the audio is joined, whatever m_micOn says.
    row.micOn = m_micOn && !audioLeft();
    row.camOn = m_camOn;
    row.isHost = m_isHost;
    row.isMe = true;
    row.sharing = m_room && m_room->localParticipant().firstScreenSharePublication() != nullptr;
    return row;
}

QList<MtPartRow> MeetingSession::rowsFromTiles() const
{
    QList<MtPartRow> rows{myRow()};
    auto sharing = [&](const QString &identity) {
        // A screen share is a tile of its own whose id is the sharer's identity plus the suffix,
        // so looking for that id tells whether the person shares.
        const QString shareId = identity + MtTileModel::kScreenSuffix;
        return std::any_of(tileList().begin(), tileList().end(), [&](const MtTileModel &t) { return t.id == shareId; });
    };
    // The camera tiles, in the stage's order.
    for (const MtTileModel &t : tileList()) {
        if (t.isSelf || t.isScreen)
            continue;
        MtPartRow row;
        row.identity = t.identity;
        row.name = t.name;
        row.micOn = t.micOn;
        row.camOn = t.hasVideo;
        // Tiles do not say who is a co-host, so that field keeps its default until the service's
        // list arrives.
        row.isHost = t.identity.startsWith(QLatin1String("host-"));
        row.sharing = sharing(t.identity);
        rows.append(row);
    }
    return rows;
}

void MeetingSession::publishParts()
{
    QList<QVariantMap> rows;
    // The label and the raised hand are worked out here from m_hands, so a change of hands reaches
    // the list only when the rows are published again. The own row never shows a hand.
    for (const MtPartRow &r : m_partRows)
        rows.append({{QStringLiteral("identity"), r.identity},
                     {QStringLiteral("name"), r.name},
                     {QStringLiteral("label"), partLabel(r)},
                     {QStringLiteral("micOn"), r.micOn},
                     {QStringLiteral("camOn"), r.camOn},
                     {QStringLiteral("cohost"), r.cohost},
                     {QStringLiteral("isHost"), r.isHost},
                     {QStringLiteral("isMe"), r.isMe},
                     {QStringLiteral("sharing"), r.sharing},
                     {QStringLiteral("hand"), !r.isMe && m_hands.contains(r.identity)}});
    m_partModel->setRows(std::move(rows));
    emit stateChanged();
}

void MeetingSession::refreshParticipants()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    // The rows known from the tiles are shown at once for everyone. The host then asks the service
    // for the fuller list, which replaces them when it arrives.
    m_partRows = rowsFromTiles();
    publishParts();
    // Counted up even when no request follows, so that a running one can tell it is outdated. Say
    // a request left with 7 and someone joins: this call makes it 8 and stops at the busy test,
    // and the answer sees 7 against 8 and asks again.
    ++m_partGen;
    // The service is asked only by the host, only while the list is visible in the panel or its
    // window, and with one request at a time.
    if (!m_isHost || m_meetingId.isEmpty() || !(m_panel == MtPanel::Participants || m_partWindowOpen) || m_partBusy)
        return;
    m_partBusy = true;
    QPointer<MeetingSession> self(this);
    const QString path = hostPath(m_meetingId, QStringLiteral("participants"));
    [](QPointer<MeetingSession> self, QString path, int gen) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("GET"), path);
        if (!self)
            co_return;
        // Cleared before any of the exits below, as a mark left set would block all later
        // requests.
        self->m_partBusy = false;
        if (!self->m_mtPhase.is(MtPhase::Kind::Room) || !r.ok)
            co_return;
        // The room changed while the list was on its way (someone left or came): ask again
        // rather than show who was there before.
        if (gen != self->m_partGen) {
            self->refreshParticipants();
            co_return;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        QList<MtPartRow> rows;
        for (const QJsonValue &v : doc.isArray() ? doc.array() : QJsonArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject o = v.toObject();
            MtPartRow row;
            row.identity = MtJson::str(o, QStringLiteral("identity"));
            // An entry without an identity cannot be addressed by the host actions, so it is left
            // out along with those that carry this prefix.
            if (row.identity.isEmpty() || row.identity.startsWith(QLatin1String("EG_")))
                continue;
            const QJsonValue kind = o.value(QStringLiteral("kind"));
            if (kind.isDouble() && int(kind.toDouble()) == 2)
                continue;
            // The own row is not taken from this list; it is built from local state and put in
            // front further down.
            if (hostSeat(row.identity))
                continue;
            row.name = MtJson::str(o, QStringLiteral("name"));
            if (row.name.isEmpty())
                row.name = row.identity;
            // Missing metadata simply means the person is not a co-host.
            const auto meta = MtJson::object(o, QStringLiteral("metadata"));
            row.cohost = meta && MtJson::str(*meta, QStringLiteral("role")) == QLatin1String("cohost");
            row.isHost = row.identity.startsWith(QLatin1String("host-"));
            const QString shareId = row.identity + MtTileModel::kScreenSuffix;
            row.sharing = std::any_of(self->tileList().begin(), self->tileList().end(),
                                      [&](const MtTileModel &t) { return t.id == shareId; });
            for (const QJsonValue &t : o.value(QStringLiteral("tracks")).toArray()) {
                const QJsonObject track = t.toObject();
                const QJsonValue src = track.value(QStringLiteral("source"));
                // A source that is missing or not a number becomes 0, which matches neither the
                // camera (1) nor the microphone (2).
                const int source = src.isDouble() ? int(src.toDouble()) : 0;
                const QJsonValue muted = track.value(QStringLiteral("muted"));
                // A track without a muted flag counts as on, so an entry with only a source of 2
                // sets micOn to true.
                const bool on = muted.isBool() ? !muted.toBool() : true;
                if (source == 1)
                    row.camOn = on;
                else if (source == 2)
                    row.micOn = on;
            }
            rows.append(row);
        }
        // With no usable entry the rows from the tiles stay, rather than shrinking the list to the
        // own row.
        if (rows.isEmpty())
            co_return;
        rows.prepend(self->myRow());
        self->m_partRows = rows;
        self->publishParts();
    }(self, path, m_partGen);
}

void MeetingSession::toggleParticipantsPanel()
{
    // The panel is set first because refreshParticipants looks at it to decide whether to ask the
    // service.
    setPanel(m_panel == MtPanel::Participants ? MtPanel::None : MtPanel::Participants);
    refreshParticipants();
}

QString MeetingSession::partLabel(const MtPartRow &row) const
{
    QString label = row.name;
    // The own row returns early and so never gets the hand mark. For the others the host label
    // wins over the co-host one, and the hand goes in front, as in "✋ Ann (Co-host)".
    if (row.isMe)
        return label + (row.isHost ? QStringLiteral(" (Host, me)") : QStringLiteral(" (me)"));
    if (row.isHost)
        label += QStringLiteral(" (Host)");
    else if (row.cohost)
        label += QStringLiteral(" (Co-host)");
    return m_hands.contains(row.identity) ? QStringLiteral("✋ ") + label : label;
}

void MeetingSession::hostSetCohost(const QString &identity, bool on)
{
    hostPost(QStringLiteral("participants/") + seg(identity) + QStringLiteral("/role"),
             {{QStringLiteral("role"), on ? QStringLiteral("cohost") : QStringLiteral("member")}});
}

void MeetingSession::hostFlip(bool MtSecurity::*flag, const QString &action, const QString &key)
{
    MtSecurity next = m_security;
    // The new state is shown locally before the service answers, and the request carries the
    // resulting value, not a wish to toggle: with locked at false, the flag turns true and the
    // body is {"locked": true}.
    next.*flag = !(next.*flag);
    setSecurity(next);
    hostPost(action, {{key, next.*flag}});
}

void MeetingSession::setMultiShare(bool on)
{
    // The caller names the value here, so setting the same one twice leaves it unchanged, unlike
    // the flips below.
    MtSecurity next = m_security;
    next.multiShare = on;
    setSecurity(next);
    hostPost(QStringLiteral("security"), {{QStringLiteral("multiShare"), on}});
}

void MeetingSession::toggleLock()
{
    // The lock has an action of its own, while the other switches share "security" and are told
    // apart by their key.
    hostFlip(&MtSecurity::locked, QStringLiteral("lock"), QStringLiteral("locked"));
}
void MeetingSession::toggleWaitingRoom()
{
    hostFlip(&MtSecurity::waitingRoom, QStringLiteral("security"), QStringLiteral("waitingRoom"));
}
void MeetingSession::toggleAllowShare()
{
    hostFlip(&MtSecurity::allowShare, QStringLiteral("security"), QStringLiteral("allowShare"));
}
void MeetingSession::toggleAllowChat()
{
    hostFlip(&MtSecurity::allowChat, QStringLiteral("security"), QStringLiteral("allowChat"));
}
void MeetingSession::toggleAllowRename()
{
    hostFlip(&MtSecurity::allowRename, QStringLiteral("security"), QStringLiteral("allowRename"));
}
void MeetingSession::toggleAllowUnmute()
{
    hostFlip(&MtSecurity::allowUnmute, QStringLiteral("security"), QStringLiteral("allowUnmute"));
}
void MeetingSession::toggleAllowVideo()
{
    hostFlip(&MtSecurity::allowVideo, QStringLiteral("security"), QStringLiteral("allowVideo"));
}

void MeetingSession::askSuspend()
{
    MtDialog d;
    // Because this note has a primary label, dialogCloseIfNote leaves it open.
    d.kind = MtDialog::Plain::Note;
    d.title = QStringLiteral("Suspend participant activities?");
    d.message = QStringLiteral("Everyone's video and audio will stop, screen sharing ends and the meeting is locked. "
                               "You can turn things back on from Host tools.");
    d.primary = QStringLiteral("Suspend");
    d.close = QStringLiteral("Cancel");
    // The action is stored until a button is pressed, which can be after the session is gone,
    // hence the guarded pointer.
    QPointer<MeetingSession> self(this);
    openDialog(std::move(d), [self] {
        if (self)
            self->hostPost(QStringLiteral("suspend"), {});
    });
}

void MeetingSession::askRemove(const QString &identity, const QString &name)
{
    MtDialog d;
    // The identity travels inside the dialog, so the answer reaches the person it was opened for
    // even if the list changes meanwhile.
    d.kind = MtDialog::Remove{identity, name};
    d.title = QStringLiteral("Remove ") + name + QStringLiteral(" from the meeting?");
    d.primary = QStringLiteral("Remove");
    d.close = QStringLiteral("Cancel");
    openDialog(std::move(d));
}

void MeetingSession::askRename(const QString &identity, const QString &name)
{
    MtDialog d;
    d.kind = MtDialog::Rename{identity, name};
    d.title = QStringLiteral("Rename ") + name;
    d.primary = QStringLiteral("Rename");
    d.close = QStringLiteral("Cancel");
    // The current name is the starting text of the field.
    d.text = name;
    openDialog(std::move(d));
}

void MeetingSession::askMuteAll()
{
    MtDialog d;
    d.kind = MtDialog::Plain::MuteAll;
    d.title = QStringLiteral("Mute everyone?");
    d.primary = QStringLiteral("Mute all");
    d.close = QStringLiteral("Cancel");
    d.checkLabel = QStringLiteral("Allow participants to unmute themselves");
    // The box starts from the present rule, so confirming without touching it keeps that rule.
    d.checkOn = m_security.allowUnmute;
    openDialog(std::move(d));
}

void MeetingSession::dialogPrimaryShown(bool check, const QString &text)
{
    if (m_dialog)
        dialogPrimary(*m_dialog, check, text);
}

void MeetingSession::dialogPrimary(const MtDialog &dialog, bool check, const QString &text)
{
    // A copy: `dialog` may be the one being closed.
    const MtDialog shown = dialog;
    // Moved out with the member left empty before anything else runs, so the action runs at most
    // once and may open a dialog with an action of its own.
    auto noteAction = std::exchange(m_pendingNoteAction, nullptr);
    setDialog(std::nullopt);
    if (const auto *remove = std::get_if<MtDialog::Remove>(&shown.kind)) {
        hostPost(QStringLiteral("participants/") + seg(remove->identity) + QStringLiteral("/remove"), {});
        return;
    }
    if (const auto *rename = std::get_if<MtDialog::Rename>(&shown.kind)) {
        const QString name = text.trimmed();
        // A name of only blanks sends nothing, though the dialog has closed by now.
        if (!name.isEmpty())
            hostPost(QStringLiteral("participants/") + seg(rename->identity) + QStringLiteral("/rename"),
                     {{QStringLiteral("name"), name}});
        return;
    }
    // Remove and Rename have returned above; std::get would throw if the kind were one of them.
    switch (std::get<MtDialog::Plain>(shown.kind)) {
    case MtDialog::Plain::AskUnmute:
        // The state is tested again because it may have changed while the question was open:
        // toggling a microphone that is already on would mute it.
        if (m_mtPhase.is(MtPhase::Kind::Room) && !m_micOn && !audioLeft()) {
            m_unmuteAsked = true;
            toggleMic();
        }
        break;
    case MtDialog::Plain::MuteAll: {
        // The box becomes the local allowUnmute rule at once and goes to the service under the
        // name allowSelfUnmute.
        MtSecurity next = m_security;
        next.allowUnmute = check;
        setSecurity(next);
        hostPost(QStringLiteral("mute-all"), {{QStringLiteral("allowSelfUnmute"), check}});
        break;
    }
    case MtDialog::Plain::E2eeSwitchOn:
        e2eeModeSend(true);
        break;
    case MtDialog::Plain::RecConfirm:
        recConfirmAnswer(true);
        break;
    case MtDialog::Plain::Note:
        if (noteAction)
            noteAction();
        break;
    }
}

void MeetingSession::startHostWaitingPoll()
{
    // An earlier timer is cancelled first, so a second start does not leave two polls running side
    // by side.
    if (m_hostWaitTimer)
        m_hostWaitTimer->cancel();
    QPointer<MeetingSession> self(this);
    m_hostWaitTimer = m_deps.clock->schedule(kHostWaitPollMs, true, [self] {
        if (self)
            self->pollWaiting();
    });
}

void MeetingSession::publishWaiters()
{
    QList<QVariantMap> rows;
    for (const MtWaiter &w : m_waiters)
        rows.append({{QStringLiteral("id"), w.id}, {QStringLiteral("name"), w.name}});
    m_waiterModel->setRows(std::move(rows));
    emit stateChanged();
}

void MeetingSession::pollWaiting()
{
    // The timer fires every 2 seconds whatever the state, and the conditions are tested here. A
    // tick that comes while an answer is still awaited is skipped, so slow answers do not pile up
    // requests.
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost || m_meetingId.isEmpty() || m_hostWaitBusy)
        return;
    m_hostWaitBusy = true;
    QPointer<MeetingSession> self(this);
    const QString path = hostPath(m_meetingId, QStringLiteral("waiting"));
    [](QPointer<MeetingSession> self, QString path) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("GET"), path);
        if (!self)
            co_return;
        self->m_hostWaitBusy = false;
        if (!self->m_mtPhase.is(MtPhase::Kind::Room))
            co_return;
        if (!r.ok) {
            // Two failures in a row keep the last list on show, and the third empties it, as it
            // may be out of date by then. A single success starts the count again from 0.
            if (++self->m_hostWaitFails >= 3 && !self->m_waiters.isEmpty()) {
                self->m_waiters.clear();
                self->publishWaiters();
            }
            co_return;
        }
        self->m_hostWaitFails = 0;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        QList<MtWaiter> list;
        for (const QJsonValue &v : doc.isArray() ? doc.array() : QJsonArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject o = v.toObject();
            const QJsonValue status = o.value(QStringLiteral("status"));
            // An entry without a status counts as waiting; only a different status text leaves it
            // out.
            if (status.isString() && status.toString() != QLatin1String("waiting"))
                continue;
            const QString id = MtJson::str(o, QStringLiteral("waitId"));
            if (id.isEmpty())
                continue;
            const QString name = MtJson::str(o, QStringLiteral("name"));
            list.append({id, name.isEmpty() ? QStringLiteral("Guest") : name});
        }
        QSet<QString> known;
        for (const MtWaiter &w : self->m_waiters)
            known.insert(w.id);
        // Compared with the old list before that is replaced below. The sound plays once for a
        // poll with new ids, however many there are, and not when people have only left.
        if (std::any_of(list.begin(), list.end(), [&](const MtWaiter &w) { return !known.contains(w.id); }))
            self->sounds().play(MtSounds::Waiting, self->m_devices->speakerId());
        if (list != self->m_waiters) {
            self->m_waiters = list;
            self->publishWaiters();
        }
    }(self, path);
}

void MeetingSession::admit(const QString &waitId)
{
    if (waitId.isEmpty() || m_meetingId.isEmpty())
        return;
    noteAdmitted(1);
    // The row goes at once, without waiting for the service. If the service still lists the person
    // afterwards, a later poll brings the row back and plays the sound, since the id is no longer
    // known.
    m_waiters.removeIf([&](const MtWaiter &w) { return w.id == waitId; });
    publishWaiters();
    waitingPost({waitId}, QStringLiteral("admit"));
}

void MeetingSession::deny(const QString &waitId)
{
    if (waitId.isEmpty() || m_meetingId.isEmpty())
        return;
    m_waiters.removeIf([&](const MtWaiter &w) { return w.id == waitId; });
    publishWaiters();
    waitingPost({waitId}, QStringLiteral("deny"));
}

void MeetingSession::admitAll()
{
    if (m_waiters.isEmpty() || m_meetingId.isEmpty())
        return;
    // The ids are collected before the list is cleared, because the requests are made from them.
    QStringList ids;
    for (const MtWaiter &w : m_waiters)
        ids.append(w.id);
    noteAdmitted(int(ids.size()));
    m_waiters.clear();
    publishWaiters();
    waitingPost(ids, QStringLiteral("admit"));
}

void MeetingSession::waitingPost(const QStringList &ids, const QString &action)
{
    QPointer<MeetingSession> self(this);
    // The meeting id is copied into the coroutine, so all the requests go to the meeting they were
    // started for even if the member changes.
    [](QPointer<MeetingSession> self, QString meetingId, QStringList ids, QString action) -> QCoro::Task<> {
        for (const QString &id : ids) {
            // The requests go out one after another, in list order, and their results are not
            // looked at.
            co_await MtApi::call(QStringLiteral("POST"),
                                 hostPath(meetingId, QStringLiteral("waiting/") + seg(id) + u'/' + action),
                                 QJsonObject());
            if (!self)
                co_return;
        }
        // The poll after the last request replaces the list edited locally with what the service
        // now reports.
        self->pollWaiting();
    }(self, m_meetingId, ids, action);
}
