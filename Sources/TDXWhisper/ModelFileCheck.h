#pragma once
// Walks a whisper model file's structure before the engine reads it: the engine's own loader
// trusts sizes and counts from the file and accepts one that stops after its vocabulary.

#include <cstdio>

namespace tandro::whisper {

// True when the open file holds a complete model of the engine's format; leaves the file at its start.
bool isCompleteModel(std::FILE *file);

} // namespace tandro::whisper
