#include "ServiceRoutes.h"

#include "ServiceAuth.h"
#include "TandroService.h"

void installServiceRoutes(TandroService &service)
{
    ServiceAuth::install(service);
}

bool ensureServiceSchemas(TandroService &service, QString *error)
{
    const bool ok = ServiceAuth::ensureSchema(service);
    if (!ok && error)
        *error = QStringLiteral("could not create the database tables");
    return ok;
}
