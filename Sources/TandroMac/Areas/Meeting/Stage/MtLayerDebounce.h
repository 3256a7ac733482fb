#pragma once
// Keeps one remote tile from flipping layers: steps up wait 0.2 s, steps down 1.2 s, a pause 2 s.

#include <QtGlobal>

#include <optional>

struct MtLayerDebounce
{
    int committedLayer = -1; // none yet
    int pending = -1;        // a wanted layer waiting for its delay
    qint64 since = 0;        // monotonic ms when pending was first wanted

    // Offers the layer wanted at now; commits it or returns how many ms it still has to wait.
    std::optional<qint64> offer(int want, qint64 now);

    bool operator==(const MtLayerDebounce &) const = default;
};
