// The live board's roles, sharing and stopping, the timer, and what the other seats' messages do.
#include "PgWbMeeting.h"

#include "PgWb.h"
#include "PgWbStore.h"
#include "PgWbTemplates.h"
#include "PgWbWire.h"

#include "LocalParticipant.h"
#include "PgApi.h"
#include "PgJ.h"
#include "RoomClient.h"
#include "TdxLog.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTimer>
#include <QVariantMap>

#include <cmath>

namespace {

// A missing key and a value that is not a string both read as empty, so callers test for empty
// alone.
QString strOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace

PgWbMeeting::PgWbMeeting(PgWbStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_picker(new ShRowModel<PickerRow>(this))
{
    // Elapsed time rather than the wall clock, so that setting the system's time neither ends a
    // session nor holds back an ask.
    nowMs = [] {
        static QElapsedTimer since = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return since.elapsed();
    };
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &PgWbMeeting::onTick);
    // Both single-shot timers look at the state again when they fire, since the session or the
    // role may have changed after they were started.
    m_saveWork.setSingleShot(true);
    connect(&m_saveWork, &QTimer::timeout, this, [this] {
        if (m_active && m_iAmHost && m_store.dirty())
            m_store.saveNow();
    });
    connect(&m_store, &PgWbStore::changed, this, &PgWbMeeting::changed);
    m_wholeWork.setSingleShot(true);
    m_wholeWork.setInterval(kWholeMs);
    connect(&m_wholeWork, &QTimer::timeout, this, [this] {
        if (m_active && m_iAmHost)
            send(openMessage());
    });
    // Another run of the app (or another seat's board object) counts its operations apart.
    m_run = QString::number(QRandomGenerator::global()->generate64() & ((quint64(1) << 52) - 1), 36);
}

// m_room is used only while m_roomAlive holds, here and in watchRoom().
PgWbMeeting::~PgWbMeeting()
{
    if (m_roomAlive && m_room)
        m_room->removeDelegate(&m_roomWatch);
}

// Made on first use and kept for the life of the process; nothing here deletes it.
PgWbMeeting &PgWbMeeting::shared()
{
    static PgWbMeeting *live = new PgWbMeeting(PgWbStore::shared());
    return *live;
}

// Each call gives the QML engine a new wrapper around the one shared meeting object.
PgWbLive *PgWbLive::create(QQmlEngine *, QJSEngine *)
{
    return new PgWbLive(PgWbMeeting::shared());
}

// The host edits unless its store is read-only, as when it shares a board on which its own role is
// viewer. A guest edits only while the host allows it.
bool PgWbMeeting::mayEdit() const
{
    return m_active && (m_iAmHost ? !m_store.readOnly() : m_allowEdit);
}

QString PgWbMeeting::statusText() const
{
    if (m_iAmHost)
        return QStringLiteral("You are sharing this whiteboard");
    QString text = QStringLiteral("Shared by ") + (m_hostName.isEmpty() ? QStringLiteral("the host") : m_hostName);
    if (!m_allowEdit)
        text += QStringLiteral(" \u00B7 View only");
    return text;
}

QString PgWbMeeting::boardTitle() const
{
    return m_store.wb().title;
}

void PgWbMeeting::setNote(const QString &text)
{
    m_note = text;
    emit changed();
}

// Reads the note and empties it, so that it shows once. The signal goes out only when there was a
// note, so a listener that calls this from its change handler does not loop.
QString PgWbMeeting::takeNote()
{
    const QString text = std::exchange(m_note, {});
    if (!text.isEmpty())
        emit changed();
    return text;
}

// Binds the board to a meeting; a null bridge leaves the present binding as it is. The room is
// looked up on every call, but the data handlers go in once per bridge object, which m_hooked
// remembers: a second pair would handle each message twice.
void PgWbMeeting::attach(MeetingBridge *bridge, const QString &meetingId)
{
    if (!bridge)
        return;
    m_bridge = MeetingBridgeRef(bridge);
    m_meetingId = meetingId;
    watchRoom();
    QObject *key = bridge->bridgeObject();
    m_hooked.removeIf([](const QPointer<QObject> &p) { return p.isNull(); });
    if (std::any_of(m_hooked.begin(), m_hooked.end(), [key](const QPointer<QObject> &p) { return p == key; }))
        return;
    m_hooked.append(key);
    while (m_hooked.size() > 8)
        m_hooked.removeFirst();
    // Reached only for a bridge that was not hooked yet: its first message may ask for the board
    // again, and half-collected parts from before are dropped.
    askedThisClass = false;
    m_parts.clear();
    QPointer<PgWbMeeting> self(this);
    bridge->onData([self](const QString &, const QByteArray &payload, const std::optional<QString> &sender) {
        if (!self)
            return;
        // A payload that is not valid UTF-8 is dropped whole instead of going on with replacement
        // characters.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(payload);
        if (utf8.hasError())
            return;
        // A message without a sender goes on with an empty one, which the open and ask handlers
        // turn away.
        self->onData(sender.value_or(QString()), text);
    });
    bridge->onUndelivered([self](const QString &, const QByteArray &payload) {
        if (self)
            self->onUndelivered(QString::fromUtf8(payload));
    });
}

// A message that could not be delivered comes back as its own text and is decoded again to learn
// its kind and board. Kinds outside the list below yield an empty id, and content of an earlier
// board yields that board's id; neither matches the live one.
void PgWbMeeting::onUndelivered(const QString &text)
{
    const auto m = PgWbWire::decode(text);
    if (!m || !m_active)
        return;
    // What carries the board's content; a lost ask or heartbeat is sent again on the next tick.
    const QString id = std::visit(
        [](const auto &x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, PgWbWire::Op> || std::is_same_v<T, PgWbWire::Open> ||
                          std::is_same_v<T, PgWbWire::Part>)
                return x.id;
            return QString();
        },
        *m);
    if (id != m_id)
        return;
    // The host's whole board carries what was lost; a viewer's lost edit is said, and its board
    // comes back in step with the host's.
    if (!m_iAmHost && !std::holds_alternative<PgWbWire::Open>(*m))
        setNote(QStringLiteral("Your last change to the whiteboard could not be sent."));
    // A room that is away refuses everything; its return sends or asks for the board.
    watchRoom();
    if (m_room && m_room->connectionState() == tandro::room::ConnectionState::Reconnecting)
        return;
    boardMissing();
}

