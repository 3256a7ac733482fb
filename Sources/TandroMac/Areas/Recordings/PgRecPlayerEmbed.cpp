/*
 * Keeps at most one player state for the page's recording and steps aside while that recording has
 * a window of its own. A change of player or id drops the old state and runs follow(), which also
 * runs on each windowsChanged, so closing the window brings an embedded player back. stChanged
 * covers the state, the id and the window flag together.
 */
#include "PgRecPlayerEmbed.h"

#include "PgRecHub.h"
#include "PgRecPlayer.h"
#include "PgRecPlayerState.h"

#include <QQuickWindow>

PgRecPlayerEmbed::PgRecPlayerEmbed(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void PgRecPlayerEmbed::setPlayer(PgRecPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    drop();
    m_player = player;
    m_inWindow = false;
    if (m_player)
        connect(m_player, &PgRecPlayer::windowsChanged, this, &PgRecPlayerEmbed::follow);
    emit playerChanged();
    follow();
}

PgRecPlayerEmbed::~PgRecPlayerEmbed()
{
    drop();
}

void PgRecPlayerEmbed::drop()
{
    if (!m_st)
        return;
    m_st->release();
    // deleteLater() leaves the object alive until the event loop runs, so release() comes first to
    // stop playback and save the position now.
    m_st->deleteLater();
    m_st = nullptr;
}

void PgRecPlayerEmbed::setRecordingId(const QString &id)
{
    if (id == m_id)
        return;
    drop();
    m_id = id;
    m_inWindow = false;
    follow();
}

void PgRecPlayerEmbed::follow()
{
    if (!m_player) {
        emit stChanged();
        return;
    }
    const QString id = m_id;
    QQuickWindow *own = id.isEmpty() ? nullptr : m_player->window(id);
    if (own) {
        if (m_inWindow)
            return;
        drop();
        m_inWindow = true;
        own->raise();
        own->requestActivate();
        emit stChanged();
        return;
    }
    if (m_st && !m_inWindow)
        return; // another recording's window: this player goes on
    m_inWindow = false;
    const PgRecRow *row = nullptr;
    for (const PgRecRow &r : m_player->hub().rows()) {
        if (r.id == id)
            row = &r;
    }
    if (row) {
        m_st = m_player->makeState(*row, true, this);
        m_st->setAutoTick(true);
        m_st->start();
    }
    emit stChanged();
}
