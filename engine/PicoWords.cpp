#include "PicoWords.h"

#include "SilenceTrim.h"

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

constexpr std::string_view Mark = "<mark name=\"w\"/>";
// Runs of steps longer than this are a sentence's analysis, not the usual run.
constexpr std::size_t LongestUsualRun = 64;
// Runs seen before the usual one is trusted.
constexpr std::size_t RunsToLearn = 4;

}  // namespace

std::vector<TPicoWords::TWordSpan> TPicoWords::WordsOf(std::u16string_view text) {
    std::vector<TWordSpan> words;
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
        if (first < last) words.push_back({first, last - first});
    }
    return words;
}

TPicoWords::TPicoWords(std::u16string_view utterance, const textprep::TConverted& pico) {
    for (const TWordSpan& span : WordsOf(utterance)) FWords.push_back({span});
    FMarked.reserve(pico.Text.size() + FWords.size() * 3 * Mark.size());
    std::size_t k = 1;  // the first word starts with the first sound: no marks
    for (std::size_t i = 0; i < pico.Text.size(); ++i) {
        // Words Pico's text lost (nothing of them is left) get no marks.
        while (k < FWords.size() && pico.Source[i] >= FWords[k].Span.Position + FWords[k].Span.Length) ++k;
        if (k < FWords.size() && pico.Source[i] >= FWords[k].Span.Position && pico.Text[i] != ' ') {
            for (unsigned m = MarksOf(FMarkedWords.size()); m > 0; --m) FMarked += Mark;
            FWords[k].Marked = true;
            FMarkedWords.push_back(k);
            ++k;
        }
        FMarked += pico.Text[i];
    }
    if (!FWords.empty()) FWords[0].Place = 0;
}

std::size_t TPicoWords::UsualSteps() const {
    std::size_t best = 0, total = 0;
    for (std::size_t r = 1; r < FRuns.size(); ++r) {
        total += FRuns[r];
        if (best == 0 || FRuns[r] > FRuns[best]) best = r;
    }
    return total >= RunsToLearn ? best : 0;
}

void TPicoWords::Steps(std::size_t steps, std::size_t sample) {
    if (sample == 0) return;  // the analysis before the first sound
    const std::size_t usual = UsualSteps();
    if (steps <= LongestUsualRun) {
        if (FRuns.size() <= steps) FRuns.resize(steps + 1);
        ++FRuns[steps];
    }
    if (usual == 0) return;
    // The pieces of sound come in pairs, with no step between the two of a pair: marks passing
    // there make a run of their own.
    if (steps > usual && (steps - usual) % StepsPerMark == 0) {
        Place(static_cast<unsigned>((steps - usual) / StepsPerMark), sample);
    } else if (steps < usual && steps > 0 && steps % StepsPerMark == 0) {
        Place(static_cast<unsigned>(steps / StepsPerMark), sample);
    }
}

// Which marked words these marks were: the next ones, maybe some of them lost before, maybe
// several at one place. The reading that takes the fewest words wins.
void TPicoWords::Place(unsigned marks, std::size_t sample) {
    for (std::size_t total = 1; total <= 5; ++total) {
        for (std::size_t lost = 0; lost <= 2 && lost < total; ++lost) {
            const std::size_t together = total - lost;
            if (together > 3 || FNextMarked + total > FMarkedWords.size()) continue;
            unsigned sum = 0;
            for (std::size_t j = FNextMarked + lost; j < FNextMarked + total; ++j) sum += MarksOf(j);
            if (sum != marks) continue;
            for (std::size_t j = FNextMarked; j < FNextMarked + total; ++j) FWords[FMarkedWords[j]].Place = sample;
            FNextMarked += total;
            return;
        }
    }
}

void TPicoWords::Feed(const std::int16_t* samples, std::size_t count, const TVoice::TWordSink& tell) {
    const std::size_t begin = FSeen, end = FSeen + count;
    FSeen = end;
    while (FNext < FWords.size()) {
        // A word without a place of its own goes with the next word that has one.
        std::size_t place = SIZE_MAX;
        for (std::size_t k = FNext; k < FWords.size() && place == SIZE_MAX; ++k) {
            place = FWords[k].Place;
            if (FWords[k].Marked || k == 0) break;
        }
        if (place == SIZE_MAX || place >= end) return;
        std::size_t limit = end;  // where the next word's place cuts the search short
        if (FNext + 1 < FWords.size() && FWords[FNext + 1].Marked) limit = std::min(limit, FWords[FNext + 1].Place);
        std::size_t at = std::max({place, begin, FLastTold});
        while (at < limit && std::abs(static_cast<int>(samples[at - begin])) < SpeechSilenceThreshold) ++at;
        if (at == end) return;  // silent to this chunk's end: the sound may come in the next
        tell({FWords[FNext].Span.Position, FWords[FNext].Span.Length, at});
        FLastTold = at;
        ++FNext;
    }
}

void TPicoWords::Finish(const TVoice::TWordSink& tell) {
    if (FSeen == 0) return;
    for (; FNext < FWords.size(); ++FNext) {
        const std::size_t at = std::max(FLastTold, FSeen - 1);
        tell({FWords[FNext].Span.Position, FWords[FNext].Span.Length, at});
        FLastTold = at;
    }
}
