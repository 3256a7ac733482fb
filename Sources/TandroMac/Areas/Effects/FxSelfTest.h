#pragma once
// Checks without a camera that every effect can be drawn on the sample face and that the
// engines behind the effects work here; a plain-text report, one check a line, ending with the
// count of checks and failures. Synchronous; run off the main thread.

#include "FxSample.h"

#include <QImage>
#include <QString>

#include <functional>

class FxSelfTest
{
public:
    // What the engines above this library contribute; an empty function is reported as absent.
    struct Engines
    {
        std::function<QImage(const QImage &, int filter)> grade;
        std::function<QString()> noise;
    };

    static QString run(const Engines &engines);
    struct Line
    {
        QString text;
        bool ok = false;
    };
    static Line line(const QString &name, const FxSample::Result &r, int minChanged);
};
