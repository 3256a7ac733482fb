#pragma once
// The one installed implementation of an interface that a lower area owns and an area above it
// (or a test) implements: null until the app's wiring installs one, which is how an area that
// is not built yet shows (its controls are disabled).

template <typename T> class ShPort
{
public:
    static T *current() { return slot(); }
    static void install(T *implementation) { slot() = implementation; }

private:
    static T *&slot()
    {
        static T *implementation = nullptr;
        return implementation;
    }
};
