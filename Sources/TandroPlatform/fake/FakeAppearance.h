#pragma once
// A system appearance that a test sets and flips by hand.

#include "../Appearance.h"

#include <vector>

class FakeAppearance : public Appearance
{
public:
    bool isDark() const override { return dark; }
    void watch(std::function<void()> handler) override { m_handlers.push_back(std::move(handler)); }

    // Sets the appearance and tells the watchers, as the desktop would.
    void change(bool toDark)
    {
        dark = toDark;
        for (const auto &handler : m_handlers)
            handler();
    }
    int watchers() const { return static_cast<int>(m_handlers.size()); }

    bool dark = false;

private:
    std::vector<std::function<void()>> m_handlers;
};
