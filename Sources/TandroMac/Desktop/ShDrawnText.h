#pragma once
// The text a person can read in a window now: every Text, TextInput and TextEdit that is shown, not
// transparent, whose letters lie inside the window and its clipping parents, and that no item drawn
// after it covers. A test that reads these reads what the screen says, not what a model holds.
// Another window over the text is the caller's to rule out (the probe's reader checks the X stack).

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

struct ShDrawnText
{
    QString text;        // as drawn: a rich text's plain letters, a password field's dots
    QRectF letters;      // the visible part of the letters, in the window
    bool whole = false;  // no part of the letters is cut by the window or a clipping parent
    bool elided = false; // the item shortened its text to fit

    // In the window's paint order; `under` keeps only the texts inside that item. `covered`, when
    // given, gets the texts left out for an item drawn over them, and that item.
    static QList<ShDrawnText> read(QQuickWindow *window, const QQuickItem *under = nullptr,
                                   QStringList *covered = nullptr);
};
