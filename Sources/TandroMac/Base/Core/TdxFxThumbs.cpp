/*
 * Holds the one process-wide provider, an empty std::function until one is assigned.
 */
#include "TdxFxThumbs.h"

TdxFxThumbs::Provider &TdxFxThumbs::provider()
{
    static Provider p;
    return p;
}
