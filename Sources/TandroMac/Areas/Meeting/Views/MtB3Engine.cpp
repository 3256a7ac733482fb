/*
 * Counts milliseconds from one shared clock, started on the first call.
 */
#include "MtB3Engine.h"

#include "TdxClock.h"

quint64 MtB3Engine::nowMs()
{
    static const QElapsedTimer clock = TdxClock::started();
    return quint64(clock.elapsed());
}
