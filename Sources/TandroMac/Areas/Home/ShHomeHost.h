#pragma once
// What the home model reaches in the areas above it: the signed-in services that start and stop
// with the session, the Meetings page's model, the visit history and the search index's hits.
// The app's wiring implements it; tests give their own.

#include "ShHomeModel.h"

#include <QList>
#include <QString>

class ShHomeHost
{
public:
    virtual ~ShHomeHost() = default;

    // The signed-in services; their clean-ups at sign-out.
    virtual void startServices() = 0;
    virtual void stopServices() = 0;
    // The Meetings page's model, at every sign-in and sign-out.
    virtual void resetMeetingsPage() = 0;
    // A page was shown; the visit history starts over.
    virtual void pageVisited(int page) = 0;
    virtual void clearHistory() = 0;
    // The search index's hits for a query, after the model's own.
    virtual void appendIndexHits(const QString &query, QList<ShHomeModel::SearchHit> &hits) = 0;
    // Why a meeting cannot start by sharing the screen; empty when it can. Without an answer
    // of the app's, nothing would share, so it cannot.
    virtual QString shareBlocked() const { return ShHomeModel::kShareNotBuilt; }
    // Whether the Meetings page holds loaded meetings; without that page, none.
    virtual bool meetingsListed() const { return false; }
};
