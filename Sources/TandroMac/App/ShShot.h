#pragma once
// Screenshot mode: the app starts on one picture, filled with sample data and no session, in a
// 1280 × 800 window at the top of the screen whose rectangle goes to the file TDX_SHOT_RECT
// names, for an outside capture tool. Main thread only.

#include "ShAgendaItem.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class QWindow;

class ShShot
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    static void prepare(const QString &id);
    static void launch(const QString &id);
    static void place(QWindow *window);
    static void writeRect(QWindow *window);
    // "x,y,width,height": the frame against the first screen's top-left corner, rounded.
    static QString rectText(const QRectF &frame, const QRectF &firstScreen);
    // The top-left corner for a frame on a screen's free area: centred across, or at its left
    // edge when wider, with its top at the free area's top.
    static QPoint origin(const QRect &free, QSize frame);
    static QList<ShAgendaItem> sampleMeetings();
    static std::optional<int> railPage(const QString &id);
    static bool prepared();
};
