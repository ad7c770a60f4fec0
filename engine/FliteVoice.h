// The synthesiser: flite with the cmu_us_slt voice, streaming its audio chunk by chunk.
// The voice is one per process and flite is not made for parallel use, so syntheses are
// taken one at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TFliteVoice {
public:
    // Receives each chunk as soon as flite has made it; returns false to abandon the utterance.
    using TChunkSink = std::function<bool(const std::int16_t* samples, std::size_t count)>;

    static TFliteVoice& Instance();
    int SampleRate() const { return FSampleRate; }
    // Synthesises one ASCII utterance; returns false if it was abandoned or failed.
    bool Speak(const std::string& text, const TChunkSink& sink);

private:
    TFliteVoice();
    struct TVoice;
    TVoice* FVoice;
    int FSampleRate;
};
