/*
 * Reports a preset action together with the signal path, serialised after Do1 so that it shows the
 * state Do1 left.
 */
#include "shell/IPresetBehavior.h"

#include "shell/CVMessageFactory.h"
#include "state/KeltoSigPathModel.h"

void IPresetBehavior::Do(void* argument)
{
    if (isRelease(argument))
        return;
    if (Do1(argument) && hasEditor())
        if (KeltoSigPathModel* path = model())
            post(CVMessageFactory::createMessage(name(), path->serializeKeltoSigPathToJson()));
}
