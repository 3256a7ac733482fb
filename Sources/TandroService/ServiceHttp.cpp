#include "ServiceHttp.h"

#include "TandroService.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("UNKNOWN");
    }
}

void writeReply(QHttpServerResponder &responder, const ServiceReply &reply)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    if (!reply.contentType.isEmpty() && reply.status != 204)
        responder.writeHeader("Content-Type", reply.contentType);
    for (const auto &h : reply.headers)
        responder.writeHeader(h.first, h.second);
    responder.writeHeader("Content-Length", QByteArray::number(reply.status == 204 ? 0 : reply.body.size()));
    // writeBody also ends the header block, so it is called for empty bodies too.
    responder.writeBody(reply.status == 204 ? QByteArray() : reply.body);
}

} // namespace

ServiceHttp::ServiceHttp(TandroService *service)
    : QAbstractHttpServer(service)
    , m_service(service)
{
}

bool ServiceHttp::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    ServiceRequest req;
    req.method = methodName(request.method());
    req.path = request.url().path();
    req.query = request.query();
    req.headers = request.headers();
    req.body = request.body();

    const TandroService::Outcome outcome = m_service->dispatch(std::move(req));
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (outcome.delayMs <= 0) {
        writeReply(*responder, outcome.reply);
        return true;
    }
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(outcome.delayMs, this, [responder, alive, reply = outcome.reply] {
        if (alive && alive->state() == QAbstractSocket::ConnectedState)
            writeReply(*responder, reply);
    });
    return true;
}

void ServiceHttp::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    writeReply(responder, ServiceReply::error(404, QStringLiteral("Not found")));
}
