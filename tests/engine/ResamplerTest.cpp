// eSpeak NG's 22,050 Hz made 16,000 Hz: the same output however the input is cut into chunks,
// tones below the new Nyquist frequency kept, those above it removed rather than folded back.
#include "Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const double Pi = std::acos(-1.0);

std::vector<std::int16_t> Tone(double hz, std::size_t count, double amplitude = 10000) {
    std::vector<std::int16_t> s(count);
    for (std::size_t i = 0; i < count; ++i)
        s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * Pi * hz * i / TResampler::InputRate)));
    return s;
}

std::vector<std::int16_t> Resampled(const std::vector<std::int16_t>& in, const std::vector<std::size_t>& chunks) {
    TResampler r;
    std::vector<std::int16_t> out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < in.size(); ++i) {
        const std::size_t n = std::min(chunks[i % chunks.size()], in.size() - at);
        r.Feed(in.data() + at, n, out);
        at += n;
    }
    r.Finish(out);
    return out;
}

double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(Resampler, ChunksOfAnyLengthGiveTheSameOutputAsTheWhole) {
    const std::vector<std::int16_t> in = Tone(440, 22050);
    const std::vector<std::int16_t> whole = Resampled(in, {in.size()});
    // The output spans the input: one second in, one second out.
    EXPECT_EQ(whole.size(), 16000u);
    for (const std::vector<std::size_t>& chunks :
         std::vector<std::vector<std::size_t>>{{1}, {661}, {7, 1000, 3, 48, 49}, {4096}}) {
        EXPECT_EQ(Resampled(in, chunks), whole) << "first chunk " << chunks[0];
    }
    // A second utterance after Finish starts afresh.
    TResampler r;
    std::vector<std::int16_t> first, second;
    r.Feed(in.data(), in.size(), first);
    r.Finish(first);
    r.Feed(in.data(), in.size(), second);
    r.Finish(second);
    EXPECT_EQ(first, second);
}

TEST(Resampler, KeepsTonesInThePassBandAndRemovesThoseAboveTheNewNyquistFrequency) {
    const struct {
        double Hz;
        double MinGain, MaxGain;
    } cases[] = {
        {200, 0.99, 1.01}, {1000, 0.99, 1.01}, {5000, 0.98, 1.02}, {6800, 0.95, 1.03},
        // Above 8 kHz a tone would come back as one below it: it must be gone instead.
        {8600, 0, 0.003}, {9500, 0, 0.001}, {10500, 0, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hz);
        const auto in = Tone(c.Hz, 22050);
        const auto out = Resampled(in, {661});
        // Away from the ends, where the filter reaches past the input.
        const double gain = Rms(out, 1000, 15000) / Rms(in, 1400, 20600);
        EXPECT_GE(gain, c.MinGain);
        EXPECT_LE(gain, c.MaxGain);
    }
    // A tone in the pass band comes out as the same tone sampled at 16 kHz, in time with it.
    const auto out = Resampled(Tone(1000, 22050), {661});
    double error = 0;
    for (std::size_t n = 1000; n < 15000; ++n)
        error = std::max(error, std::fabs(out[n] - 10000 * std::sin(2 * Pi * 1000 * n / TResampler::OutputRate)));
    EXPECT_LT(error, 150);
}

TEST(Resampler, AnInputSampleMapsToTheOutputSampleAtTheSameInstant) {
    EXPECT_EQ(TResampler::OutputIndex(0), 0u);
    EXPECT_EQ(TResampler::OutputIndex(22050), 16000u);
    EXPECT_EQ(TResampler::OutputIndex(441), 320u);
    EXPECT_EQ(TResampler::OutputIndex(1), 1u);  // 0.726 rounds up
}

}  // namespace
