#pragma once
// The one line about the microphone's noise suppression that the audio settings show: which
// engine runs, at which level and cost, or why the system's processing is used. Every change
// of the line is announced on the main thread (`AuNoiseNotices::changed`). Any thread may post.

#include <QObject>
#include <QString>

class AuNoiseNotices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The line changed; in posting order.
    void changed(const QString &text);
};

namespace AuNoiseStatus {

// Lives on the main thread.
AuNoiseNotices &notices();
void post(const QString &text);
// "Active: RNNoise (light AI) · level high · 0.3 ms CPU per 10 ms".
QString activeText(int engine, int requested, int effective, double msPerFrame);
QString levelName(int level);
// The text posted last; empty before the first.
QString last();

} // namespace AuNoiseStatus
