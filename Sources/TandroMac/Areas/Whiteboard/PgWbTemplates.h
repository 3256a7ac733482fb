#pragma once
// The built-in boards a new board can start from: blank, kanban, brainstorm, lesson plan,
// flowchart and weekly planner.

#include "PgWbDoc.h"

#include <QString>

namespace PgWbTemplates {
// The display name of a key; empty for an unknown key.
QString name(const QString &key);
// A fresh board (new ids on every call); an unknown key gives the blank board.
PgWbDoc make(const QString &key);
} // namespace PgWbTemplates
