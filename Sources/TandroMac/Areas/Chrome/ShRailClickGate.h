#pragma once
// Held for a moment after a drag on the rail or in its More menu ends, so the release does not
// also click the dragged page. Process-wide; main thread only.

#include <QObject>
#include <QQmlEngine>

class ShRailClickGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)

public:
    static constexpr double kHoldSeconds = 0.25;

    // No default argument: QML must take the shared instance through create().
    explicit ShRailClickGate(QObject *parent);
    static ShRailClickGate &shared();
    static ShRailClickGate *create(QQmlEngine *, QJSEngine *);

    bool held() const { return m_held; }
    // Held now, released 0.25 s later (the first release to run clears it).
    Q_INVOKABLE void hold();
    void release();

signals:
    void heldChanged();

private:
    bool m_held = false;
};
