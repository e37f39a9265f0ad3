/*
 * Ignores a release, lets Do1 switch the blocks, then posts its list if an editor exists.
 */
#include "shell/IToggleFxBehavior.h"

#include "shell/CVMessageFactory.h"

void IToggleFxBehavior::Do(void* argument)
{
    if (isRelease(argument))
        return;
    const Json::Value switched = Do1(argument);
    if (hasEditor())
        post(CVMessageFactory::createMessage("toggle_fx", switched));
}
