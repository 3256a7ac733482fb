#pragma once
// The tier the local media are sent at, taken from the machine's performance tier.

enum class MtSendTier { Low = 0, Mid = 1, High = 2 };
