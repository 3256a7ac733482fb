#include "ServiceHttp.h"

#include "ServiceConnection.h"
#include "TandroService.h"

#include <QTcpSocket>

ServiceHttp::ServiceHttp(TandroService *service)
    : QTcpServer(service)
    , m_service(service)
{
    connect(this, &QTcpServer::newConnection, this, &ServiceHttp::acceptAll);
}

quint16 ServiceHttp::start(const QHostAddress &address, quint16 port)
{
    if (!listen(address, port))
        return 0;
    return serverPort();
}

void ServiceHttp::acceptAll()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        TandroService *service = m_service;
        new ServiceConnection(
            socket, m_limits,
            [service](ServiceRequest request, ServiceRespond respond) {
                service->dispatch(std::move(request), std::move(respond));
            },
            this,
            [service](const QString &method, const QStringList &segments) {
                return service->bodyCap(method, segments);
            });
    }
}
