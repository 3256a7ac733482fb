#include "MtDualShare.h"

#include "MeetingSettings.h"
#include "MeetingTiles.h"
#include "MtVideoSource.h"

#include "SettingsStore.h"
#include "TdxLog.h"

MtDualShare::MtDualShare(MeetingTiles &tiles, Host &host, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_tiles(&tiles)
    , m_host(host)
    , m_settings(settings)
    , m_source(new MtVideoSource(this))
{
    connect(&tiles, &MeetingTiles::tilesChanged, this, &MtDualShare::sync);
    connect(&tiles, &MeetingTiles::shareChanged, this, &MtDualShare::sync);
}

void MtDualShare::phaseChanged()
{
    if (!m_host.inRoom())
        close();
}

QString MtDualShare::titleFor(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Shared content");
    QString n = name;
    if (n.size() > 9 && n.endsWith(QLatin1String(" (screen)")))
        n.chop(9);
    return n + QStringLiteral("\u2019s screen");
}

void MtDualShare::setKey(const QString &key)
{
    MeetingTiles *tiles = m_tiles.data();
    if (!tiles || tiles->y().dualKey == key)
        return;
    MtB4 y = tiles->y();
    y.dualKey = key;
    if (!key.isEmpty())
        y.annotating = false;
    tiles->setY(y);
}

void MtDualShare::sync()
{
    if (!m_tiles || !m_host.inRoom() || m_host.isSample())
        return;
    MeetingTiles *tiles = m_tiles.data();
    const QString key = tiles->currentShareKey();
    const QList<MtTileModel> &list = tiles->tileList();
    const MtTileModel *tile = nullptr;
    for (const MtTileModel &t : list)
        if (!key.isEmpty() && t.id == key)
            tile = &t;
    const bool autoMode = MeetingSettings::read(m_settings).windowView == 1;
    const bool wanted = tile && ((autoMode && key != m_declined) || key == m_popKey);
    if (!wanted) {
        close();
        if (!tile && std::none_of(list.begin(), list.end(), [](const MtTileModel &t) { return t.isScreen; })) {
            m_popKey.clear();
            m_declined.clear();
        }
        return;
    }
    const bool opening = !m_open;
    if (opening)
        TdxLog::line(QStringLiteral("meetings: shared content opened in its own window"));
    if (m_source->track() != tile->track)
        m_source->setTrack(tile->track);
    const QString title = titleFor(tile->name);
    const bool differs = opening || title != m_title || key != m_key;
    m_open = true;
    m_title = title;
    m_key = key;
    setKey(key);
    if (differs)
        emit changed();
}

void MtDualShare::popOut()
{
    if (!m_tiles || !m_host.inRoom())
        return;
    const QString key = m_tiles->currentShareKey();
    if (key.isEmpty())
        return;
    m_popKey = key;
    m_declined.clear();
    sync();
}

void MtDualShare::userClosed()
{
    if (!m_open)
        return;
    m_source->setTrack(nullptr);
    m_declined = m_key;
    m_popKey.clear();
    m_open = false;
    m_key.clear();
    setKey(QString());
    TdxLog::line(QStringLiteral("meetings: shared content window closed - the share is back in the meeting window"));
    emit changed();
}

void MtDualShare::close()
{
    if (m_open) {
        m_open = false;
        m_source->setTrack(nullptr);
        m_key.clear();
        emit changed();
    }
    setKey(QString());
}
