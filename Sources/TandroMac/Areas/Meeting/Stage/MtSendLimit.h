#pragma once
// Why the encoder holds the sent quality down, as outbound statistics name it.

enum class MtSendLimit { None, Cpu, Bandwidth, Other };
