#pragma once
// The noise engine's one-line status, collected from launch on so the Audio page's advanced
// sheet can show it: the latest "TdxAudio.engineStatus" text, trimmed. Main thread.

#include <QObject>
#include <QQmlEngine>

struct TdxNotification;

class StNoiseStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    static inline const QString note = QStringLiteral("TdxAudio.engineStatus");

    explicit StNoiseStatus(QObject *parent);
    static StNoiseStatus &shared();
    static StNoiseStatus *create(QQmlEngine *, QJSEngine *);

    // Idempotent; the observer stays for the whole run.
    Q_INVOKABLE void start();
    QString text() const { return m_text; }
    // The object when it is a string, else the first string under "text", "status", "engine".
    static QString textOf(const TdxNotification &n);

signals:
    void textChanged();

private:
    QString m_text;
    bool m_started = false;
};
