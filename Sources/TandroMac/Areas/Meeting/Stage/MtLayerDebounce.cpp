/*
 * A changed wish restarts the clock; the first layer, or the committed one again, is taken at once
 * and clears any wait.
 */
#include "MtLayerDebounce.h"

std::optional<qint64> MtLayerDebounce::offer(int want, qint64 now)
{
    if (committedLayer >= 0 && committedLayer != want) {
        if (want != pending)
            since = now;
        // From 2 to 1 wanted at 1000, the change is committed at 2200.
        const qint64 wait = want == 0 ? 2000 : (committedLayer > want && committedLayer != 0) ? 1200 : 200;
        const qint64 left = since + wait - now;
        if (left >= 1) {
            pending = want;
            return left;
        }
    }
    committedLayer = want;
    pending = -1;
    return std::nullopt;
}
