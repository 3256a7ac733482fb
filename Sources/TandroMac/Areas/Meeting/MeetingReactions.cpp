// Reactions, raised hands and the tile badges and floating bubbles that show them.
#include "MeetingSession.h"

#include "SettingsStore.h"

namespace {

// Sends reactions and hand changes to the room as data and shows them locally at once, without
// waiting for an answer. showReaction chooses between a badge on the sender's tile and a floating
// bubble, by a setting and by whether that tile exists. Each badge is removed by a timer of its
// own, while bubbles share one list that is capped on insert and aged by pruneFloats on the room
// clock's tick.
constexpr int kFloatsMax = 8;
constexpr qint64 kFloatLifeMs = 4000;
constexpr int kBadgeLifeMs = 4000;


} // namespace

void MeetingSession::sendReaction(const QString &emoji)
{
    const QString t = toned(emoji);
    sendRoomData(QStringLiteral("reaction"), {{QStringLiteral("emoji"), t}});
    showReaction(t, QStringLiteral("You"), MtTileModel::kSelfId);
}

void MeetingSession::toggleHand()
{
    set(m_myHand, !m_myHand);
    sendRoomData(QStringLiteral("hand"), {{QStringLiteral("raised"), m_myHand},
                                          {QStringLiteral("ts"), double(m_deps.clock->now().toMSecsSinceEpoch())}});
    if (m_myHand)
        showFloat(toned(QStringLiteral("✋")), QStringLiteral("You raised your hand"));
    refreshParticipants();
}

void MeetingSession::lowerHandOf(const QString &identity)
{
    if (!m_isHost || identity.isEmpty())
        return;
    sendRoomData(QStringLiteral("lower_hand"), {}, {identity});
    if (m_hands.remove(identity))
        emit stateChanged();
    refreshParticipants();
}

void MeetingSession::showReaction(const QString &emoji, const QString &name, const QString &tileId)
{
    // An unset preference counts as true, so bubbles are the default and badges have to be chosen.
    const bool onTile =
        !SettingsStore::shared().boolValue(QStringLiteral("meetings.reactionsAboveToolbar"), true) &&
        m_mtPhase.is(MtPhase::Kind::Room) &&
        std::any_of(tileList().begin(), tileList().end(), [&](const MtTileModel &t) { return t.id == tileId; });
    if (!onTile) {
        showFloat(emoji, name);
        return;
    }
    // If badge 5 is replaced by badge 6 after three seconds, the timer of 5 finds 6 on the tile
    // and leaves it alone.
    const int seq = ++ye().badgeSeq;
    MtB4 y = m_tileFeature->y();
    y.badges.insert(tileId, {seq, emoji});
    setY(y);
    QPointer<MeetingSession> self(this);
    mtAfter(*m_deps.clock, kBadgeLifeMs, [self, tileId, seq] {
        // A newer badge on the same tile keeps its own time.
        if (!self || self->y().badges.value(tileId).seq != seq)
            return;
        MtB4 next = self->y();
        next.badges.remove(tileId);
        self->setY(next);
    });
}

void MeetingSession::showFloat(const QString &emoji, const QString &text)
{
    m_floats.append({++m_floatSeq, emoji, text, m_deps.clock->now()});
    // The oldest goes first: a ninth bubble pushes out the first.
    while (m_floats.size() > kFloatsMax)
        m_floats.removeFirst();
    emit stateChanged();
}

void MeetingSession::pruneFloats()
{
    const QDateTime now = m_deps.clock->now();
    const qsizetype before = m_floats.size();
    // A bubble aged exactly 4000 ms stays until the next tick, so it can be seen for about five
    // seconds.
    m_floats.removeIf([&](const MtFloatReaction &f) { return f.at.msecsTo(now) > kFloatLifeMs; });
    if (m_floats.size() != before)
        emit stateChanged();
}
