/*
 * Makes an RSA key pair with OpenSSL and keeps both halves as PEM text. The pair is made on first
 * use and then shared, so its cost is paid once. A failure throws, which stops the calling test
 * instead of giving it an empty key.
 */
#include "TestLogKey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <stdexcept>

namespace
{
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

template <typename Write> std::string pemOf(Write write)
{
    Bio out(BIO_new(BIO_s_mem()), &BIO_free);
    if (!out || write(out.get()) != 1)
        throw std::runtime_error("cannot write the test key");
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    // Copies the bytes, because the memory belongs to the BIO and is freed on return.
    return std::string(data, static_cast<std::size_t>(size));
}

TestLogKey make()
{
    LogCipher::Key pair(EVP_RSA_gen(1024));
    if (!pair)
        throw std::runtime_error("cannot make the test key");
    TestLogKey key;
    key.publicPem = pemOf([&](BIO* out) { return PEM_write_bio_PUBKEY(out, pair.get()); });
    // No cipher and no passphrase are given, so the private half is plain PEM that can be read
    // back without a prompt.
    key.privatePem =
        pemOf([&](BIO* out)
              { return PEM_write_bio_PrivateKey(out, pair.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    return key;
}
} // namespace

const TestLogKey& TestLogKey::get()
{
    static const TestLogKey key = make();
    return key;
}

LogCipher::Key TestLogKey::privateKey() const
{
    return LogCipher::readPrivateKey(privatePem);
}
