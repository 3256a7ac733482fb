#pragma once
// System-wide hot keys: chords that reach the app while another program has the focus. On
// X11 each chord is grabbed on the root window (once per Num Lock and Caps Lock state); a
// chord another program holds is refused, not lost quietly. Main thread.

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <memory>

class HotKeys
{
public:
    virtual ~HotKeys() = default;

    // Empty when hot keys work on this desktop; else the sentence that says why not.
    virtual QString unavailable() const = 0;
    // Grabs the chord under an id of the caller's; false when it cannot be had (taken by
    // another program, or a key this keyboard lacks).
    virtual bool add(int id, QKeyCombination chord) = 0;
    virtual void removeAll() = 0;

    // Called with the id of a chord pressed anywhere on the desktop.
    std::function<void(int id)> pressed;
    // Called later for a chord the desktop did not grant after add() accepted it.
    std::function<void(int id)> refused;

    // The backend for this session: X11 grabs under X; elsewhere one that says it cannot.
    static std::unique_ptr<HotKeys> createDefault();

    static inline const QString kNotHere = QStringLiteral("Global shortcuts are not available on this desktop.");
};
