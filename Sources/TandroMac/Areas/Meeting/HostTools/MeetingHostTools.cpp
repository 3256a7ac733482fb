// The host's tools: the participants list, the waiting list with admit and deny, the security
// switches, mute all, removing, renaming, co-hosts and suspending.
#include "MeetingHostTools.h"
#include "MtShared.h"

#include "MeetingChat.h"
#include "MeetingDialogs.h"
#include "MeetingLocalMedia.h"
#include "MeetingReactions.h"
#include "MeetingTiles.h"
#include "MeetingWindowPort.h"
#include "MtApi.h"
#include "MtJson.h"
#include "MtSounds.h"

#include "ShRowModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

namespace {

constexpr int kHostWaitPollMs = 2000;
// Used by both noteAdmitted and takeAdmitted, measured from the latest admission.
constexpr qint64 kAdmitWindowMs = 30000;
const QString kHostFailed = QStringLiteral("That did not work — please try again.");

// Encodes one path segment, so that an identity with a slash in it cannot split the path: "a/b"
// becomes "a%2Fb".
QString seg(const QString &s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// The action goes in as it stands, because it may span several segments, as "waiting/deny-all"
// does. An identity inside it has to go through seg first.
QString hostPath(const QString &meetingId, const QString &action)
{
    return QStringLiteral("/meetings/") + seg(meetingId) + QStringLiteral("/host/") + action;
}

using MtShared::hostSeat;

} // namespace

// A participant as the list shows them: the person, the words under the name and a raised hand.
struct MeetingHostTools::PartRow
{
    MtPersonRow person;
    QString label;
    bool hand = false;

    QString key() const { return person.identity; }
    static inline const ShRowFields<PartRow> fields{
        {"identity", [](const PartRow &r) { return r.person.identity; }},
        {"name", [](const PartRow &r) { return r.person.name; }}, {"label", &PartRow::label},
        {"micOn", [](const PartRow &r) { return r.person.micOn; }},
        {"camOn", [](const PartRow &r) { return r.person.camOn; }},
        {"cohost", [](const PartRow &r) { return r.person.cohost; }},
        {"isHost", [](const PartRow &r) { return r.person.isHost; }},
        {"isMe", [](const PartRow &r) { return r.person.isMe; }},
        {"sharing", [](const PartRow &r) { return r.person.sharing; }}, {"hand", &PartRow::hand}
    };
    bool operator==(const PartRow &) const = default;
};

// Answers whether a share may start and also tells the user why not. The order matters: the host
// passes whatever the switches say, and the ban on participant sharing comes before multiShare and
// shareTakeover.
bool MeetingHostTools::shareStartAllowed()
{
    if (m_host.isHost())
        return true;
    if (!m_security.allowShare) {
        m_host.noticeFor(QStringLiteral("The host has disabled participant screen sharing."), 2500);
        return false;
    }
    if (m_security.multiShare || m_security.shareTakeover)
        return true;
    // Reached only when one share at a time is allowed and may not be taken over, so any screen
    // tile on the stage blocks a second one.
    if (std::any_of(m_tiles.tileList().begin(), m_tiles.tileList().end(),
                    [](const MtTileModel &t) { return t.isScreen; })) {
        m_tiles.setRoomCard(MtStatusCard::SomeoneSharing);
        return false;
    }
    return true;
}

MeetingHostTools::MeetingHostTools(Parts parts, MtClock &clock, Host &host, QObject *parent)
    : QObject(parent)
    , m_tiles(parts.tiles)
    , m_dialogs(parts.dialogs)
    , m_media(parts.media)
    , m_chat(parts.chat)
    , m_reactions(parts.reactions)
    , m_clock(clock)
    , m_host(host)
{
    m_partModel = new ShRowModel<PartRow>(this);
    m_waiterModel = new ShRowModel<MtWaiter>(this);
    // Gives false for a button other than the primary one and for kinds of dialog that
    // dialogPrimary does not know.
    m_dialogs.addAnswer([this](const MtDialog &shown, bool primary, bool check, const QString &text) {
        return primary && dialogPrimary(shown, check, text);
    });
}

const QList<MtWaiter> &MeetingHostTools::waiters() const
{
    return m_waiterModel->rows();
}

QObject *MeetingHostTools::partModel() const
{
    return m_partModel;
}

QObject *MeetingHostTools::waiterModel() const
{
    return m_waiterModel;
}

// Sends one host action without making the caller wait. Success refreshes the participants list,
// failure shows a short notice, and without a meeting id nothing is sent.
void MeetingHostTools::hostPost(const QString &action, const QJsonObject &body)
{
    if (m_host.meetingId().isEmpty())
        return;
    QPointer<MeetingHostTools> self(this);
    const QString path = hostPath(m_host.meetingId(), action);
    // Everything is passed as a parameter and nothing is captured: a coroutine copies its
    // parameters into its own frame, while captures would die with this temporary lambda at the
    // end of the statement, before the answer arrives.
    [](QPointer<MeetingHostTools> self, QString path, QJsonObject body) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), path, body);
        // These tools may be destroyed while the request is out, so no member may be touched
        // before this check.
        if (!self)
            co_return;
        if (r.ok) {
            self->refreshParticipants();
            co_return;
        }
        self->m_host.noticeFor(r.message(kHostFailed), 2500);
    }(self, path, body);
}