// Follows the bridge's current room: withdraws from the old one if it still lives and registers
// with the new one. With an unchanged room it does nothing, so onData() and onTick() can call it
// each time and a replaced room is soon noticed.
void PgWbMeeting::watchRoom()
{
    MeetingBridge *bridge = m_bridge.get();
    tandro::room::RoomClient *room = bridge ? bridge->room() : nullptr;
    if (!m_roomAlive)
        m_room = nullptr;
    if (room == m_room)
        return;
    if (m_room)
        m_room->removeDelegate(&m_roomWatch);
    m_room = room;
    m_roomAlive = room;
    if (room)
        room->addDelegate(&m_roomWatch);
}

void PgWbMeeting::reset()
{
    askedThisClass = false;
    m_parts.clear();
    // Comes before the bridge is let go, because a host's close message still goes out through it.
    if (m_active)
        stop();
    m_bridge = MeetingBridgeRef();
}

// Splits a text into messages of bounded size. Up to wholeMax bytes of UTF-8 it goes out as it is;
// above that it becomes parts holding at most kChunk bytes of it each. The parts share one number,
// by which the receiver joins them in whatever order they arrive.
QStringList PgWbMeeting::packets(const QString &text, const QString &id, qsizetype wholeMax)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() <= wholeMax)
        return {text};
    QList<QByteArray> chunks;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype cut = std::min(start + kChunk, bytes.size());
        // A byte of the form 10xxxxxx continues a character, so the cut moves back to that
        // character's first byte: a two-byte character lying across a cut at 1000 moves it to 999.
        // Cut in the middle, both halves would become replacement characters in fromUtf8 below.
        // The bound of start + 1 keeps each chunk at least one byte long, so the loop ends.
        while (cut < bytes.size() && (uchar(bytes[cut]) & 0xC0) == 0x80 && cut > start + 1)
            --cut;
        chunks.append(bytes.mid(start, cut - start));
        start = cut;
    }
    // Tells split messages apart; it is separate from m_sent, which numbers operations.
    const quint64 seq = ++m_seq;
    QStringList out;
    for (qsizetype i = 0; i < chunks.size(); ++i)
        out.append(PgWbWire::encode(PgWbWire::Part{id, seq, int(chunks.size()), int(i), QString::fromUtf8(chunks[i])}));
    return out;
}

