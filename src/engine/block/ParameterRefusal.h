#pragma once

// Parameter values from outside the engine (the page, host automation, preset files, stored
// settings) that are not finite numbers: refused where they enter, before they reach a block,
// and logged. Control threads only (message and worker thread; see docs/THREADS.md).
class ParameterRefusal
{
public:
    // True for a finite value. Otherwise logs "[ERROR] <what>: ..." with the index and value and
    // returns false; the caller then changes nothing.
    static bool admit(const char* what, int index, float value);

    // Makes the effects' parameter store log what it refuses. Called once as the engine starts.
    static void installReporter() noexcept;

private:
    static void report(int index, float value);
};
