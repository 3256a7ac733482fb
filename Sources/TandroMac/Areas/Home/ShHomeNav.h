#pragma once
// The signed-in window's pages: the page shown and those opened so far, the back and forward
// history, the most recent visits first, and the rail with its More menu as the settings keep
// them. The home model owns it and shows it to QML; main thread only.

#include "ShRailPage.h"

#include <QList>
#include <QObject>
#include <QString>

class SettingsStore;

class ShHomeNav : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHome = 0;

    // What the navigation asks its owner.
    class Hooks
    {
    public:
        // The signed-in user may open the page (it is in the table, and their role allows it).
        virtual bool pageAllowed(int id) const = 0;
        // A page was shown; the visit history was emptied; home was shown.
        virtual void pageVisited(int id) = 0;
        virtual void visitsCleared() = 0;
        virtual void homeShown() = 0;

    protected:
        ~Hooks() = default;
    };

    // pages: every page, in the default rail order; it and `hooks` must outlive the navigation.
    ShHomeNav(const QList<ShRailPage> &pages, Hooks &hooks, SettingsStore &settings, QObject *parent);

    // The table's row for the id, none for an id it lacks.
    const ShRailPage *row(int id) const;

    int page() const { return m_page; }
    const QList<int> &openedPages() const { return m_openedPages; }
    const QList<int> &navHist() const { return m_navHist; }
    int navPos() const { return m_navPos; }
    bool canGoForward() const { return m_navPos + 1 < m_navHist.size(); }
    const QList<int> &visits() const { return m_visits; }
    // An empty list also empties the visit history.
    void setVisits(const QList<int> &visits);

    void navTo(int id);
    void navBack();
    void navForward();
    // Home only, nothing to go back or forward to, no visits.
    void reset();

    const QList<int> &railFull() const { return m_railFull; }
    const QList<int> &railMore() const { return m_railMore; }
    // The allowed pages of the rail and of the More menu, in their orders.
    QList<ShRailPage> railPages() const;
    QList<ShRailPage> morePages() const;
    bool pageKnown(int id) const;
    void loadRailOrder();
    // Another writer changed the stored order: it is reloaded, and a page it drops gives way
    // to home.
    void followSettings();
    void railMove(int id, int slot);
    void railMoveToMore(int id);

    // Screenshot mode: the page opened straight from home; home with every page on the rail.
    void shotPage(int id);
    void shotReset();

signals:
    void pageChanged();
    void navChanged();
    void visitsChanged();
    void railChanged();

private:
    void setRail(const QList<int> &full, const QList<int> &more);
    void saveRailOrder();
    void showPage(int id);
    void noteVisit(int id);
    QList<ShRailPage> allowedRows(const QList<int> &ids) const;

    const QList<ShRailPage> &m_pages;
    Hooks &m_hooks;
    SettingsStore &m_settings;

    int m_page = kHome;
    QList<int> m_openedPages{kHome};
    QList<int> m_navHist{kHome};
    int m_navPos = 0;
    QList<int> m_visits;
    QList<int> m_railFull;
    QList<int> m_railMore;
    // The stored order as last read or written, to tell another writer's change.
    QString m_railSavedOrder;
    QString m_railSavedMore;
};
