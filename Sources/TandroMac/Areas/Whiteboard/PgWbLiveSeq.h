#pragma once
// What a seat of the live board knows of each other seat's stream of operations: every seat
// numbers the operations it sends, within one run of its app, so that a receiver finds one that
// never came (the room closed a lagging connection, a seat rejoined) and asks for the whole
// board instead of drawing a board that silently differs. Seats that number nothing are taken
// as they come.

#include <QHash>
#include <QString>

class PgWbLiveSeq
{
public:
    enum class Take {
        Apply,  // the next one, or one that cannot be checked
        Gap,    // apply it, but some before it never came: the whole board is needed
        Repeat, // had already: drop it
    };

    // Operation `seq` of the sender's run `run`; seq 0 or no run: a seat that numbers nothing.
    Take take(const QString &sender, const QString &run, qint64 seq);
    // The sender says it has sent `seq` operations in `run` (its heartbeat): true when some of
    // them never came here.
    bool missing(const QString &sender, const QString &run, qint64 seq) const;
    // A whole board from the sender holds its operations up to `seq`.
    void covered(const QString &sender, const QString &run, qint64 seq);
    // After this seat's own connection came back: nothing heard before counts.
    void forget() { m_marks.clear(); }

private:
    struct Mark
    {
        QString run;
        qint64 last = 0;
    };
    // One mark a seat; a room holds far fewer seats than this.
    static constexpr qsizetype kMaxSenders = 512;
    QHash<QString, Mark> m_marks;
};
