/*
 * Observers sit in one mutex-guarded list in the order they registered. post() copies the matching
 * entries under the lock and calls the copies after releasing it, so remove() affects later posts
 * but not one whose copies are already taken.
 */
#include "TdxNotify.h"

#include <QMutex>

#include <vector>

namespace {

struct Observer
{
    int token = 0;
    QString name;
    // Tells an observer without a context from one whose context is gone, as the pointer is null
    // in both cases.
    bool hasContext = false;
    QPointer<QObject> context;
    TdxNotify::Handler handler;
};

struct Registry
{
    QMutex mutex;
    int nextToken = 1;
    std::vector<Observer> observers;
};

Registry &registry()
{
    static Registry r;
    return r;
}

int add(Observer o)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    o.token = r.nextToken++;
    r.observers.push_back(std::move(o));
    return r.observers.back().token;
}

} // namespace

int TdxNotify::observe(const QString &name, Handler handler)
{
    return add({0, name, false, nullptr, std::move(handler)});
}

int TdxNotify::observe(const QString &name, QObject *context, Handler handler)
{
    return add({0, name, true, context, std::move(handler)});
}

void TdxNotify::remove(int token)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    std::erase_if(r.observers, [token](const Observer &o) { return o.token == token; });
}

void TdxNotify::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    // Handlers run outside the lock so that they may observe or post themselves.
    std::vector<Observer> targets;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        // Destroyed contexts do not unregister themselves; each post, whatever its name, clears
        // out their entries.
        std::erase_if(r.observers, [](const Observer &o) { return o.hasContext && !o.context; });
        for (const Observer &o : r.observers) {
            if (o.name == name)
                targets.push_back(o);
        }
    }
    const TdxNotification note{name, object, userInfo};
    for (const Observer &o : targets) {
        // An earlier handler of this same post may have destroyed the context after the copy was
        // taken.
        if (o.hasContext && !o.context)
            continue;
        o.handler(note);
    }
}
