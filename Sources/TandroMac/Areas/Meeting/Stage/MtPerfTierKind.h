#pragma once
// The machine's performance tier, as detected once per run.

enum class MtPerfTierKind { Low = 0, Mid = 1, High = 2 };
