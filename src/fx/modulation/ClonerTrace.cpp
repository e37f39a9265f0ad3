/*
 * Formats the index and value as one newline-terminated line per call.
 */
#include "fx/modulation/ClonerTrace.h"

#include <cstdio>

void ClonerTrace::print(int index, float value)
{
    std::printf("FxChorusCloner::setParameter, idx:%d, value:%f\n", index, static_cast<double>(value));
}
