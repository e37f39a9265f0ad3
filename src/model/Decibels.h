#pragma once

// Gain to decibels and back, in single precision.
float fromDb(float dB);
// -1000 for gains below 0.00001 (zero and negative gains included).
float toDb(float gain);
