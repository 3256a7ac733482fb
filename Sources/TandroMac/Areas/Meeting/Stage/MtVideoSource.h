#pragma once
// A video track as QML sees it: the tile model, the pre-join preview and the mini window hand
// one of these to the views, which attach their renderer to the track it holds.

#include "VideoTrack.h"

#include <QObject>

#include <memory>

class MtVideoSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool live READ live NOTIFY trackChanged)

public:
    explicit MtVideoSource(QObject *parent = nullptr);
    explicit MtVideoSource(std::shared_ptr<tandro::room::VideoTrack> track, QObject *parent = nullptr);

    std::shared_ptr<tandro::room::VideoTrack> track() const { return m_track; }
    void setTrack(std::shared_ptr<tandro::room::VideoTrack> track);
    bool live() const { return m_track != nullptr; }

signals:
    // Views detach from the old track and attach to the new one.
    void trackChanged();

private:
    std::shared_ptr<tandro::room::VideoTrack> m_track;
};
