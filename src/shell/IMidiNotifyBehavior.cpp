/*
 * On a press, runs Do1 and, if it returns true, reports the name alone.
 */
#include "shell/IMidiNotifyBehavior.h"

#include "shell/CVMessageFactory.h"

void IMidiNotifyBehavior::Do(void* argument)
{
    if (isRelease(argument))
        return;
    if (Do1(argument) && hasEditor())
        post(CVMessageFactory::createMessage(name()));
}
