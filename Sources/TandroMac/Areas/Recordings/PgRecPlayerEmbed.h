#pragma once
// The recording player inside the Recordings page: holds one player state for the page's open
// recording while it is on screen, and releases it (saving the position) when it goes.

#include "PgRecPlayer.h"
#include "PgRecPlayerState.h"

#include <QPointer>
#include <QQuickItem>

class PgRecPlayerEmbed : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The player registry whose windows and states this follows; the page sets the shared one.
    Q_PROPERTY(PgRecPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString recordingId READ recordingId WRITE setRecordingId NOTIFY stChanged)
    Q_PROPERTY(PgRecPlayerState *st READ st NOTIFY stChanged)
    // The recording plays in its own window: the page says so instead of playing it twice.
    Q_PROPERTY(bool inWindow READ inWindow NOTIFY stChanged)

public:
    explicit PgRecPlayerEmbed(QQuickItem *parent = nullptr);
    ~PgRecPlayerEmbed() override;

    PgRecPlayer *player() const { return m_player; }
    void setPlayer(PgRecPlayer *player);
    QString recordingId() const { return m_id; }
    void setRecordingId(const QString &id);
    PgRecPlayerState *st() const { return m_st; }
    bool inWindow() const { return m_inWindow; }

signals:
    void stChanged();
    void playerChanged();

private:
    void drop();
    void follow();

    QPointer<PgRecPlayer> m_player;
    QString m_id;
    bool m_inWindow = false;
    QPointer<PgRecPlayerState> m_st;
};
