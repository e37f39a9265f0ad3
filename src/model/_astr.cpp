/*
 * Builds byte strings and lower-cases ASCII letters by hand, so the locale has no effect.
 */
#include "model/_astr.h"

_astr::_astr(const char* text) : std::string(text != nullptr ? text : "") {}

_astr::_astr(const std::string& text) : std::string(text) {}

_astr& _astr::tolower()
{
    for (char& c : *this)
    {
        if (c == '\0')
            break;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return *this;
}
