#include "PgRecPlayerEmbed.h"

#include "PgRecHub.h"
#include "PgRecPlayer.h"
#include "PgRecPlayerState.h"

#include <QQuickWindow>

PgRecPlayerEmbed::PgRecPlayerEmbed(QQuickItem *parent)
    : QQuickItem(parent)
{
    connect(&PgRecPlayer::shared(), &PgRecPlayer::windowsChanged, this, &PgRecPlayerEmbed::follow);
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
    const QString id = m_id;
    QQuickWindow *own = id.isEmpty() ? nullptr : PgRecPlayer::shared().window(id);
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
    for (const PgRecRow &r : PgRecHub::shared().rows()) {
        if (r.id == id)
            row = &r;
    }
    if (row) {
        m_st = PgRecPlayer::shared().makeState(*row, true, this);
        m_st->setAutoTick(true);
        m_st->start();
    }
    emit stChanged();
}
