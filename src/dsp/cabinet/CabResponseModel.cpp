#include "dsp/cabinet/CabResponseModel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace
{
constexpr double kPi = std::numbers::pi;
constexpr double kInch = 0.0254;      // m
constexpr double kSoundSpeed = 343.0; // m/s

struct Peak
{
    double hz, db, q;
};

// Driver: break-up peaks of the cone and the high roll-off of the cone and voice coil.
struct Speaker
{
    Peak breakup[3];
    double rolloffHz, rolloffQ;
};

enum SpeakerId
{
    P10Q,
    G12M,
    T75,
    V30,
    C12N,
    Blue,
    Silver,
    Oxford12,
    SVT10,
    Roland12,
    Sheffield,
    P12R,
    K12K56,
    D140,
    Bass15,
    Alu10,
    G12M25,
    Fane,
    T75V30,
    V12
};

constexpr Speaker kSpeakers[] = {
    {{{1200, 3, 1.5}, {2600, 5, 2.5}, {4200, 3, 3}}, 5200, 0.8},     // P10Q: 10" alnico
    {{{700, 2, 1.2}, {1900, 4, 2}, {3300, 3, 3}}, 4600, 0.9},        // G12M: warm 12"
    {{{1100, -2.5, 1}, {2800, 5, 2.2}, {4800, 4, 3}}, 5800, 0.85},   // T75: scooped, bright
    {{{1500, 5, 1.8}, {2700, -2, 3}, {4300, 5, 3}}, 5300, 0.9},      // V30: forward mids
    {{{900, 1, 1}, {2500, 4, 2}, {4500, 3, 3}}, 6200, 0.8},          // C12N: clean ceramic 12"
    {{{1000, 2, 1.3}, {3000, 6, 2.5}, {5200, 3, 3}}, 6000, 0.9},     // Blue: chiming alnico
    {{{1200, 2, 1.5}, {3300, 5, 2.5}, {5500, 3, 3}}, 6300, 0.85},    // Silver
    {{{1100, 1.5, 1.2}, {2400, 3.5, 2}, {4000, 3, 2.5}}, 5600, 0.8}, // Oxford12
    {{{800, 2, 1}, {2000, 3, 2}, {3500, 2, 2.5}}, 4000, 0.8},        // SVT10: bass 10"
    {{{1000, 1, 1}, {2400, 2, 2}, {5500, 3, 3}}, 7000, 0.75},        // Roland12: flat, wide
    {{{1300, 3, 1.5}, {2600, 4, 2}, {4600, 3, 3}}, 5200, 0.9},       // Sheffield
    {{{1000, 2, 1.2}, {2300, 4, 2}, {3800, 3, 2.5}}, 4900, 0.85},    // P12R: small alnico 12"
    {{{1300, 2, 1.5}, {2900, 4, 2.5}, {5000, 3, 3}}, 5600, 0.85},    // K12K56
    {{{900, 2, 1.3}, {2200, 4, 2}, {4000, 4, 3}}, 4800, 0.8},        // D140: 15", aluminium cap
    {{{600, 1, 1}, {1600, 2, 2}, {2800, 2, 2}}, 3000, 0.75},         // Bass15
    {{{1500, 3, 1.5}, {3200, 5, 2}, {6000, 4, 3}}, 7000, 0.8},       // Alu10: aluminium 10"
    {{{750, 2.5, 1.2}, {2100, 4.5, 2}, {3600, 2.5, 3}}, 4800, 0.9},  // G12M25
    {{{1300, 3, 1.5}, {3000, 4, 2.5}, {4700, 2, 3}}, 5400, 0.85},    // Fane
    {{{1300, 2, 1.5}, {2800, 2.5, 2.5}, {4500, 4.5, 3}}, 5500, 0.9}, // T75V30: mixed loading
    {{{1400, 4, 1.6}, {2600, 3, 2.5}, {4500, 3, 3}}, 5400, 0.9},     // V12
};

// Box: driver count on a grid of the given pitch, back, and the low resonance of the loaded
// driver (high-pass frequency and Q: closed boxes peak, open backs roll off gently).
struct Box
{
    SpeakerId speaker;
    int count;
    double pitchInches;
    bool openBack;
    double lowHz, lowQ;
    double thumpDb; // box resonance a little above the low resonance
};

constexpr Box kBoxes[] = {
    {P10Q, 4, 11, true, 95, 0.7, 1.0},        // Bassman4x10
    {G12M, 4, 14, false, 90, 1.15, 3.0},      // Marshall1960A
    {T75, 4, 14, false, 92, 1.2, 3.5},        // Marshall1960BT75
    {V30, 4, 14, false, 92, 1.2, 3.5},        // Marshall1960BV30
    {G12M, 4, 14, false, 88, 1.1, 3.0},       // MarshallGreenbacks
    {V30, 4, 14.5, false, 82, 1.3, 4.5},      // MesaRectifier
    {C12N, 2, 13, true, 105, 0.7, 1.0},       // TwinReverb
    {Blue, 2, 13, true, 110, 0.65, 0.5},      // AC30Blues
    {Silver, 2, 13, true, 110, 0.65, 0.5},    // AC30Silvers
    {Oxford12, 2, 13, true, 100, 0.7, 1.0},   // Blackface2x12
    {SVT10, 8, 11, false, 60, 1.2, 4.0},      // SVT810
    {Roland12, 2, 13, true, 100, 0.7, 0.5},   // JC120
    {Sheffield, 4, 14, false, 85, 1.25, 4.0}, // Sheffield5150
    {P12R, 1, 0, true, 120, 0.65, 1.5},       // TweedDeluxe
    {K12K56, 1, 0, true, 110, 0.7, 1.0},      // DeluxeReverb
    {D140, 1, 0, false, 50, 1.0, 3.0},        // B15
    {Bass15, 1, 0, false, 45, 0.9, 3.0},      // AguilarDB115
    {Alu10, 4, 11, false, 60, 1.0, 3.0},      // Hartke4x10
    {G12M25, 2, 13, true, 100, 0.75, 1.5},    // Matchless2x12
    {Fane, 4, 14, false, 90, 1.15, 3.0},      // Hiwatt4x12
    {V30, 4, 14, false, 85, 1.25, 4.0},       // ENGLPro
    {V30, 4, 14, false, 88, 1.3, 4.5},        // Orange4x12
    {T75V30, 4, 14.5, false, 84, 1.25, 4.0},  // RandallUberkab
    {V12, 4, 14, false, 90, 1.2, 3.5},        // Soldano4x12
    {V30, 4, 14.5, false, 80, 1.3, 5.0},      // VHTUberkab
};

// Microphone voicing; the proximity boost is its value at the grille and fades with distance.
struct MicVoice
{
    double lowCutHz, proximityDb;
    Peak presence;
    double rolloffHz;
};

constexpr MicVoice kMics[] = {
    {70, 6, {5500, 5, 1.3}, 12500},   // SM57
    {50, 5, {3500, 2, 0.7}, 11000},   // SM7
    {30, 6, {4000, -1.5, 0.7}, 8000}, // R121: ribbon, dark
    {30, 3, {6500, 3, 1.0}, 14000},   // U47
    {40, 3, {9000, 3.5, 1.2}, 16000}, // U87
    {40, 3, {10000, 4, 1.0}, 17000},  // C414
    {50, 4, {4500, 2.5, 1.0}, 12000}, // Generic
};

// Position on the speaker: scales the roll-off frequencies and the break-up peaks.
struct Aim
{
    double brightness, breakup;
};

constexpr Aim kAims[] = {
    {1.25, 1.2},  // Cap
    {1.0, 1.0},   // CapEdge
    {0.85, 0.85}, // Cone
    {0.72, 0.7},  // ConeEdge
    {1.15, 1.1},  // OnAxis
    {0.85, 0.9},  // FarField
};

// Distances to the other drivers of 2-, 4- and 8-speaker boxes, in grid pitches, seen from the
// miked driver (the 8x10 is miked at the second driver of one column of four).
constexpr double kOthers2[] = {1.0};
constexpr double kOthers4[] = {1.0, 1.0, std::numbers::sqrt2};
constexpr double kOthers8[] = {1.0, 1.0, 2.0, 1.0, std::numbers::sqrt2, std::numbers::sqrt2, 2.2360680};

// Second-order section in double precision (cookbook designs, direct form II transposed).
struct Section
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    void run(std::vector<double>& x) const
    {
        double s1 = 0, s2 = 0;
        for (double& v : x)
        {
            const double y = b0 * v + s1;
            s1 = b1 * v - a1 * y + s2;
            s2 = b2 * v - a2 * y;
            v = y;
        }
    }
};

