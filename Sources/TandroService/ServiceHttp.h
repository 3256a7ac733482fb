#pragma once
// The HTTP side of the stand-in service: turns each request into a ServiceRequest,
// dispatches it and writes the reply, after the delay a fault asks for.

#include <QAbstractHttpServer>

class TandroService;

class ServiceHttp : public QAbstractHttpServer
{
public:
    explicit ServiceHttp(TandroService *service);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    TandroService *m_service;
};
