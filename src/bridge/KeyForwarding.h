#pragma once

#include <cstdint>
#include <map>

// Page key code to the main window's virtual key code (the space bar: 32 to 49).
extern const std::map<int, int> keyMap;

// The virtual key code keyMap holds for a page key code, or 0.
uint16_t virtualKeycodeFromJS(int keycode);

// Posts a key-down and a key-up of the mapped key to the application's main window, which
// becomes the active window; a code keyMap does not hold does nothing. Any thread.
void forwardJSKeycodeToMainWindow(int keycode);
