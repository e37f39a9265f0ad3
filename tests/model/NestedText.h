#pragma once

#include <string>

// `open` repeated `depth` times, then `close` as often: input nested as deep as asked.
inline std::string nested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}
