#pragma once
// The system's light or dark appearance, and word when it changes.

#include <functional>
#include <memory>

class Appearance
{
public:
    virtual ~Appearance() = default;
    // True when the desktop asks applications for a dark look.
    virtual bool isDark() const = 0;
    // Calls the handler on the main thread after every change of the system appearance.
    virtual void watch(std::function<void()> handler) = 0;

    static Appearance &shared();
    static void install(std::unique_ptr<Appearance> backend);
};