MtPersonRow MeetingHostTools::myRow() const
{
    MtPersonRow row;
    row.identity = QStringLiteral("__self__");
    row.name = m_host.selfName();
    // A microphone that is on still shows as off once the audio has been left.
    row.micOn = m_media.micOn() && !m_media.audioLeft();
    row.camOn = m_media.camOn();
    row.isHost = m_host.isHost();
    row.isMe = true;
    row.sharing = m_host.sharingScreen();
    return row;
}

// A screen share is a tile of its own, whose id is the sharer's identity plus the screen suffix,
// so the camera tile says nothing about it.
bool MeetingHostTools::sharing(const QString &identity) const
{
    const QString shareId = identity + MtTileModel::kScreenSuffix;
    const QList<MtTileModel> &tiles = m_tiles.tileList();
    return std::any_of(tiles.begin(), tiles.end(), [&](const MtTileModel &t) { return t.id == shareId; });
}

// Builds the list from what the room already shows, without a request, own row first. Co-hosts
// cannot be told from tiles, so cohost is not set here.
QList<MtPersonRow> MeetingHostTools::rowsFromTiles() const
{
    QList<MtPersonRow> rows{myRow()};
    // The camera tiles, in the stage's order.
    for (const MtTileModel &t : m_tiles.tileList()) {
        if (t.isSelf || t.isScreen)
            continue;
        MtPersonRow row;
        row.identity = t.identity;
        row.name = t.name;
        row.micOn = t.micOn;
        row.camOn = t.hasVideo;
        row.isHost = t.identity.startsWith(QLatin1String("host-"));
        row.sharing = sharing(t.identity);
        rows.append(row);
    }
    return rows;
}

// Builds the shown rows anew from m_partRows and the raised hands. It needs no request, so it can
// run whenever either of them changes.
void MeetingHostTools::publishParts()
{
    const QSet<QString> &hands = m_reactions.hands();
    QList<PartRow> rows;
    rows.reserve(m_partRows.size());
    // The own row never gets a raised hand here, and partLabel leaves it out as well.
    for (const MtPersonRow &r : m_partRows)
        rows.append({r, partLabel(r), !r.isMe && hands.contains(r.identity)});
    m_partModel->setRows(std::move(rows));
    emit partsChanged();
}

void MeetingHostTools::showSampleRows(const QList<MtPersonRow> &rows)
{
    m_partRows = rows;
    publishParts();
}

