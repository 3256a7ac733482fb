#pragma once
// The test probe: with TANDRO_PROBE naming a local socket path, the app answers questions about
// its views there, one JSON object a line each way. It only reports (where a named item is, whether
// a click could reach it, a property's value); it never acts, so a test drives the app with real
// input from outside. Without the variable nothing listens. Main thread.

#include <QJsonObject>
#include <QObject>
#include <QVariantMap>

class ProcessMemory;
class QLocalServer;
class QLocalSocket;

class ShUiProbe : public QObject
{
    Q_OBJECT
public:
    // Starts listening when the environment asks for it and returns the probe; null otherwise.
    static ShUiProbe *startIfAsked(const ProcessMemory &memory, QObject *parent);
    // The meeting's latest statistics snapshot, which the "stats" question answers.
    void noteStats(const QVariantMap &snapshot);

    // One answer for one question; public for the tests of the protocol.
    static QJsonObject answer(const QJsonObject &question, const ProcessMemory &memory);

private:
    ShUiProbe(const ProcessMemory &memory, QObject *parent);
    bool listen(const QString &path);
    void serve(QLocalSocket *socket);

    const ProcessMemory &m_memory;
    QLocalServer *m_server = nullptr;
};
