#pragma once

// Parametric loudspeaker-in-cabinet and microphone model that renders the factory cabinet
// responses. One response is an impulse train (the near speaker, the other speakers of the
// cabinet, the back wave of an open cabinet, a floor reflection for distant microphones) run
// through the voicing of driver and microphone: low resonance of the driver in its box, cone
// break-up peaks, a fourth-order high roll-off, the microphone's low cut, proximity effect,
// presence and roll-off, and the position on the cone. Designs are in Hz, so one response
// sounds the same at every rate. Deterministic; message thread only (it allocates).
class CabResponseModel
{
public:
    enum class Cabinet
    {
        Bassman4x10,
        Marshall1960A,
        Marshall1960BT75,
        Marshall1960BV30,
        MarshallGreenbacks,
        MesaRectifier,
        TwinReverb,
        AC30Blues,
        AC30Silvers,
        Blackface2x12,
        SVT810,
        JC120,
        Sheffield5150,
        TweedDeluxe,
        DeluxeReverb,
        B15,
        AguilarDB115,
        Hartke4x10,
        Matchless2x12,
        Hiwatt4x12,
        ENGLPro,
        Orange4x12,
        RandallUberkab,
        Soldano4x12,
        VHTUberkab
    };

    enum class Mic
    {
        SM57,
        SM7,
        R121,
        U47,
        U87,
        C414,
        Generic
    };

    // Where the microphone points: dust cap (brightest) to cone edge (darkest).
    enum class Position
    {
        Cap,
        CapEdge,
        Cone,
        ConeEdge,
        OnAxis,
        FarField
    };

    struct Spec
    {
        const char* name; // response name without the rate suffix; also seeds the cone detail
        Cabinet cabinet;
        Mic mic;
        Position position;
        double distanceInches; // grille to capsule
    };

    // Writes `length` samples at fs Hz, faded out towards the end and scaled so that the first
    // normTaps samples have a mean power gain of bandGain^2 over 100 Hz .. 5 kHz.
    static void render(const Spec& spec, double fs, float* out, int length, int normTaps);

    // Linear mean gain of the recorded cabinets in the guitar band (+14 dB: the cabinet module
    // plays them at a level factor of 0.2).
    static constexpr double bandGain = 5.0;
};
