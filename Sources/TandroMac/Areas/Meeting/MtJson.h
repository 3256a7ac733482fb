#pragma once
// The meeting reads received JSON with the common reader: a text only from a string, a flag
// only from a boolean.

#include "TdxJson.h"

namespace MtJson = TdxJson;
