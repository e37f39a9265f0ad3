#pragma once

#include "shell/LogCipher.h"

#include <optional>
#include <string>
#include <vector>

// Reads an encrypted log back with the private key: block after block, each one piece.
class LogReader
{
public:
    struct Result
    {
        // One entry per whole block; nullopt for a block that does not decrypt.
        std::vector<std::optional<std::string>> pieces;
        // Bytes after the last whole block (a torn write).
        std::size_t tornBytes = 0;

        // The pieces joined; an unreadable block becomes `unreadableMark`.
        std::string text(const std::string& unreadableMark = {}) const;
        std::size_t unreadableBlocks() const;
    };

    static Result read(evp_pkey_st& privateKey, const std::string& logBytes);
};
