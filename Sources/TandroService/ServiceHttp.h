#pragma once
// The HTTP side of the stand-in service: listens on loopback and gives each client connection
// its own reader, which hands every request to the service.

#include "ServiceLimits.h"

#include <QHostAddress>
#include <QTcpServer>

class TandroService;

class ServiceHttp : public QTcpServer
{
public:
    explicit ServiceHttp(TandroService *service);

    // Port 0 picks a free one; returns the port, 0 on failure.
    quint16 start(const QHostAddress &address, quint16 port);
    // For connections accepted from now on.
    void setLimits(const ServiceLimits &limits) { m_limits = limits; }
    const ServiceLimits &limits() const { return m_limits; }

private:
    void acceptAll();

    TandroService *m_service;
    ServiceLimits m_limits;
};
