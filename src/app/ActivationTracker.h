#pragma once

// Turns the window system's repeated activation reports into one report per change.
class ActivationTracker
{
public:
    // True when `active` differs from the last state reported (initially inactive).
    bool changed(bool active) noexcept
    {
        if (active == last)
            return false;
        last = active;
        return true;
    }

private:
    bool last = false;
};
