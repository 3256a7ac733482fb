#include "MtB3Engine.h"

#include <QElapsedTimer>

quint64 MtB3Engine::nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint64(clock.elapsed());
}
