#pragma once
// The settings window's navigation state: the page shown, the search text, the place to scroll
// to and whether the window is open. One per process; it outlives the window. Main thread only.

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class AppState;

class StNavModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QString anchor READ anchor NOTIFY anchorChanged)
    Q_PROPERTY(int anchorTick READ anchorTick NOTIFY anchorTickChanged)
    Q_PROPERTY(bool windowOpen READ windowOpen NOTIFY windowOpenChanged)
    // The pages the search lists, in table order.
    Q_PROPERTY(QList<int> listed READ listed NOTIFY listedChanged)
    Q_PROPERTY(bool noResults READ noResults NOTIFY listedChanged)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    StNavModel(AppState &app, QObject *parent);
    static StNavModel &shared();
    static StNavModel *create(QQmlEngine *, QJSEngine *);

    int page() const { return m_page; }
    QString search() const { return m_search; }
    void setSearch(const QString &text);
    QString anchor() const { return m_anchor; }
    int anchorTick() const { return m_anchorTick; }
    bool windowOpen() const { return m_windowOpen; }
    void setWindowOpen(bool open);

    QList<int> listed() const;
    bool noResults() const;

    // A page outside the table keeps the page; the anchor and the tick change either way.
    Q_INVOKABLE void show(int page, const QString &anchor = {});
    // A page that has acted on its anchor clears it, so a redraw does not act again.
    void clearAnchor();
    // Return in the search field: the first listed page, when there is one.
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE QString pageName(int page) const;
    Q_INVOKABLE QString pageSymbol(int page) const;

signals:
    void pageChanged();
    void searchChanged();
    void anchorChanged();
    void anchorTickChanged();
    void windowOpenChanged();
    void listedChanged();

private:
    AppState &m_app;
    int m_page = 0;
    QString m_search;
    QString m_anchor;
    int m_anchorTick = 0;
    bool m_windowOpen = false;
};
