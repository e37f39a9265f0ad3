#pragma once

#include <complex>

// Passive treble-bass-middle network and its exact third-order transfer function
// H(s) = (b1 s + b2 s^2 + b3 s^3) / (1 + a1 s + a2 s^2 + a3 s^3).
// Topology: the source drives the treble cap C1 into the top of the treble pot R1 (its wiper is
// the output, unloaded) and, through the slope resistor R4, a node S; from S the bass cap C2
// goes to the bottom of the treble pot and the top of the bass pot R2 (a variable resistor)
// whose bottom is the top of the middle pot R3; the middle cap C3 goes from S to the middle
// pot's wiper, whose bottom end is ground. Source impedance 0. Used only by the table generator.
class TonestackCircuit
{
public:
    struct Parts
    {
        double r1Treble, r2Bass, r3Middle, r4Slope; // ohms
        double c1Treble, c2Bass, c3Middle;          // farads
    };

    explicit TonestackCircuit(const Parts& values) noexcept : parts(values) {}

    // Pot fractions 0..1: the share of the treble and middle pots between wiper and bottom end
    // (1 = wiper at the top), and the share of the bass pot in circuit.
    void setPots(double bass, double middle, double treble) noexcept;

    // Vout / Vin at `hz`.
    std::complex<double> response(double hz) const noexcept;

private:
    Parts parts;
    double b1 = 0, b2 = 0, b3 = 0, a1 = 0, a2 = 0, a3 = 0;
};
