#pragma once

// The cabinet codes of the cabinet modules: parameter 0 holds code k as k * 0.001, compared
// exactly (k = 0 .. 29).
struct CabCode
{
    enum class Kind
    {
        None,      // code 0: no cabinet
        Recorded,  // a recorded response of the factory cabinet database
        Equaliser, // one of six cabinets of eight equaliser filters
        Unmatched, // a value that is no code
    };

    Kind kind = Kind::Unmatched;
    unsigned entry = 0; // cabinet database entry of a recorded response
    int equaliser = 0;  // 0 .. 5 for an equaliser cabinet

    static CabCode decode(float v) noexcept;
};
