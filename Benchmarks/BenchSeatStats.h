#pragma once
// What a seat's meeting statistics say, for the benchmarks that run seats.

#include "Seat.h"

#include <QJsonObject>

// The video packets the seat's app expected so far, over every track it receives.
inline double videoPacketsIn(Seat &seat)
{
    return seat.stats()
        .value(QStringLiteral("videoRecv"))
        .toObject()
        .value(QStringLiteral("packetsExpected"))
        .toDouble();
}
