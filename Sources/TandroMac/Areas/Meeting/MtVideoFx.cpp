/*
 * Holds the one processor, built on first use; C++ makes that initialisation thread-safe.
 */
#include "MtVideoFx.h"

MtVideoFx &MtVideoFx::shared()
{
    static MtVideoFx fx;
    return fx;
}
