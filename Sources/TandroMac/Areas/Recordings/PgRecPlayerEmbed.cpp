#include "PgRecPlayerEmbed.h"

#include "PgRecHub.h"
#include "PgRecPlayer.h"
#include "PgRecPlayerState.h"

PgRecPlayerEmbed::PgRecPlayerEmbed(QQuickItem *parent)
    : QQuickItem(parent)
{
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
