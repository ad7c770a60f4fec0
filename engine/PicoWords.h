// Where Pico's words start in its sound. Pico's interface gives sound only, but a mark in its
// text (<mark name="…"/>) travels through its stages with the word it precedes, and where the
// mark passes the last stage its output reader passes it over: that costs a fixed number of
// extra steps, empty GetData calls, at exactly that place in the sound. So each word but the
// first gets marks before it, 1, 2 or 4 in turn, and the steps counted between two pieces of
// sound say which word starts there, also when Pico drops a mark, moves it to the end, or one
// place holds two words' marks (it reads "2,50 Euro" as "zwei Euro fünfzig").
// A word is told at the first sound at or after its place (a word after a pause, or starting
// with a closure, is not told in the silence before it); a word whose marks never came, with
// the next one that did. Pure C++, so it can be measured and tested anywhere.
#pragma once
#include "TextPrep.h"
#include "Voice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TPicoWords {
public:
    struct TWordSpan {
        std::size_t Position, Length;  // in the utterance, UTF-16 units
    };
    // The words of an utterance as Pico says them: blank-separated, without the punctuation
    // around them; a token without a letter or digit is not a word.
    static std::vector<TWordSpan> WordsOf(std::u16string_view utterance);

    // The utterance's words, and Pico's text of it (from ToPicoTextMapped).
    TPicoWords(std::u16string_view utterance, const textprep::TConverted& pico);

    // Pico's text with the marks in it.
    const std::string& MarkedText() const { return FMarked; }

    // Steps (GetData calls with nothing) counted before sound resumed at `sample`.
    void Steps(std::size_t steps, std::size_t sample);
    // Tells the words due in this chunk (the next one handed on).
    void Feed(const std::int16_t* samples, std::size_t count, const TVoice::TWordSink& tell);
    // After the last chunk was fed, before it is handed on: the words not told yet, in it.
    void Finish(const TVoice::TWordSink& tell);

    // Pico passes a mark with this many steps; a run of steps is this many per mark more than
    // the usual run between two pieces of sound.
    static constexpr std::size_t StepsPerMark = 6;
    // The marks before the k-th marked word (k from 0): a repeating pattern whose sums of one
    // to three neighbours all differ, so a lost or doubled place is still read right.
    static unsigned MarksOf(std::size_t k) { return 1u << (k % 3); }

private:
    struct TWord {
        TWordSpan Span;
        bool Marked = false;        // marks were put before it
        std::size_t Place = SIZE_MAX;  // its marks' sample, once they passed
    };
    void Place(unsigned marks, std::size_t sample);
    std::size_t UsualSteps() const;

    std::vector<TWord> FWords;
    std::vector<std::size_t> FMarkedWords;  // indexes into FWords, in order
    std::string FMarked;
    std::size_t FNextMarked = 0;  // the next of FMarkedWords whose marks have not passed
    std::size_t FNext = 0;        // the next word to tell
    std::vector<std::size_t> FRuns;  // how often each run of steps came (short runs only)
    std::size_t FSeen = 0;        // samples fed
    std::size_t FLastTold = 0;    // the sample the last word was told at
};