// An empty `to` means everyone, and without a bridge the text is dropped. In a sealed meeting `to`
// is not used, so a board sent in answer to one seat reaches all of them; the open handler allows
// for that by keeping the view when it already shows the same board.
void PgWbMeeting::send(const QString &text, const QStringList &to)
{
    MeetingBridge *bridge = m_bridge.get();
    if (!bridge)
        return;
    // Sealed messages go to everyone: a directed publish would leave the seal behind.
    const bool sealed = bridge->isE2EE();
    const QStringList texts = packets(text, m_id, sealed ? kSealedWholeMax : kWholeMax);
    if (to.isEmpty() || sealed) {
        for (const QString &t : texts)
            bridge->send(QString(), t.toUtf8(), true);
        return;
    }
    // Through the meeting's one send queue, so an answer never overtakes an edit sent before it.
    for (const QString &t : texts)
        bridge->sendTo(QString(), t.toUtf8(), to, true);
}

// The stamp that operations, heartbeats and whole boards carry. After operation 5 a heartbeat also
// says 5, which a receiver that has 5 reads as nothing missing.
PgWbWire::Numbered PgWbMeeting::numbered() const
{
    return {m_run, m_sent};
}

QString PgWbMeeting::openMessage() const
{
    // The board holds every operation this seat sent before it.
    return PgWbWire::encode(
        PgWbWire::Open{m_id, m_store.wb().title, m_store.userId(), m_hostName, m_allowEdit, m_store.wb(), numbered()});
}

// Takes each text the bridge brings. The first one after a new binding, whatever it is, sets off a
// general ask without a board id, so that a seat joining late finds a board already being shared.
// The result is decode's word on whether the text was the board's, kept apart from whether a
// message came out of it.
bool PgWbMeeting::onData(const QString &sender, const QString &text)
{
    watchRoom();
    bool isBoard = false;
    const auto m = PgWbWire::decode(text, &isBoard);
    if (m_bridge && !askedThisClass) {
        askedThisClass = true;
        // A board on its way needs no asking: a second copy would queue behind it and hold up
        // every edit after it. Parts of an operation instead ask once read, as any operation on
        // a board this seat lacks does.
        const bool boardComing = m && (std::holds_alternative<PgWbWire::Open>(*m) ||
                                       std::holds_alternative<PgWbWire::Part>(*m));
        if (!boardComing) {
            // Counts as an ask, so that a heartbeat right behind this message does not send
            // another.
            m_lastAsk = nowMs();
            send(PgWbWire::encode(PgWbWire::Ask{}));
        }
    }
    if (m)
        handle(sender, *m, 0);
    return isBoard;
}

// Asks share one time mark whatever their sender or board, so a burst of operations on an unknown
// board costs one ask per kAskGapMs. An ask held back here is not queued; for a live board
// onTick() repeats it while m_wantBoard is set. An empty sender asks everyone.
void PgWbMeeting::askSync(const QString &sender, const QString &id)
{
    const qint64 now = nowMs();
    if (now - m_lastAsk < kAskGapMs)
        return;
    m_lastAsk = now;
    const QString text = PgWbWire::encode(PgWbWire::Ask{id});
    send(text, sender.isEmpty() ? QStringList{} : QStringList{sender});
}

// The way back into step after a loss, by role: the host sends its whole board to everyone, a
// viewer asks the host for it. m_wantBoard stays set until a board arrives, so an ask that is lost
// or held back gets repeated.
void PgWbMeeting::boardMissing()
{
    if (!m_active)
        return;
    if (m_iAmHost) {
        sendWholeSoon();
        return;
    }
    m_wantBoard = true;
    askSync(m_hostIdentity, m_id);
}

void PgWbMeeting::sendWholeSoon()
{
    // A running timer is not started again: steady calls would otherwise keep pushing the send
    // back. Ten losses within kWholeMs lead to one whole board.
    if (m_active && m_iAmHost && !m_wholeWork.isActive())
        m_wholeWork.start();
}

