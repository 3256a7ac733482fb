#pragma once
// The slide of the toolbar and top bar between shown (0) and hidden (1): which state is wanted
// and where a slide started, so a reversed slide lasts only as long as its way back.

#include <QtGlobal>

struct MtBarMachine
{
    static constexpr double kFullSlideMs = 300;

    bool want = true;
    bool running = false;
    double p = 0;
    double from = 0;
    double to = 0;
    quint64 t0 = 0;
    quint64 dur = 0;

    // Asks for the bars shown or hidden at `now`; whether the wanted state changed.
    bool request(bool shown, quint64 now);
};
