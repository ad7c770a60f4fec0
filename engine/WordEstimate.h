// Places the words of an utterance in the output of a voice that cannot say where they are
// (Pico). Fed its output chunk by chunk before each is handed on, it tells each word before the
// chunk that holds its estimated first sample, never before its sound can have started:
// - the first word starts with the first sound, and the first word after a pause (silence long
//   enough to be one) with the sound after it;
// - between, the words of a phrase (up to a clause or sentence mark) follow one another by
//   their spelled length at the voice's pace, measured on the phrases it has said so far;
// - a pause that comes well before a phrase's estimated end (under BreakShare of it) is taken as
//   a break inside it: the rest of the phrase starts after it; a later one as its end, the words
//   not told yet told at once (late rather than early).
// Pure C++, so it can be measured and tested anywhere.
#pragma once
#include "Voice.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TWordEstimate {
public:
    // `pace`: samples per unit of spelled length, the voice's so far (kept by the caller).
    TWordEstimate(std::u16string_view utterance, double& pace);
    // Tells the words due in this chunk (the next one handed on).
    void Feed(const std::int16_t* samples, std::size_t count, const TVoice::TWordSink& tell);
    // After the last chunk was fed, before it is handed on: the words not told yet, in it.
    void Finish(const TVoice::TWordSink& tell);

    // Silence below this magnitude, for this long, is a pause.
    static constexpr int SilenceThreshold = 80;
    static constexpr std::size_t PauseSamples = 16000 * 120 / 1000;
    // Samples per unit of spelled length: a start for a voice, and the bounds of what is measured.
    static constexpr double StartPace = 900, MinPace = 400, MaxPace = 3000;
    // A pause before this share of a phrase's estimated length is a break inside it; later, its end.
    static constexpr double BreakShare = 0.4;

    struct TPlannedWord {
        std::size_t Position, Length;
        double Weight;       // spelled length
        bool EndsPhrase;
    };
    static std::vector<TPlannedWord> WordsOf(std::u16string_view utterance);

private:
    void StartPhrase(std::size_t at);
    void Measure(double samples, double weight);  // a phrase's length: the pace moves towards it
    void TellDue(std::size_t end, const TVoice::TWordSink& tell, bool all);
    double PhraseWeight() const;

    std::vector<TPlannedWord> FWords;
    double& FPace;
    std::size_t FNext = 0;         // the next word to tell
    std::size_t FPhraseFirst = 0;  // the first word of the phrase being said
    std::size_t FPhraseStart = 0;  // its sample
    bool FInPhrase = false;        // the phrase's sound has started, no pause since
    bool FSounded = false;         // any sound yet
    std::size_t FNextPhraseBy = SIZE_MAX;  // the next phrase starts by here even without a pause
    double FToldPhraseWeight = 0;  // of the phrase told to its end, until its pause measures it
    std::size_t FSeen = 0;         // samples fed
    std::size_t FSilent = 0;       // silent samples at the end of what was fed
    std::size_t FChunkStart = 0, FChunkEnd = 0;  // the chunk being fed
};
