#pragma once
// The user's own presence for views outside the home model (contacts, account settings):
// 0 available, 1 away, 2 do not disturb. Main thread only.

#include <QObject>
#include <QQmlEngine>

class ShPresenceFeed : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int value READ value NOTIFY valueChanged)

public:
    // No default argument: QML must take the shared instance through create().
    explicit ShPresenceFeed(QObject *parent);
    static ShPresenceFeed &shared();
    static ShPresenceFeed *create(QQmlEngine *, QJSEngine *);

    int value() const { return m_value; }
    // A value outside 0...2 is taken as 0; an unchanged value publishes nothing.
    void set(int presence);

signals:
    void valueChanged();

private:
    int m_value = 0;
};
