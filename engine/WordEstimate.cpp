#include "WordEstimate.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0; }

// Letters and digits of the languages Pico speaks; general punctuation, symbols and surrogates
// (outside the Basic Multilingual Plane, not said) are not.
bool IsWordChar(char16_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return true;
}

bool IsPhraseMark(char16_t c) {
    return c == ',' || c == ';' || c == ':' || c == '.' || c == '!' || c == '?' || c == ')' || c == 0x2026;
}

// Digits are said as several syllables each; a word's own boundary takes time too.
double Weight(std::u16string_view word) {
    double w = 2.0;
    for (const char16_t c : word) w += (c >= '0' && c <= '9') ? 3.0 : IsWordChar(c) ? 1.0 : 0.0;
    return w;
}

}  // namespace

std::vector<TWordEstimate::TPlannedWord> TWordEstimate::WordsOf(std::u16string_view text) {
    std::vector<TPlannedWord> words;
    for (std::size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        std::size_t first = start, last = i;
        while (first < last && !IsWordChar(text[first])) ++first;
        while (last > first && !IsWordChar(text[last - 1])) --last;
        bool mark = false;
        for (std::size_t k = last; k < i; ++k) mark = mark || IsPhraseMark(text[k]);
        if (first == last) {
            // A dash or other mark standing alone ends the phrase before it.
            if (!words.empty() && (mark || text[start] == '-' || text[start] == 0x2013 || text[start] == 0x2014))
                words.back().EndsPhrase = true;
            continue;
        }
        words.push_back({first, last - first, Weight(text.substr(first, last - first)), mark});
    }
    if (!words.empty()) words.back().EndsPhrase = true;
    return words;
}

TWordEstimate::TWordEstimate(std::u16string_view utterance, double& pace) : FWords(WordsOf(utterance)), FPace(pace) {}

double TWordEstimate::PhraseWeight() const {
    double w = 0;
    for (std::size_t k = FPhraseFirst; k < FWords.size(); ++k) {
        w += FWords[k].Weight;
        if (FWords[k].EndsPhrase) break;
    }
    return w;
}

void TWordEstimate::Measure(double samples, double weight) {
    FPace = std::clamp(0.6 * FPace + 0.4 * (samples / weight), MinPace, MaxPace);
}

void TWordEstimate::StartPhrase(std::size_t at) {
    FPhraseFirst = FNext;
    FPhraseStart = at;
    FInPhrase = true;
}

// The words of the phrase being said whose estimated start is before `end` (all of the
// phrase's when `all`), each in the chunk being fed at the latest.
void TWordEstimate::TellDue(std::size_t end, const TVoice::TWordSink& tell, bool all) {
    double offset = 0;
    for (std::size_t k = FPhraseFirst; k < FNext; ++k) offset += FWords[k].Weight;
    while (FNext < FWords.size()) {
        const TPlannedWord& w = FWords[FNext];
        const auto sample = FPhraseStart + static_cast<std::size_t>(offset * FPace);
        if (!all && sample >= end) break;
        tell({w.Position, w.Length, std::clamp(sample, FChunkStart, FChunkEnd - 1)});
        offset += w.Weight;
        ++FNext;
        if (w.EndsPhrase) {
            // The next phrase waits for the sound after its pause, or for this one's end; the
            // pause, when it comes, tells how long this one took.
            FInPhrase = false;
            FNextPhraseBy = FPhraseStart + static_cast<std::size_t>(offset * FPace * 1.3);
            FToldPhraseWeight = offset;
            break;
        }
    }
}

void TWordEstimate::Feed(const std::int16_t* samples, std::size_t count, const TVoice::TWordSink& tell) {
    FChunkStart = FSeen;
    FChunkEnd = FSeen + count;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = FSeen + i;
        if (std::abs(static_cast<int>(samples[i])) >= SilenceThreshold) {
            // A phrase starts with the first sound, after a pause, or where the last one should
            // have ended when the voice ran on without a pause.
            if (!FInPhrase && FNext < FWords.size() && (!FSounded || FSilent >= PauseSamples || at >= FNextPhraseBy)) {
                if (FSilent < PauseSamples) FToldPhraseWeight = 0;  // ran on: its length is unknown
                StartPhrase(at);
            }
            FSounded = true;
            FSilent = 0;
            continue;
        }
        if (++FSilent != PauseSamples) continue;
        const std::size_t pauseAt = at + 1 - PauseSamples;
        if (!FInPhrase) {
            // The pause after a phrase told to its end.
            if (FToldPhraseWeight > 0) Measure(pauseAt - FPhraseStart, FToldPhraseWeight);
            FToldPhraseWeight = 0;
            continue;
        }
        const double said = static_cast<double>(pauseAt - FPhraseStart);
        const double weight = PhraseWeight();
        TellDue(pauseAt, tell, false);
        if (!FInPhrase) continue;  // the phrase was told to its end
        if (said < BreakShare * weight * FPace) {
            // A break inside the phrase: its other words start after it.
            FPhraseFirst = FNext;
            FInPhrase = false;
            FNextPhraseBy = SIZE_MAX;
            continue;
        }
        // Its end, sooner than estimated: the words not told yet were said before the pause
        // (told late, never early). The pace is what this phrase took.
        Measure(said, weight);
        TellDue(pauseAt, tell, true);
        FNextPhraseBy = SIZE_MAX;
    }
    FSeen += count;
    if (FInPhrase) TellDue(FSeen, tell, false);
}

void TWordEstimate::Finish(const TVoice::TWordSink& tell) {
    if (FChunkEnd == 0) return;
    while (FNext < FWords.size()) {
        if (!FInPhrase) StartPhrase(FChunkEnd - 1);
        TellDue(FChunkEnd, tell, true);
    }
}
