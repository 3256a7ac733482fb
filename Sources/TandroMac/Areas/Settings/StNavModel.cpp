/*
 * Holds the settings page shown, the search text and the anchor to scroll to, and tells views when
 * they change. The listed pages are not stored: listed() works them out at each read from the
 * search, the signed-in user and StShot, so a new search text or user sends listedChanged.
 */
#include "StNavModel.h"

#include "AppState.h"
#include "StPages.h"

// A negative StShot::page() starts the model on page 0.
StNavModel::StNavModel(AppState &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_page(qMax(0, StShot::page()))
{
    // The account page comes and goes with the signed-in user.
    connect(&m_app, &AppState::userChanged, this, &StNavModel::listedChanged);
}

StNavModel &StNavModel::shared()
{
    static StNavModel *model = new StNavModel(AppState::shared(), nullptr);
    return *model;
}

StNavModel *StNavModel::create(QQmlEngine *, QJSEngine *)
{
    StNavModel *m = &shared();
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void StNavModel::setSearch(const QString &text)
{
    if (m_search == text)
        return;
    m_search = text;
    emit searchChanged();
    emit listedChanged();
}

void StNavModel::setWindowOpen(bool open)
{
    if (m_windowOpen == open)
        return;
    m_windowOpen = open;
    emit windowOpenChanged();
}

QList<int> StNavModel::listed() const
{
    return StPages::listed(m_search, m_app.user().has_value(), !StShot::id().isEmpty());
}

bool StNavModel::noResults() const
{
    // A blank search never counts as having no results.
    return !m_search.trimmed().isEmpty() && listed().isEmpty();
}

void StNavModel::show(int page, const QString &anchor)
{
    if (page >= 0 && page < StPages::Count && page != m_page) {
        m_page = page;
        emit pageChanged();
    }
    if (m_anchor != anchor) {
        m_anchor = anchor;
        emit anchorChanged();
    }
    // Rises even when page and anchor stay the same, so asking for the same place twice is still
    // noticed.
    ++m_anchorTick;
    emit anchorTickChanged();
}

void StNavModel::submitSearch()
{
    const QList<int> pages = listed();
    // The default anchor is empty, so this also drops an anchor left from an earlier show.
    if (!pages.isEmpty())
        show(pages.constFirst());
}

QString StNavModel::pageName(int page) const
{
    return page >= 0 && page < StPages::Count ? StPages::all().at(page).name : QString();
}

QString StNavModel::pageSymbol(int page) const
{
    return page >= 0 && page < StPages::Count ? StPages::all().at(page).symbol : QString();
}

void StNavModel::clearAnchor()
{
    if (m_anchor.isEmpty())
        return;
    m_anchor.clear();
    emit anchorChanged();
}
