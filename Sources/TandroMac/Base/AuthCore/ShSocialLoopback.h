#pragma once
// The one-shot HTTP listener on 127.0.0.1 that receives the browser's redirect at the end
// of a browser sign-in: it answers "/callback" requests whose "state" matches with a
// redirect to the service's done page and hands over the code or the error code. Requests
// with a foreign state get a short page and the wait goes on. Event-driven on the main
// thread; one listener per sign-in attempt.

#include "ShLoopbackResult.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <memory>

class QTcpServer;
class QTcpSocket;

class ShSocialLoopback : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBacklog = 8;
    static constexpr int kConnectionMs = 3000; // to read a request head, and to send the answer
    static constexpr int kHeadLimit = 8192;

    ShSocialLoopback();
    ~ShSocialLoopback() override;

    // Drops a socket left from an earlier open(), then listens on 127.0.0.1 on a port the
    // system picks (1024 or above). False, with no socket left, when that fails.
    bool open();
    quint16 boundPort() const { return m_port; }

    // Ends a running wait with `cancelled`; every later wait returns `cancelled` at once.
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // The user opened the start page again; the flow reads it back.
    void markReopened() { m_reopened = true; }
    bool reopened() const { return m_reopened; }

    // Serves connections until a request with the expected state arrives, the time runs
    // out, the listener is cancelled or released. Between waits, connections queue unanswered.
    QCoro::Task<ShLoopbackResult> wait(int timeoutMs, QString expectedState, QString doneUrlBase);

private:
    struct Waiting;

    void takeConnections();
    void serve(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const QByteArray &head);
    void respond(QTcpSocket *socket, const QByteArray &status, const QString &location, const QString &message);
    void finish(ShLoopbackResult result);

    static QHash<QString, QString> parseQuery(const QString &query);
    static bool isCode(const QString &text);
    static bool isErrorCode(const QString &text);

    std::unique_ptr<QTcpServer> m_server;
    quint16 m_port = 0;
    bool m_cancelled = false;
    bool m_reopened = false;
    std::shared_ptr<Waiting> m_wait;
    QTimer m_deadline;
    QSet<QTcpSocket *> m_unanswered;
};
