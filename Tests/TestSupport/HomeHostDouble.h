#pragma once
// A host of the home model for tests of the areas below the app: it counts the signed-in
// services' starts and stops and the Meetings page's resets, passes the visit history and the
// search index's hits to whatever the test gives, and lets a screen share start, as the app
// does. A test hands it to the home model itself.

#include "ShHomeHost.h"
#include "ShHomeModel.h"

#include <QList>
#include <QString>

#include <functional>

struct HomeHostDouble : ShHomeHost
{
    int started = 0;
    int stopped = 0;
    int meetingsResets = 0;
    std::function<void(int page)> visited;
    std::function<void()> historyCleared;
    std::function<void(const QString &query, QList<ShHomeModel::SearchHit> &hits)> indexHits;
    QString shareWhyNot;
    bool listed = false;

    void startServices() override { ++started; }
    void stopServices() override { ++stopped; }
    void resetMeetingsPage() override { ++meetingsResets; }
    void pageVisited(int page) override
    {
        if (visited)
            visited(page);
    }
    void clearHistory() override
    {
        if (historyCleared)
            historyCleared();
    }
    void appendIndexHits(const QString &query, QList<ShHomeModel::SearchHit> &hits) override
    {
        if (indexHits)
            indexHits(query, hits);
    }
    QString shareBlocked() const override { return shareWhyNot; }
    bool meetingsListed() const override { return listed; }
};
