#pragma once

#include <string>

// Standard base64 (the RFC 4648 alphabet, "=" padding, no line breaks) of `length` bytes; no
// bytes give "".
std::string base64_encode(const unsigned char* data, unsigned int length);

// The bytes of base64 text as libb64 decodes it: characters outside the alphabet are skipped,
// so text from the page never fails to decode, it only loses what is not base64.
std::string base64_decode(const std::string& text);