// Works in two stages: rows from the tiles appear at once, and for a host with the list in view
// the service's answer then replaces them, adding the co-host role.
void MeetingHostTools::refreshParticipants()
{
    // The sample's rows are fixed, and it has no meeting at the service to ask.
    if (!m_host.inRoom() || m_host.isSample())
        return;
    m_partRows = rowsFromTiles();
    publishParts();
    // Raised on each refresh, even one that sends no request. If a request left at 5 and the count
    // is 6 when its answer comes, that answer is out of date and the list is asked for again.
    ++m_partGen;
    const bool shown = m_chat.panel() == MtPanel::Participants || m_partWindowOpen;
    // One request at a time is enough: a call that stops here has already raised m_partGen and so
    // makes the running one repeat itself.
    if (!m_host.isHost() || m_host.meetingId().isEmpty() || !shown || m_partBusy)
        return;
    m_partBusy = true;
    QPointer<MeetingHostTools> self(this);
    const QString path = hostPath(m_host.meetingId(), QStringLiteral("participants"));
    [](QPointer<MeetingHostTools> self, QString path, int gen) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("GET"), path);
        if (!self)
            co_return;
        // Released before the returns below, otherwise no list would be asked for again. The
        // repeated refresh further down needs it free too.
        self->m_partBusy = false;
        if (!self->m_host.inRoom() || !r.ok)
            co_return;
        // The room changed while the list was on its way (someone left or came): ask again
        // rather than show who was there before.
        if (gen != self->m_partGen) {
            self->refreshParticipants();
            co_return;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        QList<MtPersonRow> rows;
        for (const QJsonValue &v : doc.isArray() ? doc.array() : QJsonArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject o = v.toObject();
            MtPersonRow row;
            row.identity = MtJson::str(o, QStringLiteral("identity"));
            // Entries without an identity cannot be acted on. The "EG_" prefix is the one
            // MtSessionE2ee::roomState marks as not visible.
            if (row.identity.isEmpty() || row.identity.startsWith(QLatin1String("EG_")))
                continue;
            const QJsonValue kind = o.value(QStringLiteral("kind"));
            if (kind.isDouble() && int(kind.toDouble()) == 2)
                continue;
            if (hostSeat(row.identity))
                continue;
            row.name = MtJson::str(o, QStringLiteral("name"));
            // An empty name is replaced by the identity, so a row is never blank.
            if (row.name.isEmpty())
                row.name = row.identity;
            const auto meta = MtJson::object(o, QStringLiteral("metadata"));
            // The role comes from the metadata; without metadata the person counts as no co-host.
            row.cohost = meta && MtJson::str(*meta, QStringLiteral("role")) == QLatin1String("cohost");
            row.isHost = row.identity.startsWith(QLatin1String("host-"));
            row.sharing = self->sharing(row.identity);
            // A list without tracks says nothing of them: the room's own tiles tell.
            if (!o.value(QStringLiteral("tracks")).isArray()) {
                for (const MtTileModel &t : self->m_tiles.tileList()) {
                    if (t.identity == row.identity && !t.isScreen) {
                        row.micOn = t.micOn;
                        row.camOn = t.hasVideo;
                    }
                }
            }
            // If "tracks" is no array, toArray gives an empty one, so the values taken from the
            // tiles above stay.
            for (const QJsonValue &t : o.value(QStringLiteral("tracks")).toArray()) {
                const QJsonObject track = t.toObject();
                const QJsonValue src = track.value(QStringLiteral("source"));
                const int source = src.isDouble() ? int(src.toDouble()) : 0;
                const QJsonValue muted = track.value(QStringLiteral("muted"));
                // A track that does not say whether it is muted counts as on.
                const bool on = muted.isBool() ? !muted.toBool() : true;
                // Source 1 sets the camera and 2 the microphone. Other sources, and a missing one
                // read as 0, change nothing; of two tracks with the same source the later one
                // decides.
                if (source == 1)
                    row.camOn = on;
                else if (source == 2)
                    row.micOn = on;
            }
            rows.append(row);
        }
        // An answer that is not an array, or that names nobody to list, leaves the rows from the
        // tiles in place.
        if (rows.isEmpty())
            co_return;
        // Added only after the check for an empty list, which would otherwise never find one.
        rows.prepend(self->myRow());
        self->m_partRows = rows;
        self->publishParts();
    }(self, path, m_partGen);
}

void MeetingHostTools::toggleParticipantsPanel()
{
    m_chat.setPanel(m_chat.panel() == MtPanel::Participants ? MtPanel::None : MtPanel::Participants);
    // Comes after the panel change, because the service is asked only while the list is in view.
    refreshParticipants();
}

// The own row returns before hands are looked up. For others the mark goes in front and the role
// behind: a co-host Ann with a raised hand reads "✋ Ann (Co-host)".
QString MeetingHostTools::partLabel(const MtPersonRow &row) const
{
    QString label = row.name;
    if (row.isMe)
        return label + (row.isHost ? QStringLiteral(" (Host, me)") : QStringLiteral(" (me)"));
    if (row.isHost)
        label += QStringLiteral(" (Host)");
    else if (row.cohost)
        label += QStringLiteral(" (Co-host)");
    return m_reactions.hands().contains(row.identity) ? QStringLiteral("✋ ") + label : label;
}

