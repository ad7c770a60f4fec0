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
    virtual ~TVoice() = default;
    virtual int SampleRate() const = 0;   // 16000 for every voice
    // Synthesises one utterance (UTF-16, already cut to a bounded length); false if
    // abandoned or failed.
    virtual bool Speak(std::u16string_view utterance, const TChunkSink& sink) = 0;
};
