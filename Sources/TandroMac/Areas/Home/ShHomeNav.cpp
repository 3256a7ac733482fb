/*
 * Tracks the home page on show, the trail for going back and forward, the visit list and the split
 * of pages between rail and More. Ordinary navigation ends in showPage, which puts home in place
 * of a page it can't show, notes it as opened and hands it to noteVisit. The screenshot methods
 * set that state directly instead. Rail edits go through setRail and then to the store, and the
 * order strings read back afterwards let followSettings tell these writes from another writer's.
 */
#include "ShHomeNav.h"

#include "HomeSettings.h"
#include "SettingsStore.h"
#include "ShRailOrder.h"

#include <algorithm>

namespace {

QList<int> toInts(const QList<qint64> &ids)
{
    QList<int> out;
    for (const qint64 id : ids)
        out.append(int(id));
    return out;
}

QList<qint64> toIds(const QList<int> &ids)
{
    return QList<qint64>(ids.begin(), ids.end());
}

} // namespace

ShHomeNav::ShHomeNav(const QList<ShRailPage> &pages, Hooks &hooks, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_pages(pages)
    , m_hooks(hooks)
    , m_settings(settings)
{
}

const ShRailPage *ShHomeNav::row(int id) const
{
    // The result points into the page table itself, so it holds only while that table stays
    // unchanged.
    const auto it = std::find_if(m_pages.begin(), m_pages.end(), [id](const ShRailPage &p) { return p.id == id; });
    return it == m_pages.end() ? nullptr : &*it;
}

bool ShHomeNav::pageKnown(int id) const
{
    return m_hooks.pageAllowed(id) && (m_railFull.contains(id) || m_railMore.contains(id));
}

QList<ShRailPage> ShHomeNav::allowedRows(const QList<int> &ids) const
{
    QList<ShRailPage> out;
    for (const int id : ids) {
        // Asking first also guards the dereference: an id missing from the table is not allowed,
        // and row() would give null for it.
        if (m_hooks.pageAllowed(id))
            out.append(*row(id));
    }
    return out;
}

QList<ShRailPage> ShHomeNav::railPages() const
{
    return allowedRows(m_railFull);
}

QList<ShRailPage> ShHomeNav::morePages() const
{
    return allowedRows(m_railMore);
}

void ShHomeNav::setRail(const QList<int> &full, const QList<int> &more)
{
    if (m_railFull == full && m_railMore == more)
        return;
    m_railFull = full;
    m_railMore = more;
    emit railChanged();
}

void ShHomeNav::loadRailOrder()
{
    const SettingsStore &settings = m_settings;
    const HomeSettings prefs = HomeSettings::read(settings);
    m_railSavedOrder = prefs.navOrder;
    m_railSavedMore = prefs.navMore;
    QList<qint64> present;
    for (const ShRailPage &p : m_pages)
        present.append(p.id);
    const ShRailOrder::Layout layout = ShRailOrder::apply(present, m_railSavedOrder, m_railSavedMore);
    setRail(toInts(layout.rail), toInts(layout.more));
}

void ShHomeNav::followSettings()
{
    const SettingsStore &settings = m_settings;
    const HomeSettings prefs = HomeSettings::read(settings);
    // The saved strings match after this object's own save, so only an order stored by someone
    // else gets past here.
    if (prefs.navOrder == m_railSavedOrder && prefs.navMore == m_railSavedMore)
        return;
    loadRailOrder();
    // Tested after the reload, because pageKnown looks in the rail and More lists just replaced.
    if (!pageKnown(m_page))
        navTo(kHome);
}

void ShHomeNav::saveRailOrder()
{
    ShRailOrder::save(toIds(m_railFull), toIds(m_railMore), m_settings);
    const SettingsStore &settings = m_settings;
    // Read back instead of rebuilt here, so the remembered strings are exactly what followSettings
    // will compare.
    const HomeSettings prefs = HomeSettings::read(settings);
    m_railSavedOrder = prefs.navOrder;
    m_railSavedMore = prefs.navMore;
}

void ShHomeNav::railMove(int id, int slot)
{
    // The slot counts only the allowed rail pages without the moved one, while the stored lists
    // also hold pages this user can't open. With full {0, 4, 2, 3} and 4 not allowed, moving 3 to
    // slot 1 gives others {0, 2}; 3 goes before 2, and full becomes {0, 4, 3, 2}. A slot outside
    // others puts the page right after the last allowed one.
    QList<int> others;
    for (const ShRailPage &p : railPages()) {
        if (p.id != id)
            others.append(p.id);
    }
    QList<int> full = m_railFull;
    QList<int> more = m_railMore;
    full.removeAll(id);
    more.removeAll(id);
    if (slot >= 0 && slot < others.size() && full.contains(others[slot]))
        full.insert(full.indexOf(others[slot]), id);
    else if (!others.isEmpty() && full.contains(others.constLast()))
        full.insert(full.indexOf(others.constLast()) + 1, id);
    else
        full.append(id);
    setRail(full, more);
    saveRailOrder();
}

void ShHomeNav::railMoveToMore(int id)
{
    // Home stays on the rail, as the page every fallback leads to.
    if (id == kHome)
        return;
    QList<int> full = m_railFull;
    QList<int> more = m_railMore;
    full.removeAll(id);
    if (!more.contains(id))
        more.append(id);
    setRail(full, more);
    saveRailOrder();
}

void ShHomeNav::reset()
{
    setVisits({});
    // Worked out before the fields are overwritten, so listeners hear only of a real change.
    const bool pageMoved = m_page != kHome || m_openedPages != QList<int>{kHome};
    m_page = kHome;
    m_openedPages = {kHome};
    if (pageMoved)
        emit pageChanged();
    if (m_navHist != QList<int>{kHome} || m_navPos != 0) {
        m_navHist = {kHome};
        m_navPos = 0;
        emit navChanged();
    }
}

void ShHomeNav::setVisits(const QList<int> &visits)
{
    // Comes before the equality test, so the owner is told to clear even when the list here is
    // already empty.
    if (visits.isEmpty())
        m_hooks.visitsCleared();
    if (m_visits == visits)
        return;
    m_visits = visits;
    emit visitsChanged();
}

void ShHomeNav::navTo(int id)
{
    // Going to the current entry shows it again and counts as a visit, but adds no step to the
    // history.
    if (m_navPos >= 0 && m_navPos < m_navHist.size() && m_navHist[m_navPos] == id) {
        showPage(id);
        return;
    }
    // A new page drops the entries ahead: from {0, 3, 5} at position 1, going to 7 leaves {0, 3,
    // 7} at position 2.
    m_navHist = m_navHist.mid(0, m_navPos + 1);
    m_navHist.append(id);
    m_navPos = int(m_navHist.size()) - 1;
    emit navChanged();
    showPage(id);
}

void ShHomeNav::navBack()
{
    if (m_navPos <= 0)
        return;
    --m_navPos;
    emit navChanged();
    showPage(m_navHist[m_navPos]);
}

void ShHomeNav::navForward()
{
    if (!canGoForward())
        return;
    ++m_navPos;
    emit navChanged();
    showPage(m_navHist[m_navPos]);
}

void ShHomeNav::showPage(int id)
{
    // The history keeps the id that was asked for, so stepping back to it later tests it again.
    const int target = pageKnown(id) ? id : kHome;
    if (!m_openedPages.contains(target))
        m_openedPages.append(target);
    m_page = target;
    emit pageChanged();
    noteVisit(target);
    if (target == kHome)
        m_hooks.homeShown();
}

void ShHomeNav::noteVisit(int id)
{
    QList<int> visits = m_visits;
    // Removing before prepending keeps each id once: {0, 3, 5} with a visit to 5 becomes {5, 0,
    // 3}.
    visits.removeAll(id);
    visits.prepend(id);
    setVisits(visits);
    m_hooks.pageVisited(id);
}

void ShHomeNav::shotPage(int id)
{
    // Bypasses showPage, so the page is not checked, no visit is noted and no hook runs.
    m_page = id;
    m_openedPages = id != kHome ? QList<int>{kHome, id} : QList<int>{kHome};
    m_navHist = m_openedPages;
    m_navPos = int(m_navHist.size()) - 1;
    emit pageChanged();
    emit navChanged();
}

void ShHomeNav::shotReset()
{
    setVisits({});
    m_navHist = {kHome};
    m_navPos = 0;
    m_page = kHome;
    m_openedPages = {kHome};
    emit navChanged();
    emit pageChanged();
    QList<int> defaults;
    for (const ShRailPage &p : m_pages)
        defaults.append(p.id);
    setRail(defaults, {});
}
