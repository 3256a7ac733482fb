#pragma once
// The recording player inside the Recordings page: holds one player state for the page's open
// recording while it is on screen, and releases it (saving the position) when it goes.

#include "PgRecPlayerState.h"

#include <QPointer>
#include <QQuickItem>

class PgRecPlayerEmbed : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString recordingId READ recordingId WRITE setRecordingId NOTIFY stChanged)
    Q_PROPERTY(PgRecPlayerState *st READ st NOTIFY stChanged)

public:
    explicit PgRecPlayerEmbed(QQuickItem *parent = nullptr);
    ~PgRecPlayerEmbed() override;

    QString recordingId() const { return m_id; }
    void setRecordingId(const QString &id);
    PgRecPlayerState *st() const { return m_st; }

signals:
    void stChanged();

private:
    void drop();

    QString m_id;
    QPointer<PgRecPlayerState> m_st;
};