void PgWbMeeting::onResumed()
{
    // The marks go even when no board is live, because senders number their operations across
    // boards. The next number from each sender then counts as first heard.
    m_heard.forget();
    if (!m_active)
        return;
    // Lifts the time gap, so that the ask goes out now even if one was sent just before the
    // connection dropped.
    if (!m_iAmHost)
        m_lastAsk = kLongAgo;
    boardMissing();
}

void PgWbMeeting::handle(const QString &sender, const PgWbWire::Message &message, int depth)
{
    // The meeting lets through what a sender may send; a message joined from parts is asked about
    // again, as what it is.
    MeetingBridge *bridge = m_bridge.get();
    if (!bridge || !bridge->admits(PgWbWire::kindOf(message), sender.isEmpty() ? std::nullopt : std::optional(sender)))
        return;
    // Picks the handler by the message's kind. Depth is 0 for a message as it arrived and 1 for
    // one joined from parts.
    std::visit([&](const auto &m) { on(sender, m, depth); }, message);
}

void PgWbMeeting::on(const QString &sender, const PgWbWire::Part &m, int depth)
{
    // A joined text is never itself made of parts.
    if (depth > 0)
        return;
    // Each seat counts its own split messages, so the number alone would mix the parts of two
    // senders.
    const QString key = sender + QLatin1Char('|') + QString::number(m.seq);
    // When more than kMaxBuffers texts are unfinished and another begins, all of them are dropped,
    // which bounds how much can pile up from texts whose last part never comes.
    if (m_parts.size() > kMaxBuffers && !m_parts.contains(key))
        m_parts.clear();
    Parts &buf = m_parts[key];
    // Sets up a new entry, and starts over when a part gives another total for the same number.
    if (buf.of != m.of)
        buf = Parts{m.of, 0, QStringList(m.of)};
    // An empty slot means the part has not come yet, so a repeated part is not counted twice;
    // packets() makes no empty chunk. With three parts arriving as 2, 0, 1, the third arrival
    // brings `have` to 3 and completes the text.
    if (buf.d[m.n].isEmpty()) {
        buf.d[m.n] = m.d;
        ++buf.have;
    }
    if (buf.have == buf.of) {
        const QString joined = buf.d.join(QString());
        // `buf` refers into m_parts and is invalid from here on; `joined` already holds the text.
        m_parts.remove(key);
        if (const auto whole = PgWbWire::decode(joined))
            handle(sender, *whole, depth + 1);
    }
}

// Takes the sender's board as the live one, be it the first, another, or a new copy of the one
// shown. A host that receives one stops its own sharing, so the latest share wins. The sender must
// be known, because later permissions, heartbeats and closes are checked against it.
void PgWbMeeting::on(const QString &sender, const PgWbWire::Open &m, int)
{
    if (sender.isEmpty())
        return;
    // The host sends the board it shows again (after a gap, a conflict): the view stays where
    // the viewer has it, so the host's ink keeps landing where it did.
    const bool again = m_active && !m_iAmHost && m_id == m.id;
    // Skipped for a new copy of the same board, since stop() would release the view and empty the
    // store in between.
    if (m_active && (m_iAmHost || m_id != m.id))
        stop();
    if (m_store.open())
        m_store.closeEditor();
    PgWbDoc board = m.doc;
    board.id = m.id;
    if (!m.title.isEmpty())
        board.title = m.title;
    PgWbBounds::Trimmed trimmed;
    // Another seat's content is cut to the limits before the store adopts it.
    PgWbBounds::bound(board, trimmed);
    logTrimmed(sender, trimmed);
    m_store.setMeetingGuest(true);
    m_allowEdit = m.edit;
    m_store.adopt(board, !m_allowEdit, QString());
    m_active = true;
    m_iAmHost = false;
    m_id = m.id;
    m_title = board.title;
    m_hostIdentity = sender;
    // The room's name for the sender: the message's own "name" could say anyone's.
    MeetingBridge *bridge = m_bridge.get();
    m_hostName = bridge ? bridge->nameOf(sender) : QString();
    m_hostSeen = nowMs();
    // The board holds the sender's operations up to this number: after a board stamped 12,
    // operation 12 is a repeat and 13 is the next one.
    m_heard.covered(sender, m.sent.run, m.sent.seq);
    m_wantBoard = false;
    m_added.clear();
    showOverlay(!again);
    startTick();
}

