#pragma once
// The service's own secrets (the keys it signs links and devices with): made once, kept in
// `meta` so that what it signed holds across restarts, and held in memory after start so that a
// request never reads them again.

#include <QByteArray>
#include <QString>

class TandroService;

namespace ServiceSecret {

// The secret of that name, 32 random bytes made and stored the first time; empty when it could
// not be stored.
QByteArray ensure(TandroService &service, const QString &name);
// What ensure() gave for that name; empty before it ran.
QByteArray of(const TandroService &service, const QString &name);

} // namespace ServiceSecret
