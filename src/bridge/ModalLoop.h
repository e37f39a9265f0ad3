#pragma once

#include <functional>

// A nested run of the message loop for the page's modal requests (dialogs, message boxes): the
// page waits for the answer on the message thread, and the library is built without its own
// modal loops.
class ModalLoop
{
public:
    // Dispatches messages until `done` is true, the application quits or, with a timeout of 0
    // or more, that many milliseconds have passed. True when `done` became true. Message thread.
    static bool runUntil(const std::function<bool()>& done, int timeoutMs = -1);
};
