#pragma once
// Keeps what was copied instead of touching the system's clipboard.

#include "../Pasteboard.h"

#include <QStringList>

class FakePasteboard : public Pasteboard
{
public:
    void setText(const QString &text) override { copied.append(text); }

    // Every text put on the pasteboard, oldest first.
    QStringList copied;
};
