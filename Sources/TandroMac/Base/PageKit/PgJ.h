#pragma once
// Page code reads JSON with the common reader.

#include "TdxJson.h"

namespace PgJ = TdxJson;
