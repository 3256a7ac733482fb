#pragma once
// A plain window of another program on a seat's display, white unless told, as a worksheet or a
// terminal stands on a desktop: it records the presses and keys that reach it, and reads where
// that display's pointer is and what lies where. Like a terminal it never takes the keyboard
// itself: whoever manages the display gives it.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

struct _XDisplay;

// Opens an X display for the test's own reads with an error handler that survives a window that
// goes between listing a tree and asking about it (Xlib's own handler ends the process); other
// errors are reported. Null when the display cannot be opened.
_XDisplay *openSeatDisplay(const QString &display);
// Where the display's pointer is, whoever moved it.
QPoint pointerOf(_XDisplay *display);

class SeatWindow
{
public:
    SeatWindow() = default;
    ~SeatWindow();
    SeatWindow(const SeatWindow &) = delete;
    SeatWindow &operator=(const SeatWindow &) = delete;

    // Shown on the display where asked, on top; at the bottom of the stack with `below`, under
    // every other window, as a program left open behind the others.
    bool open(const QString &display, const QRect &want, QString *why, bool below = false);
    // Before open(): its title, and its colour as 0xRRGGBB.
    void setTitle(const QString &title) { m_title = title; }
    void setColour(unsigned long rgb) { m_colour = rgb; }
    unsigned long id() const { return m_window; }
    // Brought to the top of the stack, as a click on it does on a desktop.
    void raise();
    // Where the window's inside is on the screen now.
    QRect place() const;
    // The window at the top of the stack at that point holds ours (nothing of the app over it).
    bool onTopAt(QPoint at) const;
    // The display's keyboard goes to this window.
    bool focused() const;
    QPoint pointer() const;
    // A point of the screen where no window lies: the bare desktop.
    std::optional<QPoint> bareSpot() const;
    // Reads what reached the window so far into presses, keys and left.
    void pump();

    QList<QPoint> presses;
    // X key symbols.
    QList<unsigned long> keys;
    // Times the pointer went out of the window.
    int left = 0;

private:
    _XDisplay *m_x = nullptr;
    unsigned long m_window = 0;
    QString m_title = QStringLiteral("Worksheet");
    unsigned long m_colour = 0xFFFFFF;
};