// Only the host answers. An empty id asks for whatever board is being shared; an ask that names
// another board gets no answer.
void PgWbMeeting::on(const QString &sender, const PgWbWire::Ask &m, int)
{
    if (m_active && m_iAmHost && !sender.isEmpty() && (m.id.isEmpty() || m.id == m_id))
        send(openMessage(), {sender});
}

// The checks run in order: number, board, right to edit, pace, size. The number is taken before
// the others, so an operation that is then refused does not look like a lost one when the next
// arrives.
void PgWbMeeting::on(const QString &sender, const PgWbWire::Op &m, int)
{
    // Counted for whatever board: the sender's numbers run across boards.
    const PgWbLiveSeq::Take took = m_heard.take(sender, m.sent.run, m.sent.seq);
    if (took == PgWbLiveSeq::Take::Repeat)
        return;
    if (!m_active || m.id != m_id) {
        // A seat with no board or with another one asks for the board it lacks; a host keeps to
        // its own.
        if (!m.id.isEmpty() && !(m_active && m_iAmHost))
            askSync(sender, m.id);
        return;
    }
    const bool fromHost = !m_iAmHost && sender == m_hostIdentity;
    // The host's operations pass whatever m_allowEdit says and count as a sign of life. On the
    // host itself `fromHost` is false for everyone, so its switch governs all other seats.
    if (fromHost)
        m_hostSeen = nowMs();
    else if (!m_allowEdit)
        return;
    if (m.op) {
        // A sender past its pace is not followed; nothing it sends within it draws for long.
        if (!m_rate.take(sender, nowMs())) {
            if (!m_rateLogged.contains(sender) && m_rateLogged.size() < 256) {
                m_rateLogged.insert(sender);
                TdxLog::line(QStringLiteral("whiteboard: a participant sends operations faster than %1 a second - "
                                            "the excess is dropped")
                                 .arg(PgWbBounds::kOpsPerSecond));
            }
            return;
        }
        PgWbOp::Op op = *m.op;
        PgWbBounds::Trimmed trimmed;
        // The sharer's board is its own; anyone else adds a bounded share of it.
        qsizetype &added = m_added[sender];
        const qsizetype before = m_store.wb().elements.size();
        // A guest who has added 30 elements has kMaxAddedBySender - 30 left; for the sharer only
        // the board's own limit counts.
        PgWbBounds::bound(op, m_store.wb(), fromHost ? PgWbBounds::kMaxElements : PgWbBounds::kMaxAddedBySender - added,
                          trimmed);
        logTrimmed(sender, trimmed);
        m_store.remoteOp(op);
        // Counts what the board really gained after trimming. Removing elements does not give a
        // share back.
        added += std::max<qsizetype>(0, m_store.wb().elements.size() - before);
    }
    emit changed();
    // The host saves for all seats. Each operation starts the timer again, so the save comes
    // kHostSaveMs after the last one.
    if (m_iAmHost && !m_store.readOnly()) {
        m_store.markDirty();
        m_saveWork.start(kHostSaveMs);
    }
    // Comes after the operation is applied, so the whole board a host sends in reply includes it.
    if (took == PgWbLiveSeq::Take::Gap)
        boardMissing();
}

// Only the host's word on the current board counts, and it also serves as a sign of life.
void PgWbMeeting::on(const QString &sender, const PgWbWire::Perm &m, int)
{
    if (!m_active || m_iAmHost || m.id != m_id || sender != m_hostIdentity)
        return;
    m_allowEdit = m.edit;
    m_hostSeen = nowMs();
    // An edit in progress is finished before the board turns read-only.
    m_store.commitEdit();
    m_store.setReadOnly(!m_allowEdit);
    if (!m_allowEdit)
        m_store.select({});
    showOverlay(false);
}

// The heartbeat carries the number of the host's last operation: if it says 9 and the mark stands
// at 8, the board is asked for. A heartbeat about a board this seat does not show leads to an ask
// too, unless the seat is sharing one itself.
void PgWbMeeting::on(const QString &sender, const PgWbWire::Beat &m, int)
{
    if (m_active && !m_iAmHost && m.id == m_id && sender == m_hostIdentity) {
        m_hostSeen = nowMs();
        // The host's last operations never came: no later one would show it.
        if (m_heard.missing(sender, m.sent.run, m.sent.seq))
            boardMissing();
        return;
    }
    if (!m.id.isEmpty() && !(m_active && m_iAmHost))
        askSync(sender, m.id);
}