void MeetingHostTools::hostSetCohost(const QString &identity, bool on)
{
    hostPost(QStringLiteral("participants/") + seg(identity) + QStringLiteral("/role"),
             {{QStringLiteral("role"), on ? QStringLiteral("cohost") : QStringLiteral("member")}});
}

// The member pointer picks the switch, and key is its name at the service. The new value applies
// here at once and is posted afterwards: toggleLock on an open meeting sets locked and posts
// {"locked": true} to "lock".
void MeetingHostTools::hostFlip(bool MtSecurity::*flag, const QString &action, const QString &key)
{
    MtSecurity next = m_security;
    next.*flag = !(next.*flag);
    setSecurity(next);
    hostPost(action, {{key, next.*flag}});
}

// Sets a stated value instead of flipping one. Repeating the same value changes nothing here but
// is still posted, as in the two setters below.
void MeetingHostTools::setMultiShare(bool on)
{
    MtSecurity next = m_security;
    next.multiShare = on;
    setSecurity(next);
    hostPost(QStringLiteral("security"), {{QStringLiteral("multiShare"), on}});
}

void MeetingHostTools::setAllowShare(bool on)
{
    MtSecurity next = m_security;
    next.allowShare = on;
    setSecurity(next);
    hostPost(QStringLiteral("security"), {{QStringLiteral("allowShare"), on}});
}

void MeetingHostTools::setShareTakeover(bool on)
{
    MtSecurity next = m_security;
    next.shareTakeover = on;
    setSecurity(next);
    // The service's key differs from the field's name.
    hostPost(QStringLiteral("security"), {{QStringLiteral("allowShareTakeover"), on}});
}

void MeetingHostTools::toggleLock()
{
    hostFlip(&MtSecurity::locked, QStringLiteral("lock"), QStringLiteral("locked"));
}
void MeetingHostTools::toggleWaitingRoom()
{
    hostFlip(&MtSecurity::waitingRoom, QStringLiteral("security"), QStringLiteral("waitingRoom"));
}
void MeetingHostTools::toggleAllowShare()
{
    hostFlip(&MtSecurity::allowShare, QStringLiteral("security"), QStringLiteral("allowShare"));
}
void MeetingHostTools::toggleAllowChat()
{
    hostFlip(&MtSecurity::allowChat, QStringLiteral("security"), QStringLiteral("allowChat"));
}
void MeetingHostTools::toggleAllowRename()
{
    hostFlip(&MtSecurity::allowRename, QStringLiteral("security"), QStringLiteral("allowRename"));
}
void MeetingHostTools::toggleAllowUnmute()
{
    hostFlip(&MtSecurity::allowUnmute, QStringLiteral("security"), QStringLiteral("allowUnmute"));
}
void MeetingHostTools::toggleAllowVideo()
{
    hostFlip(&MtSecurity::allowVideo, QStringLiteral("security"), QStringLiteral("allowVideo"));
}

void MeetingHostTools::askSuspend()
{
    MtDialog d;
    // A note does not tell what it asks about, so the action goes along as a callback and
    // dialogPrimary returns false for it.
    d.kind = MtDialog::Plain::Note;
    d.title = QStringLiteral("Suspend participant activities?");
    d.message = QStringLiteral("Everyone's video and audio will stop, screen sharing ends and the meeting is locked. "
                               "You can turn things back on from Host tools.");
    d.primary = QStringLiteral("Suspend");
    d.close = QStringLiteral("Cancel");
    QPointer<MeetingHostTools> self(this);
    m_dialogs.openDialog(std::move(d), [self] {
        // The dialog may outlive these tools, hence the check before posting.
        if (self)
            self->hostPost(QStringLiteral("suspend"), {});
    });
}

void MeetingHostTools::askRemove(const QString &identity, const QString &name)
{
    MtDialog d;
    // The kind carries the identity, so dialogPrimary acts on this person even if the list has
    // changed by the time the answer comes.
    d.kind = MtDialog::Remove{identity, name};
    d.title = QStringLiteral("Remove ") + name + QStringLiteral("?");
    d.message = QStringLiteral("They will leave the meeting now.");
    d.primary = QStringLiteral("Remove");
    d.close = QStringLiteral("Cancel");
    m_dialogs.openDialog(std::move(d));
}

