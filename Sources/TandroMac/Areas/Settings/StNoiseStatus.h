#pragma once
// The noise engine's one-line status, collected from launch on so the Audio page's advanced
// sheet can show it: the latest line of the engine, trimmed. Main thread.

#include <QObject>
#include <QQmlEngine>

class StNoiseStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit StNoiseStatus(QObject *parent);
    static StNoiseStatus &shared();
    static StNoiseStatus *create(QQmlEngine *, QJSEngine *);

    QString text() const { return m_text; }
    // The engine's latest line.
    void take(const QString &text);

signals:
    void textChanged();

private:
    QString m_text;
};
