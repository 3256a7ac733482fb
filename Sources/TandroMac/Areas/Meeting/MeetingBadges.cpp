// Tile badges, the shared-content window's share and the announcements of joins, leaves and
// shares.
#include "MeetingSession.h"

#include "MtTiles.h"

#include "SettingsStore.h"
#include "TdxLog.h"

namespace {

bool isShare(const MtTileModel &t)
{
    return MtTileModel::isScreenId(t.id);
}

// The sharer as the screen reader says it: the tile's name without its " (screen)".
QString shareName(const MtTileModel &t)
{
    QString name = t.name;
    // The suffix is 9 characters long, so "Ada (screen)" becomes "Ada".
    if (name.endsWith(QLatin1String(" (screen)")))
        name.chop(9);
    return name;
}

} // namespace

void MeetingSession::a11yAnnounce(const QString &kind, const QString &text, bool hostOnly)
{
    if (text.isEmpty() || (hostOnly && !m_isHost))
        return;
    // Each kind has its own switch, on unless set otherwise: "joinLeave" reads
    // `accessibility.alert.joinLeave`.
    if (!SettingsStore::shared().boolValue(QStringLiteral("accessibility.alert.") + kind, true))
        return;
    emit announce(text, false);
    a11ySay(text, true);
}

void MeetingSession::b4EnterRoom()
{
    set(m_y, MtB4());
    m_ye.dualPopKey.clear();
    m_ye.dualDeclined.clear();
    m_ye.viewKey.clear();
    m_ye.viewer.reset();
    hooks().a11yDimSync();
}

void MeetingSession::b4TearDown()
{
    hooks().a11yDimStop();
    m_ye.viewer.reset();
    m_ye.viewKey.clear();
    if (!m_y.badges.isEmpty() || !m_y.dimmed.isEmpty() || !m_y.dualKey.isEmpty() || m_y.annotating ||
        m_y.viewZoom != 0)
        set(m_y, MtB4());
}

// Runs when the shown share changes, also to none (an empty key). The old viewer goes, and zoom,
// pan and annotating start afresh, so nothing carries over to the next share.
void MeetingSession::viewDetach(const QString &newKey)
{
    m_ye.viewKey = newKey;
    m_ye.viewer.reset();
    MtB4 y = m_y;
    // Zoom is 0 with scale-to-fit on, the default, and 1 with it off.
    y.viewZoom = SettingsStore::shared().boolValue(QStringLiteral("share.scaleToFit"), true) ? 0 : 1;
    y.viewPanX = 0;
    y.viewPanY = 0;
    y.annotating = false;
    set(m_y, y);
    if (!newKey.isEmpty())
        TdxLog::line(QStringLiteral("view options: shown on a remote share"));
}

// Joins and leaves are found by comparing ids, so a reordered or renamed tile announces nothing.
void MeetingSession::b4TilesChanging(const QList<MtTileModel> &from, const QList<MtTileModel> &to)
{
    QSet<QString> oldIds;
    QSet<QString> newIds;
    for (const MtTileModel &t : from)
        oldIds.insert(t.id);
    for (const MtTileModel &t : to)
        newIds.insert(t.id);
    if (oldIds != newIds) {
        // Arrivals are silent before the room has a start time and in its first 8000 ms, so the
        // people already there are not read out one by one. Leaves are not held back.
        const bool early = !m_roomStart.isValid() || m_roomStart.msecsTo(m_deps.clock->now()) < 8000;
        // Share messages bypass a11yAnnounce() and so reach everyone, not only the host; that is
        // why their switch is read here.
        const bool shareSpoken = m_mtPhase.is(MtPhase::Kind::Room) && !m_isSample &&
                                 SettingsStore::shared().boolValue(QStringLiteral("accessibility.alert.share"), true);
        for (const MtTileModel &t : to) {
            if (oldIds.contains(t.id))
                continue;
            if (isShare(t) && !early) {
                const QString name = shareName(t);
                if (shareSpoken && !name.isEmpty())
                    emit announce(name + QStringLiteral(" has started screen sharing"), true);
            } else if (!isShare(t) && t.id != MtTileModel::kSelfId && !early) {
                a11yAnnounce(QStringLiteral("joinLeave"),
                             (t.name.isEmpty() ? QStringLiteral("A participant") : t.name) +
                                 QStringLiteral(" has joined the meeting"),
                             true);
            }
            // Called for every new id, outside the checks above: silent early arrivals and share
            // tiles count too.
            dmOnPeerJoined(t.id);
        }
        // Copied after the calls above, so a change they make to m_y is not overwritten below.
        MtB4 y = m_y;
        for (const MtTileModel &t : from) {
            if (newIds.contains(t.id))
                continue;
            if (isShare(t)) {
                const QString name = shareName(t);
                if (shareSpoken && !name.isEmpty())
                    emit announce(name + QStringLiteral(" has stopped screen sharing"), true);
            } else if (t.id != MtTileModel::kSelfId) {
                a11yAnnounce(QStringLiteral("joinLeave"),
                             (t.name.isEmpty() ? QStringLiteral("A participant") : t.name) +
                                 QStringLiteral(" has left the meeting"),
                             true);
            }
            y.badges.remove(t.id);
        }
        set(m_y, y);
    }
    // Checked even when the ids are the same, since a different picked share can change the key by
    // itself.
    const QString key = MtTiles::shareKey(to, m_pickedShare);
    if (key != m_ye.viewKey)
        viewDetach(key);
    if (m_ye.dimOn)
        hooks().a11yDimAttach(to);
}
