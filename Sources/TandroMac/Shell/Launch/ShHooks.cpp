#include "ShHooks.h"

ShHooks &ShHooks::shared()
{
    static ShHooks hooks;
    return hooks;
}
