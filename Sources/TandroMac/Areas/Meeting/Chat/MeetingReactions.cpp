// Reactions, raised hands and the tile badges and floating bubbles that show them.
#include "MeetingReactions.h"
#include "MeetingTiles.h"
#include "MtTileLayers.h"
#include "MtTileShown.h"

#include "MeetingSession.h"
#include "MtSounds.h"

#include "SettingsStore.h"

#include <QPointer>
#include <QVariantMap>

namespace {

constexpr int kFloatsMax = 8;
constexpr qint64 kFloatLifeMs = 4000;
constexpr int kBadgeLifeMs = 4000;

} // namespace

MeetingReactions::MeetingReactions(MeetingSession &session)
    : QObject(&session)
    , m_session(session)
{
}

QStringList MeetingReactions::handList() const
{
    QStringList out(m_hands.begin(), m_hands.end());
    out.sort();
    return out;
}

QVariantList MeetingReactions::bubbleList() const
{
    QVariantList out;
    out.reserve(m_floats.size());
    for (const MtFloatReaction &f : m_floats)
        out << QVariantMap{
            {QStringLiteral("id"), f.id}, {QStringLiteral("emoji"), f.emoji}, {QStringLiteral("text"), f.text}};
    return out;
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
    m_session.dataChannel()->sendRoomData(QStringLiteral("hand"),
                           {{QStringLiteral("raised"), m_myHand},
                            {QStringLiteral("ts"), double(m_session.mtClock().now().toMSecsSinceEpoch())}});
}

void MeetingReactions::sendReaction(const QString &emoji)
{
    const QString t = MeetingSession::toned(emoji);
    m_session.dataChannel()->sendRoomData(QStringLiteral("reaction"), {{QStringLiteral("emoji"), t}});
    showReaction(t, QStringLiteral("You"), MtTileModel::kSelfId);
}

void MeetingReactions::toggleHand()
{
    setMyHand(!m_myHand);
    sendHand();
    if (m_myHand)
        showFloat(MeetingSession::toned(QStringLiteral("✋")), QStringLiteral("You raised your hand"));
    m_session.hostToolsFeature()->refreshParticipants();
}

void MeetingReactions::lowerHandOf(const QString &identity)
{
    if (!m_session.isHost() || identity.isEmpty())
        return;
    m_session.dataChannel()->sendRoomData(QStringLiteral("lower_hand"), {}, {identity});
    if (m_hands.remove(identity))
        emit handsChanged();
    m_session.hostToolsFeature()->refreshParticipants();
}

void MeetingReactions::handFrom(const QString &identity, const QString &name, bool raised)
{
    if (!raised) {
        if (m_hands.contains(identity)) {
            m_session.a11yAnnounce(QStringLiteral("hand"), name + QStringLiteral(" has lowered a hand"), true);
            m_hands.remove(identity);
            emit handsChanged();
        }
    } else if (!m_hands.contains(identity)) {
        m_hands.insert(identity);
        emit handsChanged();
        showFloat(QStringLiteral("✋"), name + QStringLiteral(" raised a hand"));
        if (m_session.isHost() && SettingsStore::shared().boolValue(QStringLiteral("meetings.handChime"), false))
            m_session.sounds().play(MtSounds::Hand, m_session.devices()->speakerId());
        m_session.a11yAnnounce(QStringLiteral("hand"), name + QStringLiteral(" has raised a hand"), true);
    }
    m_session.hostToolsFeature()->refreshParticipants();
}

void MeetingReactions::loweredByHost()
{
    if (!m_myHand)
        return;
    setMyHand(false);
    sendHand();
    const QString text = QStringLiteral("The host lowered your hand.");
    m_session.showNotice(text, 2500, MeetingSession::noticeKind(text));
}

void MeetingReactions::showReaction(const QString &emoji, const QString &name, const QString &tileId)
{
    const bool onTile = !SettingsStore::shared().boolValue(QStringLiteral("meetings.reactionsAboveToolbar"), true) &&
                        m_session.inRoom() && tileShown(tileId);
    if (!onTile) {
        showFloat(emoji, name);
        return;
    }
    const int seq = ++m_session.tilesFeature()->ye().badgeSeq;
    MtB4 y = m_session.tilesFeature()->y();
    y.badges.insert(tileId, {seq, emoji});
    m_session.tilesFeature()->setY(y);
    QPointer<MeetingSession> session(&m_session);
    mtAfter(m_session.mtClock(), kBadgeLifeMs, [session, tileId, seq] {
        // A newer badge on the same tile keeps its own time.
        if (!session || session->tilesFeature()->y().badges.value(tileId).seq != seq)
            return;
        MtB4 next = session->tilesFeature()->y();
        next.badges.remove(tileId);
        session->tilesFeature()->setY(next);
    });
}

bool MeetingReactions::tileShown(const QString &tileId) const
{
    MeetingTiles &tiles = *m_session.tilesFeature();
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
    m_floats.append({++m_floatSeq, emoji, text, m_session.mtClock().now()});
    while (m_floats.size() > kFloatsMax)
        m_floats.removeFirst();
    emit floatsChanged();
}

void MeetingReactions::pruneFloats()
{
    const QDateTime now = m_session.mtClock().now();
    const qsizetype before = m_floats.size();
    m_floats.removeIf([&](const MtFloatReaction &f) { return f.at.msecsTo(now) > kFloatLifeMs; });
    if (m_floats.size() != before)
        emit floatsChanged();
}

void MeetingReactions::onRoomEntry()
{
    if (m_floats.isEmpty())
        return;
    m_floats.clear();
    emit floatsChanged();
}

void MeetingReactions::peerLeft(const QString &identity)
{
    if (m_hands.remove(identity))
        emit handsChanged();
}
