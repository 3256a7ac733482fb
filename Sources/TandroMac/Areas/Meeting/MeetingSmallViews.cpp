// Host video from the portal, the second tick's share-follow and send statistics, the admin
// lock notice and the own photo.
#include "MeetingSession.h"

#include "Api.h"
#include "AppState.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "TdxNotify.h"

#include "LocalTrackPublication.h"
#include "RoomClient.h"
#include "Track.h"

void MeetingSession::b5Reset()
{
    m_ze.gateDropped = 0;
    m_ze.shareBarHidden = false;
    m_ze.pssHadShare = false;
    m_ze.pssAutoFull = false;
    m_ze.sendPrev.clear();
}

void MeetingSession::b5HostVideoWithoutPreview()
{
    if (m_ze.prejoinShown || m_camOn || !m_isHost)
        return;
    const auto v = dmResolve(QStringLiteral("meeting.hostVideo"), true);
    if (v && v->typeId() == QMetaType::Bool && v->toBool()) {
        set(m_camOn, true);
        TdxLog::line(QStringLiteral("meeting: the portal's \"Host video\" is on - the camera starts on"));
    }
}

void MeetingSession::b5PrejoinOpened()
{
    m_ze.prejoinShown = true;
    m_ze.pjCamTouched = false;
}

void MeetingSession::b5Tick()
{
    pssOnStageShare();
    if (m_shareController && !m_shareController->isSharing())
        m_ze.shareBarHidden = false;
    if (clock() % 5 == 0)
        logSendStats();
}

void MeetingSession::pssOnStageShare()
{
    bool ended = false;
    if (!m_mtPhase.is(MtPhase::Kind::Room)) {
        if (!m_ze.pssHadShare)
            return;
        m_ze.pssHadShare = false;
        ended = true;
    } else {
        const bool has = !currentShareKey().isEmpty();
        if (has == m_ze.pssHadShare)
            return;
        m_ze.pssHadShare = has;
        ended = !has;
    }
    MtSessionHooks &h = hooks();
    if (!ended) {
        if (!SettingsStore::shared().boolValue(QStringLiteral("share.viewFullScreen"), false))
            return;
        if ((m_shareController && m_shareController->isSharing()) || !h.windowShown() || h.windowMinimised() ||
            h.windowFullScreen())
            return;
        h.toggleFullScreen();
        m_ze.pssAutoFull = true;
        TdxLog::line(QStringLiteral("share settings: a share started - entered full screen (Enter into fullscreen)"));
        return;
    }
    if (m_ze.pssAutoFull) {
        m_ze.pssAutoFull = false;
        if (h.windowShown() && h.windowFullScreen())
            h.toggleFullScreen();
    }
}

void MeetingSession::logSendStats()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_room ||
        m_room->connectionState() != tandro::room::ConnectionState::Connected)
        return;
    const qint64 nowMs = m_deps.clock->now().toMSecsSinceEpoch();
    for (const auto &pub : m_room->localParticipant().trackPublications()) {
        QString kind;
        if (pub->source() == tandro::room::TrackSource::Camera)
            kind = QStringLiteral("camera");
        else if (pub->source() == tandro::room::TrackSource::ScreenShareVideo)
            kind = QStringLiteral("share");
        if (kind.isEmpty() || pub->isMuted() || !pub->track())
            continue;
        const auto stats = pub->track()->statistics();
        if (!stats)
            continue;
        if (const auto line = m_ze.sendLine(kind, *stats, nowMs); line && !line->isEmpty())
            TdxLog::line(*line);
    }
}

void MeetingSession::postAdminLock(bool locked)
{
    if (!m_ze.adminLockPosted) {
        if (!locked)
            return;
    } else if (*m_ze.adminLockPosted == locked) {
        return;
    }
    m_ze.adminLockPosted = locked;
    TdxLog::line(QStringLiteral("recording: automatic recording is ") +
                 (locked ? QStringLiteral("locked on by the account admin") : QStringLiteral("not locked")));
    TdxNotify::post(mtRecordAdminLocked, locked, QVariantMap{{QStringLiteral("locked"), locked}});
}

QUrl MeetingSession::myPhotoUrl() const
{
    const auto &user = AppState::shared().user();
    if (!user || !user->avatarUrl || user->avatarUrl->isEmpty())
        return {};
    const QString a = *user->avatarUrl;
    if (a.startsWith(QLatin1String("http://")) || a.startsWith(QLatin1String("https://")))
        return QUrl(a);
    const QUrl base(Api::base());
    QString path = a.startsWith(u'/') ? a : u'/' + a;
    return QUrl(base.scheme() + QStringLiteral("://") + base.authority() + path);
}
