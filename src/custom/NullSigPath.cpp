/*
 * Holds the one shared empty chain, built on first use.
 */
#include "custom/NullSigPath.h"

NullSigPath& NullSigPath::shared()
{
    static NullSigPath instance;
    return instance;
}
