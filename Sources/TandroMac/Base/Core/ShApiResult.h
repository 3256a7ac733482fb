#pragma once
// The shell's view of one REST answer is the common reply.

#include "ApiReply.h"

using ShApiResult = ApiReply;
