// A synthesiser as the engine sees it: one utterance of text in, PCM chunks out. The engine
// never knows which synthesiser speaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

class TVoice {
public:
    // Each chunk as soon as it is made; the sink returns false to abandon the utterance.
    using TChunkSink = std::function<bool(const std::int16_t* samples, std::size_t count)>;
    // Where a word of the utterance starts in the voice's output.
    struct TWord {
        std::size_t Position;  // UTF-16 units from the utterance's start
        std::size_t Length;    // UTF-16 units
        std::size_t Sample;    // samples from the utterance's first one handed to the chunk sink
    };
    // Called in utterance order, each word before the chunk that holds its first sample, so a
    // caller can tie it to that chunk. Empty: the caller does not want words.
    using TWordSink = std::function<void(const TWord& word)>;
    virtual ~TVoice() = default;
    virtual int SampleRate() const = 0;   // 16000 for every voice
    // Synthesises one utterance (UTF-16, already cut to a bounded length); false if
    // abandoned or failed.
    virtual bool Speak(std::u16string_view utterance, const TChunkSink& sink, const TWordSink& words) = 0;
    bool Speak(std::u16string_view utterance, const TChunkSink& sink) { return Speak(utterance, sink, {}); }
};
