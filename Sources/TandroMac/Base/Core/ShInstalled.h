#pragma once
// The one object of a class the composition root makes with what it reaches, before anything
// uses it. Using it before then is a wiring fault, caught in debug builds.

#include <QtGlobal>

#include <utility>

template <typename T>
class ShInstalled
{
public:
    // Repeats keep the first.
    template <typename... Args>
    static void install(Args &&...args)
    {
        if (!s_object)
            s_object = new T(std::forward<Args>(args)...);
    }

    static T &get()
    {
        Q_ASSERT_X(s_object, "ShInstalled::get", "used before the composition root installed it");
        return *s_object;
    }

private:
    static inline T *s_object = nullptr;
};
