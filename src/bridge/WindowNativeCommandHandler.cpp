#include "bridge/WindowNativeCommandHandler.h"

WindowNativeCommandHandler::WindowNativeCommandHandler()
{
    // The window keeps its own size; the page's request is only acknowledged.
    addCommands({{"SetSize", [](NativeContext&) {}}});
}