void MeetingHostTools::askRename(const QString &identity, const QString &name)
{
    MtDialog d;
    d.kind = MtDialog::Rename{identity, name};
    d.title = QStringLiteral("Rename");
    d.primary = QStringLiteral("Change");
    d.close = QStringLiteral("Cancel");
    d.text = name;
    m_dialogs.openDialog(std::move(d));
}

void MeetingHostTools::askMuteAll()
{
    MtDialog d;
    d.kind = MtDialog::Plain::MuteAll;
    d.title = QStringLiteral("Mute all current and new participants");
    d.primary = QStringLiteral("Yes");
    d.close = QStringLiteral("No");
    d.checkLabel = QStringLiteral("Allow participants to unmute themselves");
    // Starts from the present switch, so a Yes without touching the check leaves allowUnmute as it
    // was.
    d.checkOn = m_security.allowUnmute;
    m_dialogs.openDialog(std::move(d));
}

// Carries out the confirmed remove, rename or mute all. True means the dialog belonged to these
// tools; false leaves it to others.
bool MeetingHostTools::dialogPrimary(const MtDialog &shown, bool check, const QString &text)
{
    if (const auto *remove = std::get_if<MtDialog::Remove>(&shown.kind)) {
        hostPost(QStringLiteral("participants/") + seg(remove->identity) + QStringLiteral("/remove"), {});
        return true;
    }
    if (const auto *rename = std::get_if<MtDialog::Rename>(&shown.kind)) {
        const QString name = text.trimmed();
        // A name of blanks only sends nothing, yet the dialog counts as handled.
        if (!name.isEmpty())
            hostPost(QStringLiteral("participants/") + seg(rename->identity) + QStringLiteral("/rename"),
                     {{QStringLiteral("name"), name}});
        return true;
    }
    if (!shown.is(MtDialog::Plain::MuteAll))
        return false;
    MtSecurity next = m_security;
    next.allowUnmute = check;
    setSecurity(next);
    // The service calls this allowSelfUnmute here, while toggleAllowUnmute posts the same switch
    // as allowUnmute.
    hostPost(QStringLiteral("mute-all"), {{QStringLiteral("allowSelfUnmute"), check}});
    return true;
}

void MeetingHostTools::startWaitingPoll()
{
    // A second start replaces the running timer, otherwise two of them would poll side by side.
    if (m_hostWaitTimer)
        m_hostWaitTimer->cancel();
    QPointer<MeetingHostTools> self(this);
    m_hostWaitTimer = m_clock.schedule(kHostWaitPollMs, true, [self] {
        if (self)
            self->pollWaiting();
    });
}

void MeetingHostTools::onTearDown()
{
    if (m_hostWaitTimer)
        m_hostWaitTimer->cancel();
    m_hostWaitTimer.reset();
}

void MeetingHostTools::setWaiters(QList<MtWaiter> list)
{
    m_waiterModel->setRows(std::move(list));
    emit waitersChanged();
}

void MeetingHostTools::dropWaiter(const QString &waitId)
{
    const int at = m_waiterModel->indexOfKey(waitId);
    // A poll may have taken the person off the list already; then nothing changes and no signal
    // goes out.
    if (at < 0)
        return;
    m_waiterModel->remove(at);
    emit waitersChanged();
}

