// How much of what an engine wrote was heard: the recording of the sink's monitor aligned with
// the written samples, then, frame by frame over the written speech, whether the recording
// holds it at its loudness.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

struct THeard {
    double Fraction = 0;     // of the written speech's loud frames, those heard at >= half their level
    double Correlation = 0;  // of the written speech with the recording where it was best aligned
};

namespace heard_detail {

constexpr std::size_t KFrame = 160;  // 10 ms at 16 kHz
constexpr int KLoud = 100;           // flite's and Pico's silence stays under this

inline double Energy(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return sum;
}

inline double Correlation(const std::vector<std::int16_t>& written, std::size_t first, std::size_t length,
                          const std::vector<std::int16_t>& recorded, std::size_t at) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i < length && at + i < recorded.size(); ++i) {
        const double x = written[first + i], y = recorded[at + i];
        xy += x * y, xx += x * x, yy += y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

}  // namespace heard_detail

inline THeard HeardAgainstWritten(const std::vector<std::int16_t>& written, const std::vector<std::int16_t>& recorded) {
    using namespace heard_detail;
    const auto loud = [](std::int16_t s) { return std::abs(int(s)) >= KLoud; };
    const auto firstLoud = std::find_if(written.begin(), written.end(), loud);
    if (firstLoud == written.end() || recorded.empty()) return {};
    const auto first = static_cast<std::size_t>(firstLoud - written.begin());
    const auto last = static_cast<std::size_t>(written.rend() - std::find_if(written.rbegin(), written.rend(), loud));
    const std::size_t length = last - first;

    // Coarse: frame energies matched at every frame offset; fine: samples around the best one.
    const std::size_t writtenFrames = length / KFrame + 1, recordedFrames = recorded.size() / KFrame + 1;
    std::vector<double> w(writtenFrames), r(recordedFrames);
    for (std::size_t f = 0; f < writtenFrames; ++f) w[f] = std::sqrt(Energy(written, first + f * KFrame, KFrame));
    for (std::size_t f = 0; f < recordedFrames; ++f) r[f] = std::sqrt(Energy(recorded, f * KFrame, KFrame));
    std::size_t bestFrame = 0;
    double best = -1;
    for (std::size_t at = 0; at < recordedFrames; ++at) {
        double xy = 0, yy = 0;
        for (std::size_t f = 0; f < writtenFrames && at + f < recordedFrames; ++f) xy += w[f] * r[at + f], yy += r[at + f] * r[at + f];
        const double score = yy > 0 ? xy / std::sqrt(yy) : 0;
        if (score > best) best = score, bestFrame = at;
    }
    THeard heard;
    std::size_t bestAt = bestFrame * KFrame;
    const std::size_t from = bestAt > 2 * KFrame ? bestAt - 2 * KFrame : 0;
    for (std::size_t at = from; at <= bestAt + 2 * KFrame && at < recorded.size(); ++at) {
        const double c = Correlation(written, first, length, recorded, at);
        if (c > heard.Correlation) heard.Correlation = c, bestAt = at;
    }

    std::size_t loudFrames = 0, heardFrames = 0;
    for (std::size_t f = 0; f * KFrame < length; ++f) {
        const double own = Energy(written, first + f * KFrame, KFrame);
        if (own < double(KLoud) * KLoud * KFrame) continue;
        ++loudFrames;
        if (Energy(recorded, bestAt + f * KFrame, KFrame) >= own / 4) ++heardFrames;  // >= half the level
    }
    heard.Fraction = loudFrames ? double(heardFrames) / loudFrames : 0;
    return heard;
}

}  // namespace testing_support
