/*
 * Holds a room in Connecting for as long as a test needs: connect suspends on the finished signal
 * of m_stop until disconnect sets it off, then ends Disconnected with a Cancelled error.
 */
#pragma once
// A loopback room whose connect never finishes until it is disconnected.

#include "MtOnce.h"

#include "loopback/LoopbackRoom.h"

#include <QCoroSignal>

class HangingRoom : public tandro::room::LoopbackRoom
{
public:
    using LoopbackRoom::LoopbackRoom;
    QCoro::Task<tandro::room::RoomResult<void>> connect(QString, QString, tandro::room::RoomOptions) override
    {
        setState(tandro::room::ConnectionState::Connecting);
        co_await qCoro(&m_stop, &MtOnce::finished);
        setState(tandro::room::ConnectionState::Disconnected);
        co_return tandro::room::roomError(tandro::room::RoomErrorKind::Cancelled, QStringLiteral("closed"));
    }
    QCoro::Task<void> disconnect() override
    {
        // Only wakes connect, which sets the final state itself.
        m_stop.finish(true);
        co_return;
    }

private:
    MtOnce m_stop;
};
