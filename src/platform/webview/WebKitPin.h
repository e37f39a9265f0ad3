#pragma once

namespace vexa
{
// JUCE's Linux browser component loads GTK and WebKit into this process and unloads them at
// shutdown, while threads those libraries started may still run their code: the process then
// crashes on its way out. Pinning the two libraries keeps their code mapped until the process ends.
class WebKitPin
{
public:
    // Call before the first browser component is made; later calls do nothing.
    static void hold() noexcept;
};
} // namespace vexa