// A close from a seat that is not the host, or for another board, changes nothing.
void PgWbMeeting::on(const QString &sender, const PgWbWire::Close &m, int)
{
    if (m_active && !m_iAmHost && m.id == m_id && sender == m_hostIdentity)
        stop();
}

// One line a sender and at most 256 senders, so repeated oversized content does not flood the log.
// stop() leaves the set alone, so this holds across boards.
void PgWbMeeting::logTrimmed(const QString &sender, const PgWbBounds::Trimmed &t)
{
    if (!t.any() || m_trimLogged.contains(sender) || m_trimLogged.size() >= 256)
        return;
    m_trimLogged.insert(sender);
    TdxLog::line(QStringLiteral("whiteboard: bounded what a participant sent - ") + t.describe() +
                 QStringLiteral("; further ones are not logged"));
}

// Ties the store to the live board by role and right; it runs again after a share, an open message
// and a change of permission. The operation hook exists only while this seat may edit, and without
// it a tool above 1 falls back to 0. The board hook, which sends the whole board, is the host's
// alone.
void PgWbMeeting::showOverlay(bool fit)
{
    QPointer<PgWbMeeting> self(this);
    std::function<void(const PgWbOp::Op &)> op;
    if (mayEdit()) {
        op = [self](const PgWbOp::Op &op) {
            if (!self || !self->m_active)
                return;
            // Raised before the message is built, so that the operation carries its own number and
            // not the one before it.
            ++self->m_sent;
            self->send(PgWbWire::encode(PgWbWire::Op{self->m_id, op, self->numbered()}));
            emit self->changed();
        };
    } else if (m_store.tool() > 1) {
        m_store.setTool(0);
    }
    std::function<void()> board;
    if (m_iAmHost) {
        board = [self] {
            if (self)
                self->sendWholeSoon();
        };
    }
    m_store.setLive(std::move(op), std::move(board));
    if (fit)
        m_store.fitLive();
    m_store.canvasRedraw();
    m_store.publish();
    emit changed();
}

void PgWbMeeting::startTick()
{
    m_tick.start();
}

// Keeps both ends informed: the host sends a heartbeat on each third tick, and a viewer ends the
// session once kSilenceMs pass without a sign from the host. That covers a host that left without
// a close message.
void PgWbMeeting::onTick()
{
    if (!m_active) {
        m_tick.stop();
        return;
    }
    // The bridge may be gone without reset() having been called; the session then ends here.
    if (!m_bridge) {
        stop();
        return;
    }
    watchRoom();
    if (m_iAmHost) {
        if (++m_tickCount % 3 == 0)
            send(PgWbWire::encode(PgWbWire::Beat{m_id, m_allowEdit, numbered()}));
        return;
    }
    if (nowMs() - m_hostSeen > kSilenceMs) {
        stop();
        return;
    }
    // Repeats the ask until a whole board arrives; askSync() keeps the pace.
    if (m_wantBoard)
        askSync(m_hostIdentity, m_id);
}

// For the host only. Its own right to edit does not hang on this flag, and guests' operations
// still on their way when it goes off are dropped on arrival.
void PgWbMeeting::setAllowEdit(bool on)
{
    if (!m_active || !m_iAmHost)
        return;
    m_allowEdit = on;
    send(PgWbWire::encode(PgWbWire::Perm{m_id, on}));
    emit changed();
}

// Ends the session for host and guest alike; a second call does nothing. Role and id are copied
// first because the close message and the steps below still need them after the state is reset.
// The flags drop before the store is touched, so whatever its calls set off finds no live session.
void PgWbMeeting::stop()
{
    if (!m_active)
        return;
    const bool wasHost = m_iAmHost;
    const QString id = m_id;
    m_active = false;
    m_iAmHost = false;
    m_loading = false;
    m_wantBoard = false;
    m_store.setLive(nullptr, nullptr);
    m_store.releaseFit();
    m_tick.stop();
    m_saveWork.stop();
    m_wholeWork.stop();
    if (wasHost) {
        send(PgWbWire::encode(PgWbWire::Close{id}));
        // The save timer was stopped above, so unsaved work is written now.
        if (m_store.dirty() && !m_store.readOnly())
            m_store.saveNow();
    }
    m_store.commitEdit();
    // Takes the host's board out of a guest's store, unless the editor is open.
    if (!wasHost && !m_store.open())
        m_store.adopt(PgWbDoc{}, false, QString());
    m_store.setMeetingGuest(false);
    m_id.clear();
    m_title.clear();
    m_hostIdentity.clear();
    m_added.clear();
    m_store.publish();
    emit changed();
}

