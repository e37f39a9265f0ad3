/*
 * Generates an RSA key and a certificate signed with it, then writes both as PEM files that
 * servers and clients load by path. The first `get` runs `make`, and later calls return the same
 * paths. The steps that check for failure throw, so a test stops there instead of failing later in
 * a handshake.
 */
#include "TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace
{
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || X509_add_ext(cert, ext, -1) != 1)
        throw std::runtime_error("cannot extend the test certificate");
    // `X509_add_ext` stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

Cert makeCertificate(EVP_PKEY* key)
{
    Cert cert(X509_new(), &X509_free);
    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour ago, which tolerates small clock differences, until 30 days (2,592,000
    // seconds) from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400L * 30);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // The name is copied, so the common name has to be added first.
    X509_set_issuer_name(cert.get(), name);
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    // Clients match an IP address in a URL against an entry of type IP, not DNS.
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers all the fields set above.
    if (X509_sign(cert.get(), key, EVP_sha256()) == 0)
        throw std::runtime_error("cannot sign the test certificate");
    return cert;
}

template <typename Write> void writePem(const std::string& path, Write write)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // `write` must return 1 on success, as the PEM functions do.
    const bool ok = file && write(file) == 1;
    if (file)
        std::fclose(file);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

TestCertificate make()
{
    Key key(EVP_RSA_gen(2048), &EVP_PKEY_free);
    if (!key)
        throw std::runtime_error("cannot make the test key");
    const Cert cert = makeCertificate(key.get());
    // The process id keeps test processes running side by side from overwriting each other's
    // files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("vexa-test-cert-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    TestCertificate files{(folder / "cert.pem").string(), (folder / "key.pem").string()};
    writePem(files.certFile, [&](std::FILE* f) { return PEM_write_X509(f, cert.get()); });
    writePem(files.keyFile, [&](std::FILE* f)
             { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    return files;
}
} // namespace

const TestCertificate& TestCertificate::get()
{
    static const TestCertificate certificate = make();
    return certificate;
}
