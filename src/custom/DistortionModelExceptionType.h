#pragma once

// Why a custom pedal folder did not load; thrown by value, the model unchanged.
enum DistortionModelExceptionType
{
    DistortionModelExceptionTypeNewerVersion = 0,
    DistortionModelExceptionTypeInvalidFileFormat = 1,
    DistortionModelExceptionTypeUnsupportedModule = 2,
};
