#pragma once
// The scheduler: a member's availability schedules (/v1/scheduler/availability …), booking pages
// (/v1/scheduler/pages …) and the classes booked on them (/v1/scheduler/bookings …), and the
// public booking page that guests use (/v1/book/:slug, its open times and the booking itself).
// A booking is checked against the open times inside its own write, so of two guests who ask
// for one time at once exactly one gets it.

class TandroService;

namespace ServiceScheduler {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

} // namespace ServiceScheduler
