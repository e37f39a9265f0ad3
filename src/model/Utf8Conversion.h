#pragma once

#include <string>

// Wide text (one UTF-32 code unit per wchar_t) to UTF-8 and back. Any input is accepted:
// invalid UTF-8 decodes to U+FFFD, wide values above U+10FFFF encode as "?".
// The out-parameter forms clear `out` first.
void wstrToUtf8(std::string& out, const std::wstring& in);
std::string wstrToUtf8(const std::wstring& in);
void utf8toWStr(std::wstring& out, const std::string& in);
std::wstring utf8toWStr(const std::string& in);

// Bytes from outside (files, presets, the page, log arguments) as valid UTF-8: every invalid
// sequence, overlong form, surrogate or value above U+10FFFF becomes U+FFFD. Valid text comes
// back unchanged. A null pointer gives "".
std::string validUtf8(const std::string& bytes);
std::string validUtf8(const char* bytes);
