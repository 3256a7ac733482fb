// libFuzzer target for the bytes a client sends the stand-in service: each input goes over a
// loopback connection to the connection's reader, whose requests reach a handler that runs the
// routes' shared body checks. Besides crashes and sanitizer reports it traps when a request
// handed on breaks the reader's own limits, and when a connection is not done with soon after
// the client has gone.

#include "FuzzApp.h"
#include "ServiceConnection.h"
#include "ServiceFields.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>

namespace {

ServiceLimits limits()
{
    ServiceLimits l;
    l.maxTargetBytes = 512;
    l.maxHeaderBytes = 2048;
    l.maxHeaderCount = 20;
    l.maxBodyBytes = 4096;
    l.idleTimeoutMs = 200;
    l.requestTimeoutMs = 200;
    return l;
}

void handle(ServiceRequest request, ServiceRespond respond)
{
    const ServiceLimits l = limits();
    if (request.body.size() > l.maxBodyBytes || request.path.size() > l.maxTargetBytes || request.method.isEmpty() ||
        request.headers.size() > l.maxHeaderCount)
        std::abort();
    request.header("content-type");
    ServiceRouteRules rules;
    rules.maxChars.insert(QStringLiteral("text"), 20);
    const QStringList tooLong = ServiceFields::oversized(request, rules, 100);
    if (const auto object = request.jsonObject()) {
        ServiceFields fields(*object);
        for (const QString &key : object->keys())
            fields.text(key, ServiceFields::Need::Optional);
        fields.text(QStringLiteral("name"), ServiceFields::Need::Required);
        respond(fields.ok() && tooLong.isEmpty() ? ServiceReply::json(*object) : fields.refusal());
        return;
    }
    respond(ServiceReply::noContent());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApp("fuzz_service_http");
    static QTcpServer server;
    static QPointer<ServiceConnection> connection;
    if (!server.isListening()) {
        if (!server.listen(QHostAddress::LocalHost, 0))
            std::abort();
        QObject::connect(&server, &QTcpServer::newConnection, [] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                const qsizetype cap = 2048;
                connection = new ServiceConnection(socket, limits(), handle, &server,
                                                   [cap](const QString &, const QStringList &) { return cap; });
            }
        });
    }

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!client.waitForConnected(2000))
        std::abort();
    client.write(reinterpret_cast<const char *>(data), qint64(size));
    QElapsedTimer clock;
    clock.start();
    // Sent whole, and the server has the connection.
    while ((client.bytesToWrite() > 0 || !connection) && clock.elapsed() < 2000) {
        client.waitForBytesWritten(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Let the reader answer what it can, then leave; the connection must then be done with.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    client.readAll();
    client.abort();
    while (connection && clock.elapsed() < 900) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (connection)
        std::abort();
    return 0;
}
