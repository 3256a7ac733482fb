#pragma once
// The one line about the microphone's noise suppression that the audio settings show: which
// engine runs, at which level and cost, or why the system's processing is used. Every change
// of the line is broadcast on the main thread as "TdxAudio.engineStatus" (the text as object and
// as user info "text"). Any thread may post.

#include <QString>

namespace AuNoiseStatus {

inline const QString name = QStringLiteral("TdxAudio.engineStatus");

void post(const QString &text);
// "Active: RNNoise (light AI) · level high · 0.3 ms CPU per 10 ms".
QString activeText(int engine, int requested, int effective, double msPerFrame);
QString levelName(int level);
// The text posted last; empty before the first.
QString last();

} // namespace AuNoiseStatus
