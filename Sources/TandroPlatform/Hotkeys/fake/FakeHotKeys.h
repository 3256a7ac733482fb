#pragma once
// Hot keys for tests: remembers what was grabbed, refuses the chords it was told are taken
// and fires an id when asked.

#include "HotKeys.h"

#include <QList>
#include <QMap>

class FakeHotKeys final : public HotKeys
{
public:
    QString unavailable() const override { return why; }
    bool add(int id, QKeyCombination chord) override
    {
        if (taken.contains(chord.toCombined()))
            return false;
        grabbed.insert(id, chord);
        return true;
    }
    void removeAll() override { grabbed.clear(); }
    void fire(int id)
    {
        if (grabbed.contains(id) && pressed)
            pressed(id);
    }

    QString why;
    QList<int> taken;
    QMap<int, QKeyCombination> grabbed;
};