void MeetingHostTools::pollWaiting()
{
    // The timer does not wait for the previous answer, so the busy flag keeps two requests from
    // overlapping. A tick outside a room or for someone who is not the host passes without a
    // request.
    if (!m_host.inRoom() || !m_host.isHost() || m_host.meetingId().isEmpty() || m_hostWaitBusy)
        return;
    m_hostWaitBusy = true;
    QPointer<MeetingHostTools> self(this);
    const QString path = hostPath(m_host.meetingId(), QStringLiteral("waiting"));
    [](QPointer<MeetingHostTools> self, QString path) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("GET"), path);
        if (!self)
            co_return;
        // Released before the returns below, or polling would stop for good after one failed
        // answer.
        self->m_hostWaitBusy = false;
        if (!self->m_host.inRoom())
            co_return;
        if (!r.ok) {
            // Two failed polls in a row leave the list standing and the third empties it, so a
            // short outage does not make people vanish. One success starts the count again.
            if (++self->m_hostWaitFails >= 3 && !self->waiters().isEmpty())
                self->setWaiters({});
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
            // An entry without a status counts as waiting; only a different word leaves it out.
            if (status.isString() && status.toString() != QLatin1String("waiting"))
                continue;
            const QString id = MtJson::str(o, QStringLiteral("waitId"));
            if (id.isEmpty())
                continue;
            const QString name = MtJson::str(o, QStringLiteral("name"));
            list.append({id, name.isEmpty() ? QStringLiteral("Guest") : name});
        }
        // The cue depends on ids that were not there before. Going from A and B to B and C plays
        // it for C, while going from A and B to B alone stays silent, as does a changed name.
        QSet<QString> known;
        for (const MtWaiter &w : self->waiters())
            known.insert(w.id);
        if (std::any_of(list.begin(), list.end(), [&](const MtWaiter &w) { return !known.contains(w.id); }))
            self->m_host.playCue(MtSounds::Waiting);
        // An unchanged list is not set again, so a poll without news sends no signal.
        if (list != self->waiters()) {
            // Told to the host before the list is replaced: who joined and who left.
            auto pairs = [](const QList<MtWaiter> &waiters) {
                QList<QPair<QString, QString>> out;
                for (const MtWaiter &w : waiters)
                    out.append({w.id, w.name});
                return out;
            };
            self->m_host.windowPort()->a11yOnWaiting(pairs(self->waiters()), pairs(list));
            self->setWaiters(std::move(list));
        }
    }(self, path);
}

void MeetingHostTools::admit(const QString &waitId)
{
    if (waitId.isEmpty() || m_host.meetingId().isEmpty())
        return;
    // The admission is noted and the row dropped before the request leaves, so the list reacts at
    // once and takeAdmitted already knows of it when the person joins. Should the service still
    // have them waiting, the poll after the request brings them back.
    noteAdmitted(1);
    dropWaiter(waitId);
    waitingPost({waitId}, QStringLiteral("admit"));
}

void MeetingHostTools::deny(const QString &waitId)
{
    if (waitId.isEmpty() || m_host.meetingId().isEmpty())
        return;
    // Nothing is noted for takeAdmitted, because a denied person is not expected to join.
    dropWaiter(waitId);
    waitingPost({waitId}, QStringLiteral("deny"));
}

void MeetingHostTools::admitAll()
{
    if (waiters().isEmpty() || m_host.meetingId().isEmpty())
        return;
    // The ids and their number have to be taken before setWaiters empties the list they come from.
    QStringList ids;
    for (const MtWaiter &w : waiters())
        ids.append(w.id);
    noteAdmitted(int(ids.size()));
    setWaiters({});
    waitingPost(ids, QStringLiteral("admit"));
}

void MeetingHostTools::denyAll()
{
    if (waiters().isEmpty() || m_host.meetingId().isEmpty())
        return;
    // The list is emptied at once. A single request then covers everybody, where admitAll posts
    // once for each person.
    setWaiters({});
    QPointer<MeetingHostTools> self(this);
    [](QPointer<MeetingHostTools> self, QString meetingId) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(
            QStringLiteral("POST"), hostPath(meetingId, QStringLiteral("waiting/deny-all")), QJsonObject());
        if (!self)
            co_return;
        if (!r.ok)
            self->m_host.noticeFor(r.message(kHostFailed), 2500);
        // Asked after a failure too, so that those still waiting return to the emptied list.
        self->pollWaiting();
    }(self, m_host.meetingId());
}

// Posts the ids one after the other and polls once at the end. That poll, not the single answers,
// brings the list back in line with the service.
void MeetingHostTools::waitingPost(const QStringList &ids, const QString &action)
{
    QPointer<MeetingHostTools> self(this);
    [](QPointer<MeetingHostTools> self, QString meetingId, QStringList ids, QString action) -> QCoro::Task<> {
        for (const QString &id : ids) {
            co_await MtApi::call(QStringLiteral("POST"),
                                 hostPath(meetingId, QStringLiteral("waiting/") + seg(id) + u'/' + action),
                                 QJsonObject());
            if (!self)
                co_return;
        }
        self->pollWaiting();
    }(self, m_host.meetingId(), ids, action);
}

