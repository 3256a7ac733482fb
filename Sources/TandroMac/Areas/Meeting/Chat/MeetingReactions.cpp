// Reactions, raised hands and the tile badges and floating bubbles that show them.
#include "MeetingReactions.h"
#include "MeetingSettings.h"
#include "MeetingDataChannel.h"
#include "MeetingTiles.h"
#include "MtTileLayers.h"
#include "MtTileShown.h"

#include "MtClock.h"
#include "MtSounds.h"
#include "MtSpoken.h"

#include "SettingsStore.h"
#include "ShRowModel.h"

#include <QPointer>
#include <QVariantMap>

namespace {

// A ninth bubble pushes out the oldest one at once, even if its time is not up.
constexpr int kFloatsMax = 8;
// Bubbles go only when pruneFloats runs and finds them older than this; a badge has its own timer
// of kBadgeLifeMs.
constexpr qint64 kFloatLifeMs = 4000;
constexpr int kBadgeLifeMs = 4000;
// Longer than a rejoin after a lost connection or a room restart takes.
constexpr qint64 kHandBackMs = 120000;

} // namespace

MeetingReactions::MeetingReactions(MeetingTiles &tiles, MeetingDataChannel &data, MtClock &clock, Host &host,
                                   SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_tiles(&tiles)
    , m_clock(clock)
    , m_data(data)
    , m_host(host)
    , m_settings(settings)
    , m_bubbles(new ShRowModel<MtFloatReaction>(this))
{
    // The bubbles model is refilled only through this signal, so code that changes m_floats must
    // emit floatsChanged or the views keep the old rows.
    connect(this, &MeetingReactions::floatsChanged, this, [this] { m_bubbles->setRows(m_floats); });
}

QStringList MeetingReactions::handList() const
{
    // A QSet has no stable order; sorting gives the views the same list for the same hands.
    QStringList out(m_hands.begin(), m_hands.end());
    out.sort();
    return out;
}

QAbstractListModel *MeetingReactions::bubbles() const
{
    return m_bubbles;
}

void MeetingReactions::setMyHand(bool on)
{
    if (m_myHand == on)
        return;
    m_myHand = on;
    emit myHandChanged();
}

void MeetingReactions::sendHand()
{
    announce({});
}

// The packet carries the present state of m_myHand, not a change, so callers set the hand first
// and may send it again.
void MeetingReactions::announce(const QStringList &to)
{
    m_data.sendRoomData(
        QStringLiteral("hand"),
        {{QStringLiteral("raised"), m_myHand}, {QStringLiteral("ts"), double(m_clock.now().toMSecsSinceEpoch())}}, to);
}

void MeetingReactions::announceHand(const QStringList &to)
{
    // A lowered hand needs no packet, since handFrom counts an identity that is not in the set as
    // lowered.
    if (m_myHand && m_host.inRoom())
        announce(to);
}

void MeetingReactions::sendReaction(const QString &emoji)
{
    // Toned once, so that the room and the own tile show the same emoji.
    const QString t = MtSpoken::toned(emoji, m_settings);
    m_data.sendRoomData(QStringLiteral("reaction"), {{QStringLiteral("emoji"), t}}, {});
    showReaction(t, QStringLiteral("You"), MtTileModel::kSelfId);
}

void MeetingReactions::toggleHand()
{
    setMyHand(!m_myHand);
    sendHand();
    m_host.a11yAnnounce(QStringLiteral("myHand"), m_myHand ? QStringLiteral("Hand raised") : QStringLiteral("Hand lowered"),
                        false);
    if (m_myHand)
        showFloat(MtSpoken::toned(QStringLiteral("✋"), m_settings), QStringLiteral("You raised your hand"));
    emit participantsStale();
}

void MeetingReactions::lowerHandOf(const QString &identity)
{
    if (!m_host.isHost() || identity.isEmpty())
        return;
    m_data.sendRoomData(QStringLiteral("lower_hand"), {}, {identity});
    // The set is changed here without waiting for the participant's answer. A later "lowered"
    // packet from them then finds no entry and is not announced a second time.
    m_handsGone.remove(identity);
    if (m_hands.remove(identity))
        emit handsChanged();
    emit participantsStale();
}

void MeetingReactions::handFrom(const QString &identity, const QString &name, bool raised)
{
    // Taken out by the first packet of either kind, so a leave time excuses one return at most.
    const QDateTime gone = m_handsGone.take(identity);
    if (!raised) {
        if (m_hands.contains(identity)) {
            m_host.a11yAnnounce(QStringLiteral("hand"), name + QStringLiteral(" has lowered a hand"), true);
            m_hands.remove(identity);
            emit handsChanged();
        }
    } else if (!m_hands.contains(identity)) {
        m_hands.insert(identity);
        emit handsChanged();
        // Someone who left with a hand up and raises it again after 90 seconds is put back in the
        // set without bubble, cue or announcement; after 130 seconds it counts as a new hand.
        if (gone.isValid() && gone.msecsTo(m_clock.now()) <= kHandBackMs) {
            emit participantsStale();
            return;
        }
        showFloat(QStringLiteral("✋"), name + QStringLiteral(" raised a hand"));
        emit handRaised(name);
        if (m_host.isHost() && MeetingSettings::read(m_settings).handChime)
            m_host.playCue(MtSounds::Hand);
        m_host.a11yAnnounce(QStringLiteral("hand"), name + QStringLiteral(" has raised a hand"), true);
    }
    emit participantsStale();
}

void MeetingReactions::loweredByHost()
{
    if (!m_myHand)
        return;
    // Lowered before sending, so that the packet says so. With the hand already down, neither
    // packet nor notice goes out.
    setMyHand(false);
    sendHand();
    const QString text = QStringLiteral("The host lowered your hand.");
    m_host.noticeFor(text, 2500);
}

void MeetingReactions::showReaction(const QString &emoji, const QString &name, const QString &tileId)
{
    const bool onTile = !MeetingSettings::read(m_settings).reactionsAboveToolbar &&
                        m_host.inRoom() && tileShown(tileId);
    if (!onTile) {
        showFloat(emoji, name);
        return;
    }
    if (!m_tiles)
        return;
    // Each badge gets a new number, by which its timer knows it again.
    const int seq = ++m_tiles->ye().badgeSeq;
    MtB4 y = m_tiles->y();
    y.badges.insert(tileId, {seq, emoji});
    m_tiles->setY(y);
    // If badge 5 is set at 0 s and badge 6 replaces it at 3 s, the timer of 5 fires at 4 s and
    // leaves the tile alone; 6 goes at 7 s. The lambda holds a QPointer to the tiles and not this
    // object, since either may be gone by then.
    mtAfter(m_clock, kBadgeLifeMs, [tiles = m_tiles, tileId, seq] {
        // A newer badge on the same tile keeps its own time.
        if (!tiles || tiles->y().badges.value(tileId).seq != seq)
            return;
        MtB4 next = tiles->y();
        next.badges.remove(tileId);
        tiles->setY(next);
    });
}

bool MeetingReactions::tileShown(const QString &tileId) const
{
    if (!m_tiles)
        return false;
    const MeetingTiles &tiles = *m_tiles;
    MtTileShown::Where where;
    for (const MtTileModel &t : tiles.tileList())
        where.tiles.push_back({t.id, t.identity, t.isSelf, t.isScreen, t.hasVideo});
    where.hideSelf = tiles.hideSelf();
    where.shareKey = tiles.currentShareKey();
    where.dualKey = tiles.y().dualKey;
    where.shareMax = tiles.shareMax();
    where.boxes = tiles.layers().boxes();
    return MtTileShown::check(tileId, where);
}

void MeetingReactions::showFloat(const QString &emoji, const QString &text)
{
    // The counter is not reset in onRoomEntry, so a row key is not used again in the next room.
    m_floats.append({++m_floatSeq, emoji, text, m_clock.now()});
    while (m_floats.size() > kFloatsMax)
        m_floats.removeFirst();
    emit floatsChanged();
}

void MeetingReactions::pruneFloats()
{
    const QDateTime now = m_clock.now();
    const qsizetype before = m_floats.size();
    m_floats.removeIf([&](const MtFloatReaction &f) { return f.at.msecsTo(now) > kFloatLifeMs; });
    // Without a removal nothing is emitted, so an idle call does not refill the model.
    if (m_floats.size() != before)
        emit floatsChanged();
}

// Only bubbles are cleared. Raised hands and leave times stay, because handFrom needs the leave
// times to tell a returning hand from a new one.
void MeetingReactions::onRoomEntry()
{
    if (m_floats.isEmpty())
        return;
    m_floats.clear();
    emit floatsChanged();
}

void MeetingReactions::peerLeft(const QString &identity)
{
    // A leave time is kept only for a hand that was up.
    if (m_hands.remove(identity)) {
        m_handsGone.insert(identity, m_clock.now());
        emit handsChanged();
    }
}
