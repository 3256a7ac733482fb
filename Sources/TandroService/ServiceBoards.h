#pragma once
// Whiteboards: each board one JSON document with a version (a save naming a stale version is a
// conflict, never an overwrite), the owner's and the shared people's roles, stars and trash.

#include <QString>

class TandroService;

namespace ServiceBoards {

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// Gives a user a role ("editor" or "viewer") on a board; for tests and seeding.
bool share(TandroService &service, const QString &boardId, const QString &userId, const QString &role);

} // namespace ServiceBoards
