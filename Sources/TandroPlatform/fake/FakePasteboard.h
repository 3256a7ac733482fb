#pragma once
// Keeps what was copied instead of touching the system's clipboard.

#include "../Pasteboard.h"

#include <QStringList>

class FakePasteboard : public Pasteboard
{
public:
    void setText(const QString &text) override
    {
        copied.append(text);
        current = text;
        ++changes;
    }
    QString text() const override { return current; }
    quint64 changeCount() const override { return changes; }
    // Someone copies on this computer, outside the app.
    void userCopies(const QString &text)
    {
        current = text;
        ++changes;
    }

    // Every text put on the pasteboard, oldest first.
    QStringList copied;
    QString current;
    quint64 changes = 0;
};
