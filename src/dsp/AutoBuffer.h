#pragma once

// One channel of 32-bit float samples. Resizing to the current length keeps the
// samples and allocates nothing, so per-block resizes are free once the block size is stable.
class AutoBuffer
{
public:
    AutoBuffer() noexcept = default;
    AutoBuffer(float* foreign, int n) noexcept : length(n), data(foreign), owned(false) {}
    ~AutoBuffer() { reset(); }

    AutoBuffer(const AutoBuffer&) = delete;
    AutoBuffer& operator=(const AutoBuffer&) = delete;
    AutoBuffer(AutoBuffer&& other) noexcept;
    AutoBuffer& operator=(AutoBuffer&& other) noexcept;

    // Returns the data pointer; allocates and zero-fills only when n differs from the length.
    float* resizeTo(int n);
    void reset() noexcept;

    // Adds other element by element; does nothing when the lengths differ.
    AutoBuffer& operator+=(AutoBuffer& other) noexcept;

    // Multiplies by a gain moving linearly from a (first sample) towards b.
    void interpolateMultiply(float a, float b) noexcept;

    int size() const noexcept { return length; }
    float* get() noexcept { return data; }
    const float* get() const noexcept { return data; }
    float& operator[](int i) noexcept { return data[i]; }
    float operator[](int i) const noexcept { return data[i]; }
    bool isOwned() const noexcept { return owned; }

    int length = 0;
    float* data = nullptr;
    bool owned = false;
};
