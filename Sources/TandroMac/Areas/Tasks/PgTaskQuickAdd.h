#pragma once
// One typed line to a new task: priority tags ("!high", "!!") and date phrases ("next friday",
// "24/10", "kal tak") are taken out, the rest is the title. Never fails: what it does not
// understand stays in the title. `today` is a date text; without one, dates are not read.

#include "PgTask.h"

namespace PgTaskK {

PgTask parseQuickAdd(const QString &text, const QString &today);

} // namespace PgTaskK
