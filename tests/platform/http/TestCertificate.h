#pragma once

#include <string>

// A self-signed certificate for 127.0.0.1 and its key, as PEM files in a temporary folder; the
// certificate doubles as the CA file a client trusts it by.
struct TestCertificate
{
    std::string certFile;
    std::string keyFile;

    // Made once per process.
    static const TestCertificate& get();
};
