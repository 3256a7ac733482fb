#pragma once
// A screen reader's ear on a seat whose app runs with the accessibility bus
// (Seat::useAccessibilityBus): a listener on that bus, found through the seat's display as screen
// readers find it, that writes down each notification an application shows, as a screen reader
// speaks it.

#include <QProcess>
#include <QString>
#include <QStringList>

class Seat;

class SeatScreenReader
{
public:
    // One object a screen reader can walk to.
    struct Node
    {
        int depth = 0;
        QString role; // as the bus names it: "label", "push button", "check box", …
        QString name;
        QStringList states; // of showing, focusable, focused, checkable, checked, pressed
        bool hasValue = false;
        double minimum = 0;
        double value = 0;
        double maximum = 0;
        QString text; // a text field's, as the bus reads it
        bool showing() const { return states.contains(QLatin1String("showing")); }
    };
    // Every object of the seat's applications that a screen reader can walk to now, in the
    // order it walks them; empty, with `why` said, when the bus does not answer.
    static QList<Node> tree(const Seat &seat, QString *why);
    // The actions the first shown object of that name offers, by their names; the one named
    // `action`, when offered, is done as a screen reader's user does it (`*done` says so).
    // Empty, with `why` said, when the bus does not answer or no such object offers any.
    static QStringList actions(const Seat &seat, const QString &name, const QString &action, bool *done, QString *why);

    SeatScreenReader() = default;
    ~SeatScreenReader();
    SeatScreenReader(const SeatScreenReader &) = delete;
    SeatScreenReader &operator=(const SeatScreenReader &) = delete;

    // The listener on the seat's accessibility bus; true once it listens. With `checks` it hears
    // each change of a checked state ("checked 1 Name") instead of the notifications; with
    // `keys` it listens to the keyboard as well, which then reaches the app through the bus.
    bool start(const Seat &seat, bool checks = false, bool keys = false);
    // Until an announcement heard since the start holds `part`.
    bool waitHears(const QString &part, int timeoutMs = 15000);
    QStringList heard();
    QString error() const { return m_error; }

private:
    void readHeard();

    QProcess m_listener;
    QStringList m_heard;
    QByteArray m_partial;
    QString m_error;
};
