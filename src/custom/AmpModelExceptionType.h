#pragma once

// Why a custom amplifier folder did not load; thrown by value, the model unchanged.
enum AmpModelExceptionType
{
    AmpModelExceptionTypeNewerVersion = 0,
    AmpModelExceptionTypeInvalidFileFormat = 1,
    AmpModelExceptionTypeUnsupportedModule = 2,
};
