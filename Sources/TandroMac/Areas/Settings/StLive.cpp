/*
 * Keeps one process-wide table of stop actions by token: add hands out the token, remove drops an
 * action without running it, and stopAll runs those left.
 */
#include "StLive.h"

#include <QHash>

namespace {

QHash<QUuid, std::function<void()>> &stoppers()
{
    static QHash<QUuid, std::function<void()>> table;
    return table;
}

} // namespace

QUuid StLive::add(std::function<void()> stop)
{
    const QUuid token = QUuid::createUuid();
    stoppers().insert(token, std::move(stop));
    return token;
}

void StLive::remove(const QUuid &token)
{
    stoppers().remove(token);
}

void StLive::stopAll()
{
    // An action added while these run goes into the emptied table and waits for the next stopAll.
    const QHash<QUuid, std::function<void()>> taken = std::exchange(stoppers(), {});
    for (const auto &stop : taken) {
        if (stop)
            stop();
    }
}

int StLive::count()
{
    return int(stoppers().size());
}
