#pragma once
// Carries the menu's "Search" request to the title bar: each bump moves the keyboard focus
// to the search field, also when it already has it.

#include <QObject>
#include <QQmlEngine>

class ShShellFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int searchTick READ searchTick NOTIFY searchTickChanged)

public:
    // No default argument: QML must take the shared instance through create().
    explicit ShShellFocus(QObject *parent);
    static ShShellFocus &shared();
    static ShShellFocus *create(QQmlEngine *, QJSEngine *);

    int searchTick() const { return m_searchTick; }
    void bumpSearch();

signals:
    void searchTickChanged();

private:
    int m_searchTick = 0;
};
