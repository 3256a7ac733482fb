#pragma once
// Tasks of the academy's members (GET/POST /v1/tasks, PATCH/DELETE /v1/tasks/:id, star, trash,
// restore) and the academy's directory of people to assign. Every change to a task's fields
// carries the version it was based on; a stale one is refused with 409 and the current task.

class TandroService;

namespace ServiceTasks {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

} // namespace ServiceTasks
