#include "MtVideoSource.h"

MtVideoSource::MtVideoSource(QObject *parent) : QObject(parent) {}

MtVideoSource::MtVideoSource(std::shared_ptr<tandro::room::VideoTrack> track, QObject *parent)
    : QObject(parent), m_track(std::move(track))
{
}

void MtVideoSource::setTrack(std::shared_ptr<tandro::room::VideoTrack> track)
{
    if (track == m_track)
        return;
    m_track = std::move(track);
    emit trackChanged();
}
