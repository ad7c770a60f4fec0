// Turns any UTF-16 text into short ASCII utterances the synthesiser can say.
// Pure C++: no platform types, so it can also be built natively (fuzzing, unit tests).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace textprep {

// The ASCII spelling of one text: accented Latin letters become their base letters,
// typographic quotes and dashes plain ones, control and unknown characters blanks.
// Line breaks come out as '\n'.
std::string ToSpeakable(std::u16string_view text);

// Hands out a text as utterances of bounded length, one at a time, so that the first can be
// synthesised before the rest has even been looked at. Cuts at the first sentence end, else
// at the last clause mark that fits, else at the last blank, else hard. Utterances with
// nothing to say (blanks, punctuation only) are skipped.
class TUtteranceSplitter {
public:
    explicit TUtteranceSplitter(std::u16string text);

    // The next utterance of at most maxChars characters (at least 1); false when none is left.
    bool Next(std::size_t maxChars, std::string& utterance);

private:
    std::u16string FText;
    std::size_t FPos = 0;
};

}  // namespace textprep
