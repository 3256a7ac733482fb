#pragma once
// The Activity Center's unread count, with the bell's badge text and accessibility label.
// Set only by the signed-in wiring. Main thread only.

#include "TdxRoles.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class ShActivityBadge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString text READ text NOTIFY countChanged)
    Q_PROPERTY(QString label READ label NOTIFY countChanged)
    Q_PROPERTY(QColor fill READ fill CONSTANT)

public:
    // No default argument: QML must take the shared instance through create().
    explicit ShActivityBadge(QObject *parent);
    static ShActivityBadge &shared();
    static ShActivityBadge *create(QQmlEngine *, QJSEngine *);

    int count() const { return m_count; }
    // An unchanged count publishes nothing.
    void setCount(int count);

    QString text() const { return textFor(m_count); }
    QString label() const { return labelFor(m_count); }
    // "" below 1, the count up to 9, then "9+".
    static QString textFor(int count);
    static QString labelFor(int count);
    // The bubble's red.
    static QColor fill() { return TdxRoles::activityBadgeFill(); }

signals:
    void countChanged();

private:
    int m_count = 0;
};