// One load at a time: while m_loading is set, further calls are ignored. runShare() goes on after
// this returns, and a failure reaches the user as a note.
void PgWbMeeting::share(const QString &id)
{
    if (id.isEmpty() || !m_bridge || m_loading)
        return;
    m_loading = true;
    m_note.clear();
    runShare(id);
}

// Loads the board and then shares it. The id is taken by value, because the coroutine outlives the
// call that started it and a reference could dangle. Both this object and the bridge may be gone
// after the wait, so each is checked before use.
QCoro::Task<> PgWbMeeting::runShare(QString id)
{
    QPointer<PgWbMeeting> self(this);
    const ApiReply env = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/whiteboards/") + id);
    if (!self)
        co_return;
    m_loading = false;
    const QJsonObject obj = env.ok ? env.object() : QJsonObject{};
    PgWbDoc board;
    bool ok = !obj.isEmpty();
    const QJsonValue data = obj.value(QLatin1String("data"));
    // A reply without data counts as an empty board and is shared. Data that is there but cannot
    // be read is a failure: sharing an empty board in its place could later save over the content.
    if (ok && !data.isUndefined() && !data.isNull()) {
        const QString text = PgWbStore::dataText(obj);
        ok = !text.isEmpty() && PgWb::fromJson(text, board);
    }
    if (!m_bridge)
        co_return;
    if (!ok) {
        setNote(QStringLiteral("The whiteboard couldn't be opened. Please try again."));
        co_return;
    }
    board.id = id;
    if (const QString t = strOf(obj, "title"); !t.isEmpty())
        board.title = t;
    const double v = PgJ::num(obj, QStringLiteral("version"), 1);
    // Zero, negative and non-finite numbers become 0. The cap of 1.8e19 stays below 2^64, about
    // 1.84e19, from where on the conversion would be undefined.
    board.version = std::isfinite(v) && v > 0 ? quint64(std::min(v, 1.8e19)) : 0;
    shareBoard(board, strOf(obj, "role"));
}

// Starts sharing a loaded board. An open editor and a live session are ended first, so guests of
// an earlier share get its close message before the new board.
void PgWbMeeting::shareBoard(const PgWbDoc &board, const QString &role)
{
    if (!m_bridge)
        return;
    if (m_store.open())
        m_store.closeEditor();
    if (m_active)
        stop();
    const QString id = board.id;
    m_store.setMeetingGuest(false);
    // A viewer can share a board but not change it: the store is read-only, so mayEdit() is false
    // and guests' operations are not saved. An empty role counts as owner.
    m_store.adopt(board, role == QLatin1String("viewer"), role.isEmpty() ? QStringLiteral("owner") : role);
    m_active = true;
    m_iAmHost = true;
    m_allowEdit = true;
    m_id = id;
    m_title = board.title;
    m_hostIdentity.clear();
    m_hostName = m_store.meName();
    m_tickCount = 0;
    showOverlay();
    // Must follow adopt(), since the message takes title and content from the store.
    send(openMessage());
    startTick();
}

void PgWbMeeting::createAndShare()
{
    if (!m_bridge || m_loading)
        return;
    m_loading = true;
    m_note.clear();
    runCreate();
}

// Creates the board on the server first, because sharing needs the id from the reply, then goes
// through share(), which loads the stored board. m_loading is lowered before that, or share()
// would refuse to start.
QCoro::Task<> PgWbMeeting::runCreate()
{
    QPointer<PgWbMeeting> self(this);
    const PgWbDoc board = PgWbTemplates::make(QStringLiteral("blank"));
    QJsonObject body{{QStringLiteral("title"), board.title}};
    const QJsonValue data = PgWb::parse(PgWb::toJson(board));
    if (data.isObject())
        body.insert(QStringLiteral("data"), data);
    if (!m_meetingId.isEmpty())
        body.insert(QStringLiteral("meetingId"), m_meetingId);
    const ApiReply env = co_await PgApi::send(QStringLiteral("POST"), QStringLiteral("/whiteboards"), body);
    if (!self)
        co_return;
    m_loading = false;
    const QString id = env.ok ? strOf(env.object(), "id") : QString();
    if (!id.isEmpty()) {
        m_store.forgetList();
        share(id);
        co_return;
    }
    if (m_bridge)
        setNote(QStringLiteral("The whiteboard couldn't be created. Please try again."));
}

