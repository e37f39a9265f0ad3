#pragma once

#include "bridge/NativeCommandHandler.h"

// The prefix "Window": its commands always run on the message thread.
class WindowNativeCommandHandler : public NativeCommandHandler
{
public:
    WindowNativeCommandHandler();
};
