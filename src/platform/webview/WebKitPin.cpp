#include "platform/webview/WebKitPin.h"

#include <dlfcn.h>
#include <mutex>

namespace vexa
{
void WebKitPin::hold() noexcept
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // The names JUCE opens; a library that is missing is JUCE's to report.
                       for (const char* name : {"libgtk-3.so", "libwebkit2gtk-4.0.so"})
                           dlopen(name, RTLD_LAZY | RTLD_NODELETE);
                   });
}
} // namespace vexa
