// The synthesiser: flite with the cmu_us_slt voice, streaming its audio chunk by chunk. It
// says ASCII only, so each utterance is spelled first.
// The voice is one per process and flite is not made for parallel use, so syntheses are
// taken one at a time.
#pragma once
#include "Voice.h"

class TFliteVoice : public TVoice {
public:
    static TFliteVoice& Instance();
    int SampleRate() const override { return FSampleRate; }
    using TVoice::Speak;
    bool Speak(std::u16string_view utterance, const TChunkSink& sink, const TWordSink& words) override;

private:
    TFliteVoice();
    struct TState;
    TState* FState;
    int FSampleRate;
};
