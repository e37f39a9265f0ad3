// The readers of enciphered resource files: the file reader and its header fields. The first
// byte's low bit puts the magic in front, so that most inputs reach the deciphering.
#include "FuzzEnvironment.h"

#include "model/_drm_buf.h"
#include "model/_drm_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexa::fuzz::setUp();
    static const std::string path = vexa::fuzz::pathIn("resources/fuzz.bin");
    if (size == 0)
        return 0;
    std::string bytes = vexa::fuzz::text(data + 1, size - 1);
    if ((data[0] & 1) != 0)
        bytes.insert(0, _drm_file::magic, _drm_file::magicLength);
    vexa::fuzz::writeFile(path, bytes);
    _drm_file file{_file(_apath(path))};
    if (file.is_drm())
        file.decrypt();
    file.read();

    _drm_buf fields{_astr(bytes)};
    unsigned long number = 0;
    _astr field;
    while (!fields.failed())
        fields >> number >> field;
    return 0;
}
