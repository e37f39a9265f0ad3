/*
 * Pipes a file, opened in binary mode, through the encoder into a string in memory.
 */
#include "bridge/Base64Stream.h"

#include <b64/encode.h>

#include <fstream>
#include <sstream>

std::string Base64Stream::encodeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    base64::encoder().encode(in, out);
    return out.str();
}
