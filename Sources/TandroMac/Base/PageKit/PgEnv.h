#pragma once
// The result of one page request is the common reply; a failure without an HTTP answer carries
// the page's sentence for it as its body.

#include "ApiReply.h"

using PgEnv = ApiReply;
