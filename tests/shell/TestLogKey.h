#pragma once

#include "shell/LogCipher.h"

#include <string>

// A 1024-bit RSA pair made once per test run: the log tests write with its public half and read
// back with its private half.
struct TestLogKey
{
    std::string publicPem;
    std::string privatePem;

    static const TestLogKey& get();
    LogCipher::Key privateKey() const;
};
