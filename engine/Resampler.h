// Converts a voice's 22,050 Hz output to the engine's 16,000 Hz, chunk by chunk: a windowed-
// sinc low-pass (pass band to 7 kHz, stop band from 8 kHz) evaluated at each output instant,
// so nothing above the new Nyquist frequency folds back, and its state carried from one chunk
// to the next, so joins are seamless.
// Pure C++: built natively too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class TResampler {
public:
    static constexpr int InputRate = 22050;
    static constexpr int OutputRate = 16000;

    // Appends to `out` every output sample that the input so far decides.
    void Feed(const std::int16_t* samples, std::size_t count, std::vector<std::int16_t>& out);
    // Appends the rest, as if silence followed: the output then spans the whole input.
    void Finish(std::vector<std::int16_t>& out);
    void Reset();

    // The output sample at the instant of an input sample.
    static std::size_t OutputIndex(std::uint64_t inputSample);

private:
    void Produce(std::vector<std::int16_t>& out, std::uint64_t availableInput);

    std::vector<float> FInput;    // the input from FBase on
    std::uint64_t FBase = 0;      // absolute index of FInput[0]
    std::uint64_t FFed = 0;       // input samples fed
    std::uint64_t FProduced = 0;  // output samples made
};