// Keeps the result within 40 characters: a title of 41 becomes its first 39 and an ellipsis.
QString PgWbMeeting::shortTitle(const QString &title)
{
    if (title.isEmpty())
        return PgWbDoc::kUntitled;
    if (title.size() <= 40)
        return title;
    return title.left(39) + QStringLiteral("\u2026");
}

// Refills one model that this object owns, so callers get the same pointer each time and must not
// delete it. The board being shared is listed but disabled. `waited` only chooses the text shown
// while the list has not loaded.
QAbstractItemModel *PgWbMeeting::pickerRows(bool waited)
{
    const auto entry = [](const QString &kind, const QString &text, bool enabled, const QString &action,
                          const QString &arg) { return PickerRow{kind, text, enabled, action, arg}; };
    const auto row = [&entry](const QString &text, bool enabled, const QString &action, const QString &arg = {}) {
        return entry(QStringLiteral("row"), text, enabled, action, arg);
    };
    const auto header = [&entry](const QString &text) {
        return entry(QStringLiteral("header"), text, false, QString(), QString());
    };
    const PickerRow separator = entry(QStringLiteral("separator"), QString(), false, QString(), QString());
    QList<PickerRow> out;
    const bool sharing = m_active && m_iAmHost;
    if (sharing)
        out << row(QStringLiteral("Stop sharing whiteboard"), true, QStringLiteral("stop")) << separator;
    out << header(QStringLiteral("Share whiteboard"))
        << row(QStringLiteral("New whiteboard"), true, QStringLiteral("new"));
    QList<PickerRow> boards;
    for (const PgWbMeta &m : m_store.wbList()) {
        if (m.trashed || m.id.isEmpty())
            continue;
        boards << row(shortTitle(m.title), !(sharing && m.id == m_id), QStringLiteral("share"), m.id);
        // Counted after trashed boards are skipped, so they do not use up the twelve places.
        if (boards.size() == 12)
            break;
    }
    if (!boards.isEmpty())
        out << separator << boards;
    else if (!m_store.listLoaded())
        out << header(waited ? QStringLiteral("Couldn't load your whiteboards") : QStringLiteral("Loading\u2026"));
    m_picker->setRows(std::move(out));
    return m_picker;
}

// Runs the action from the event loop and not inside the call, so that the menu can finish
// handling the click first. An unknown action does nothing.
void PgWbMeeting::pick(const QString &action, const QString &arg)
{
    QPointer<PgWbMeeting> self(this);
    QTimer::singleShot(0, this, [self, action, arg] {
        if (!self)
            return;
        if (action == QLatin1String("stop"))
            self->stop();
        else if (action == QLatin1String("new"))
            self->createAndShare();
        else if (action == QLatin1String("share"))
            self->share(arg);
    });
}

// True means a load was started and the rows are still to come.
bool PgWbMeeting::loadList()
{
    if (m_store.listLoaded())
        return false;
    m_store.listLoad();
    return true;
}

// Looks for the bridge interface at run time. For null or an object without it, attach() gets null
// and the earlier binding stays.
void PgWbMeeting::attachTo(QObject *meeting, const QString &meetingId)
{
    auto *bridge = dynamic_cast<MeetingBridge *>(meeting);
    // A board bound to nothing would share into no room without a word.
    if (meeting && !bridge)
        qWarning("PgWbMeeting: %s is no meeting bridge", meeting->metaObject()->className());
    attach(bridge, meetingId);
}

int PgWbMeeting::tool() const
{
    return m_store.tool();
}

// Without the right to edit the call is ignored; showOverlay() therefore goes to the store
// directly when it resets the tool.
void PgWbMeeting::setTool(int tool)
{
    if (mayEdit())
        m_store.setTool(tool);
}
