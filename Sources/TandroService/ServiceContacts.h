#pragma once
// The academy directory: GET /v1/orgs/{org}/directory with role labels, departments, the
// caller's stars and counts (a student reads no other student's e-mail), GET .../departments,
// PUT and DELETE .../contacts/starred/{userId}, and POST .../invites, which only owners and
// admins may send (admins invite teachers only).

class TandroService;

namespace ServiceContacts {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

} // namespace ServiceContacts