void MeetingHostTools::noteAdmitted(int n)
{
    if (n < 1)
        return;
    const QDateTime now = m_clock.now();
    // Admissions more than 30 s apart do not add up.
    if (!m_admitAt.isValid() || m_admitAt.msecsTo(now) > kAdmitWindowMs)
        m_admitPending = 0;
    // Each admission starts the 30 s anew: two people at 0 s and one at 20 s make three pending
    // until 50 s. One more at 60 s would begin again at 1.
    m_admitPending += n;
    m_admitAt = now;
}

// Uses up one noted admission per call: after admitting two, the first two calls in time give true
// and the third false. At exactly 30 s it is too late here, while noteAdmitted would still add up.
bool MeetingHostTools::takeAdmitted()
{
    const QDateTime now = m_clock.now();
    if (m_admitPending <= 0 || !m_admitAt.isValid() || m_admitAt.msecsTo(now) >= kAdmitWindowMs)
        return false;
    --m_admitPending;
    return true;
}

// Passes changed switches on to chat, media and tiles before it emits, so a listener finds them
// all up to date. Equal switches end here without a signal.
void MeetingHostTools::setSecurity(const MtSecurity &security)
{
    if (m_security == security)
        return;
    m_security = security;
    m_chat.setSwitches(m_security);
    m_media.setSwitches(m_security);
    m_tiles.setMultiShare(m_security.multiShare);
    emit securityChanged();
}

void MeetingHostTools::setRoomPass(const QString &pass)
{
    if (m_roomPass == pass)
        return;
    m_roomPass = pass;
    emit roomPassChanged();
}

// Merges a security object from the service into the present switches. What a missing field means
// depends on the field and on whether this seat is the host.
void MeetingHostTools::applySecurity(const QJsonObject &o)
{
    const bool host = m_host.isHost();
    MtSecurity next = m_security;
    // A participant takes the room's default for a switch the service left out; a host keeps his.
    auto withDefault = [&](bool &field, const char *member, bool fallback) {
        if (const auto v = MtJson::flag(o, QLatin1String(member)))
            field = *v;
        else if (!host)
            field = fallback;
    };
    // For these switches a missing field changes nothing, for participants either.
    auto keep = [&](bool &field, const char *member) {
        if (const auto v = MtJson::flag(o, QLatin1String(member)))
            field = *v;
    };
    withDefault(next.waitingRoom, "waitingRoom", true);
    withDefault(next.allowShare, "allowShare", true);
    withDefault(next.allowChat, "allowChat", true);
    withDefault(next.allowRename, "allowRename", true);
    withDefault(next.allowUnmute, "allowUnmute", true);
    withDefault(next.allowVideo, "allowVideo", true);
    // Left out by the service, these two become false for a participant, while the switches above
    // become true.
    withDefault(next.multiShare, "multiShare", false);
    withDefault(next.shareTakeover, "allowShareTakeover", false);
    keep(next.allowPrivateChat, "allowPrivateChat");
    keep(next.allowReactions, "allowReactions");
    keep(next.locked, "locked");
    // Handed over in one go, so that chat, media and tiles get one update instead of one for each
    // switch.
    setSecurity(next);
    // The viewer's annotation tools follow this flag when they are attached.
    const std::optional<bool> carried = MtJson::flag(o, QStringLiteral("allowAnnotate"));
    // A missing flag counts as allowed for a participant and as no change for a host; carried
    // keeps apart whether the service really sent it.
    std::optional<bool> anno = carried;
    if (!anno && !host)
        anno = true;
    if (anno && *anno != m_tiles.y().annoAllowed) {
        MtB4 y = m_tiles.y();
        y.annoAllowed = *anno;
        m_tiles.setY(y);
    }
    // Only the host's own word closes a participant's annotate mode.
    if (carried)
        m_tiles.viewerTools()->applyAllowed();
    // Reads m_security after setSecurity, so it already sees the new switches. It takes only one
    // of the two being off to clear the recipient.
    if (!host && (!m_security.allowChat || !m_security.allowPrivateChat))
        m_chat.clearTo();
    refreshParticipants();
}
