#include "Resampler.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// 16000 / 22050 in lowest terms: every Step input samples give Phases output samples.
constexpr int Phases = 320;
constexpr int Step = 441;
// Input samples each side of an output instant: enough taps for 70 dB over a 1 kHz transition.
constexpr int Half = 48;
constexpr int Taps = 2 * Half;
constexpr double CutoffHz = 7500;
constexpr double KaiserBeta = 7.0;

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// For each phase (where between two input samples the output instant falls), the weights of
// the input samples Half-1 before to Half after it, each phase's summing to one.
struct TFilter {
    std::array<std::array<float, Taps>, Phases> Weights;
    TFilter() {
        const double pi = std::acos(-1.0);
        const double fc = CutoffHz / TResampler::InputRate;  // cycles per input sample
        for (int p = 0; p < Phases; ++p) {
            const double delay = static_cast<double>(p) / Phases;
            double sum = 0;
            std::array<double, Taps> w{};
            for (int k = 0; k < Taps; ++k) {
                const double t = (k - (Half - 1)) - delay;
                const double sinc = t == 0 ? 2 * fc : std::sin(2 * pi * fc * t) / (pi * t);
                const double r = t / Half;
                const double window = std::fabs(r) >= 1 ? 0 : BesselI0(KaiserBeta * std::sqrt(1 - r * r)) / BesselI0(KaiserBeta);
                w[k] = sinc * window;
                sum += w[k];
            }
            for (int k = 0; k < Taps; ++k) Weights[p][k] = static_cast<float>(w[k] / sum);
        }
    }
};

const TFilter& Filter() {
    static const TFilter filter;
    return filter;
}

}  // namespace

std::size_t TResampler::OutputIndex(std::uint64_t inputSample) {
    return static_cast<std::size_t>((inputSample * Phases + Step / 2) / Step);
}

void TResampler::Reset() {
    FInput.clear();
    FBase = FFed = FProduced = 0;
}

void TResampler::Feed(const std::int16_t* samples, std::size_t count, std::vector<std::int16_t>& out) {
    FInput.insert(FInput.end(), samples, samples + count);
    FFed += count;
    Produce(out, FFed);
}

void TResampler::Finish(std::vector<std::int16_t>& out) {
    const std::uint64_t total = (FFed * Phases + Step - 1) / Step;  // the outputs within the input's span
    const std::uint64_t fed = FFed;
    FInput.resize(FInput.size() + Half + 1, 0.0f);
    Produce(out, fed + Half + 1);
    if (FProduced > total) out.resize(out.size() - static_cast<std::size_t>(FProduced - total));
    Reset();
}

// Output n lies at input instant n * Step / Phases; it needs the input up to Half samples past
// that instant's sample.
void TResampler::Produce(std::vector<std::int16_t>& out, std::uint64_t availableInput) {
    const TFilter& filter = Filter();
    for (;;) {
        const std::uint64_t position = FProduced * Step;
        const std::uint64_t at = position / Phases;
        const int phase = static_cast<int>(position % Phases);
        if (at + Half >= availableInput) break;
        float sum = 0;
        const auto& w = filter.Weights[phase];
        for (int k = 0; k < Taps; ++k) {
            const std::int64_t i = static_cast<std::int64_t>(at) - (Half - 1) + k;  // absolute input index
            if (i < static_cast<std::int64_t>(FBase)) continue;                       // before the start: silence
            sum += w[k] * FInput[static_cast<std::size_t>(i - static_cast<std::int64_t>(FBase))];
        }
        out.push_back(static_cast<std::int16_t>(std::clamp(std::lround(sum), -32768L, 32767L)));
        ++FProduced;
    }
    // Drop the input no later output needs.
    const std::uint64_t next = FProduced * Step / Phases;
    if (next > FBase + Half + 4096) {
        const std::uint64_t keepFrom = next - (Half - 1);
        FInput.erase(FInput.begin(), FInput.begin() + static_cast<std::ptrdiff_t>(keepFrom - FBase));
        FBase = keepFrom;
    }
}