Section normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Design frequencies stay below 0.45 fs so the low rates keep a valid filter.
double omega(double hz, double fs)
{
    return 2.0 * kPi * std::min(hz, 0.45 * fs) / fs;
}

Section peaking(double fs, const Peak& p)
{
    const double w = omega(p.hz, fs), A = std::pow(10.0, p.db / 40.0), al = std::sin(w) / (2.0 * p.q);
    const double c = std::cos(w);
    return normalised(1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
}

Section lowPass(double fs, double hz, double q)
{
    const double w = omega(hz, fs), al = std::sin(w) / (2.0 * q), c = std::cos(w);
    return normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
}

Section highPass(double fs, double hz, double q)
{
    const double w = omega(hz, fs), al = std::sin(w) / (2.0 * q), c = std::cos(w);
    return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}

// Shelf slope 1.
Section lowShelf(double fs, double hz, double db)
{
    const double w = omega(hz, fs), A = std::pow(10.0, db / 40.0), c = std::cos(w);
    const double beta = 2.0 * std::sqrt(A) * std::sin(w) / 2.0 * std::sqrt(2.0);
    return normalised(A * ((A + 1) - (A - 1) * c + beta), 2 * A * ((A - 1) - (A + 1) * c),
                      A * ((A + 1) - (A - 1) * c - beta), (A + 1) + (A - 1) * c + beta,
                      -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - beta);
}

// Adds gain at a fractional delay (seconds), split linearly between two samples.
void addTap(std::vector<double>& x, double fs, double seconds, double gain)
{
    const double pos = seconds * fs;
    const auto i = static_cast<size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    if (i < x.size())
        x[i] += gain * (1.0 - frac);
    if (i + 1 < x.size())
        x[i + 1] += gain * frac;
}

// Small deterministic generator for the cone detail of one response (FNV-1a of its name).
class Detail
{
public:
    explicit Detail(const char* name)
    {
        for (const char* p = name; *p != 0; ++p)
            state = (state ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    }
    double next() // 0 .. 1
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }

private:
    uint64_t state = 1469598103934665603ull;
};

// Impulse train of the box: near driver, the other drivers, the back wave, a floor reflection.
std::vector<double> arrivals(const CabResponseModel::Spec& s, const Box& box, double fs, int length)
{
    std::vector<double> x(static_cast<size_t>(length), 0.0), back(x.size(), 0.0);
    const double d = s.distanceInches * kInch;
    const double r0 = d + kInch; // the acoustic centre sits about an inch behind the grille
    const double t0 = d / kSoundSpeed;
    addTap(x, fs, t0, 1.0);
    const double* others = box.count == 8 ? kOthers8 : box.count == 4 ? kOthers4 : kOthers2;
    for (int k = 0; k + 1 < box.count; ++k)
    {
        const double r = std::hypot(r0, others[k] * box.pitchInches * kInch);
        addTap(x, fs, t0 + (r - r0) / kSoundSpeed, 0.5 * r0 / r); // 0.5: seen off axis
    }
    if (s.distanceInches >= 3.0)
    {
        const double r = std::hypot(r0, 0.7); // mirror image 0.35 m below the floor
        addTap(x, fs, t0 + (r - r0) / kSoundSpeed, 0.6 * r0 / r);
    }
    if (box.openBack)
    {
        const double path = 0.5; // m, round the box from the back of the cone
        addTap(back, fs, t0 + path / kSoundSpeed, -0.4 * r0 / (r0 + path));
        lowPass(fs, 500.0, 0.6).run(back); // only the low end wraps round
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += back[i];
    }
    return x;
}

// Driver in its box, then the microphone.
void voice(const CabResponseModel::Spec& s, const Box& box, double fs, std::vector<double>& x)
{
    const Speaker& spk = kSpeakers[box.speaker];
    const MicVoice& mic = kMics[static_cast<int>(s.mic)];
    const Aim& aim = kAims[static_cast<int>(s.position)];
    highPass(fs, box.lowHz, box.lowQ).run(x);
    peaking(fs, {box.lowHz * 1.6, box.thumpDb, 1.0}).run(x);
    for (const Peak& p : spk.breakup)
        peaking(fs, {p.hz, p.db * aim.breakup, p.q}).run(x);
    Detail detail(s.name);
    for (int k = 0; k < 3; ++k)
    {
        const double hz = 600.0 * std::pow(10.0, detail.next());
        const double db = (2.0 * detail.next() - 1.0) * 3.5;
        peaking(fs, {hz, db, 3.0 + 5.0 * detail.next()}).run(x);
    }
    lowPass(fs, spk.rolloffHz * aim.brightness, spk.rolloffQ).run(x);
    lowPass(fs, spk.rolloffHz * aim.brightness * 1.15, 0.6).run(x);
    highPass(fs, mic.lowCutHz, 0.7).run(x);
    lowShelf(fs, 250.0, mic.proximityDb / (1.0 + s.distanceInches / 1.5)).run(x);
    peaking(fs, mic.presence).run(x);
    lowPass(fs, mic.rolloffHz, 0.7).run(x);
}

// Raised-cosine fade from 8 ms to the end of the stored response.
void fadeOut(std::vector<double>& x, double fs)
{
    const size_t start = std::min(x.size(), static_cast<size_t>(0.008 * fs));
    const double span = static_cast<double>(x.size() - start);
    for (size_t i = start; i < x.size(); ++i)
        x[i] *= 0.5 * (1.0 + std::cos(kPi * static_cast<double>(i - start) / span));
}

// Mean of |H|^2 of the first taps samples at 48 log-spaced frequencies from 100 Hz to 5 kHz.
double bandPower(const std::vector<double>& x, double fs, int taps)
{
    constexpr int points = 48;
    double sum = 0.0;
    for (int k = 0; k < points; ++k)
    {
        const double hz = 100.0 * std::pow(50.0, k / (points - 1.0));
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi * hz / fs);
        std::complex<double> turn = 1.0, acc = 0.0;
        const size_t n = std::min(x.size(), static_cast<size_t>(std::max(taps, 0)));
        for (size_t i = 0; i < n; ++i, turn *= step)
            acc += x[i] * turn;
        sum += std::norm(acc);
    }
    return sum / points;
}
} // namespace

void CabResponseModel::render(const Spec& spec, double fs, float* out, int length, int normTaps)
{
    const Box& box = kBoxes[static_cast<int>(spec.cabinet)];
    std::vector<double> x = arrivals(spec, box, fs, length);
    voice(spec, box, fs, x);
    fadeOut(x, fs);
    const double power = bandPower(x, fs, normTaps);
    const double scale = power > 0.0 ? bandGain / std::sqrt(power) : 0.0;
    for (int i = 0; i < length; ++i)
        out[i] = static_cast<float>(x[static_cast<size_t>(i)] * scale);
}
