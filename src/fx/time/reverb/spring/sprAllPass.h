#pragma once

// Second-order section of the spring's dispersion chain, direct form I in double precision
// (per-sample path only). After clear() it is a plain gain of 3 until coefficients are set.
class sprAllPass
{
public:
    sprAllPass() noexcept { clear(); }
    virtual ~sprAllPass() = default;
    sprAllPass(const sprAllPass&) = default;
    sprAllPass& operator=(const sprAllPass&) = default;

    virtual double tick(double x) noexcept { return computeSample(x); }
    virtual double computeSample(double x) noexcept;

    // Zero state and coefficients, then b0 = 3.
    void clear() noexcept;
    void setCoeffs(double nb0, double nb1, double nb2, double na1, double na2) noexcept;

protected:
    double x0 = 0.0, x1 = 0.0, x2 = 0.0;
    double y0 = 0.0, y1 = 0.0, y2 = 0.0;
    double a1 = 0.0, a2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;
};
