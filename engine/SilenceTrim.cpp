/*
 * Silence is judged sample by sample, and a magnitude equal to the threshold is already sound. The
 * trim holds back silent chunks until the first sound, then passes everything on, later pauses
 * included; nothing sets it back, so another trim needs a new object.
 */
#include "SilenceTrim.h"

#include <algorithm>
#include <cstdlib>

TLeadingSilenceTrim::TLeadingSilenceTrim(int threshold, std::size_t leadIn)
    : FThreshold(threshold), FLeadIn(leadIn) {}

void TLeadingSilenceTrim::Feed(const std::int16_t* samples, std::size_t count, std::vector<std::int16_t>& out) {
    if (FStarted) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    std::size_t first = 0;
    while (first < count && std::abs(static_cast<int>(samples[first])) < FThreshold) ++first;
    if (first == count) {
        // Still silent: remember only the tail that may become the lead-in.
        FRecent.insert(FRecent.end(), samples, samples + count);
        if (FRecent.size() > FLeadIn) FRecent.erase(FRecent.begin(), FRecent.end() - FLeadIn);
        return;
    }
    FStarted = true;
    const std::size_t fromChunk = first < FLeadIn ? first : FLeadIn;
    // With a lead-in of 80 and sound at index 30, 30 samples come from this chunk and 50 from the
    // held tail, or fewer if less was held.
    const std::size_t fromRecent = FLeadIn - fromChunk < FRecent.size() ? FLeadIn - fromChunk : FRecent.size();
    out.insert(out.end(), FRecent.end() - fromRecent, FRecent.end());
    out.insert(out.end(), samples + (first - fromChunk), samples + count);
    FRecent.clear();
    FRecent.shrink_to_fit();
}

bool MoveToFirstSound(std::size_t& sample, const std::int16_t* samples, std::size_t blockStart, std::size_t count,
                      std::size_t limit) {
    const std::size_t end = blockStart + count;
    // A sample before the block would make the unsigned index below wrap.
    std::size_t at = std::max(sample, blockStart);
    while (at < end && at < limit && std::abs(static_cast<int>(samples[at - blockStart])) < SpeechSilenceThreshold) ++at;
    sample = at;
    // Reaching the limit counts as found, even in silence.
    return at < end || at >= limit;
}
