#pragma once
// The system's general pasteboard (the clipboard): what "Copy" puts there for other apps.

#include <QString>
#include <QtGlobal>

#include <memory>

class Pasteboard
{
public:
    virtual ~Pasteboard() = default;
    // Clears the pasteboard and puts the text on it as plain text.
    virtual void setText(const QString &text) = 0;
    // The plain text on it; empty when it holds none.
    virtual QString text() const { return {}; }
    // Grows with every change of the pasteboard, whoever made it.
    virtual quint64 changeCount() const { return 0; }

    // The installed backend; the Linux one unless a test installed another.
    static Pasteboard &shared();
    static void install(std::unique_ptr<Pasteboard> backend);
};
