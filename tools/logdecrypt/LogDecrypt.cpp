// vexa_logdecrypt <private-key.pem> <log-file>: writes the log's text to standard output.
// A block that does not decrypt is shown as "[unreadable block]"; a torn tail is reported on
// standard error. Exit status 1 on a usage or file error, 2 when some block was unreadable.

#include "shell/LogReader.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace
{
bool readWhole(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: vexa_logdecrypt <private-key.pem> <log-file>\n";
        return 1;
    }
    std::string pem;
    std::string log;
    if (!readWhole(argv[1], pem) || !readWhole(argv[2], log))
    {
        std::cerr << "vexa_logdecrypt: cannot read " << (pem.empty() ? argv[1] : argv[2]) << "\n";
        return 1;
    }
    const LogCipher::Key key = LogCipher::readPrivateKey(pem);
    if (!key)
    {
        std::cerr << "vexa_logdecrypt: " << argv[1] << " holds no RSA private key\n";
        return 1;
    }
    const LogReader::Result result = LogReader::read(*key, log);
    std::cout << result.text("[unreadable block]");
    if (result.tornBytes > 0)
        std::cerr << "vexa_logdecrypt: " << result.tornBytes << " bytes after the last whole block\n";
    return result.unreadableBlocks() > 0 ? 2 : 0;
}
