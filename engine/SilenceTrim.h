// Drops the silence a synthesiser puts before the first word, keeping a short lead-in so
// that the first sound starts intact. Pure C++, fed chunk by chunk as audio streams in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The engine's levels. flite's leading silence carries noise up to about 55.
inline constexpr int SpeechSilenceThreshold = 80;
// Lead-in kept before the first sound: what precedes it is flite's silence (under -52 dBFS), so
// a few milliseconds keep a soft onset whole and start without a click, and every one more is
// heard as delay.
inline constexpr std::size_t SpeechLeadInMs = 5;

// A word is heard with its first sound, not in the silence before it (a pause, or the closure
// of a stop it starts with): moves `sample` to the first sound at or after it in a block of
// output (`count` samples from `blockStart`), no later than `limit`. False when the block is
// silent from there to its end and `limit` lies beyond: `sample` is then the next block's start.
bool MoveToFirstSound(std::size_t& sample, const std::int16_t* samples, std::size_t blockStart, std::size_t count,
                      std::size_t limit);

class TLeadingSilenceTrim {
public:
    // Samples whose magnitude stays below `threshold` count as silence; `leadIn` samples before
    // the first louder one are kept.
    TLeadingSilenceTrim(int threshold, std::size_t leadIn);

    // Appends to `out` what of this chunk is to be played.
    void Feed(const std::int16_t* samples, std::size_t count, std::vector<std::int16_t>& out);
    bool SoundStarted() const { return FStarted; }

private:
    int FThreshold;
    std::size_t FLeadIn;
    bool FStarted = false;
    std::vector<std::int16_t> FRecent;  // the last silent samples, up to FLeadIn of them
};
