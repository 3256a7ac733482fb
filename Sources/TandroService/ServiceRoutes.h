#pragma once
// Where each area of the stand-in service adds its tables and routes.

class QString;
class TandroService;

void installServiceRoutes(TandroService &service);
bool ensureServiceSchemas(TandroService &service, QString *error);
