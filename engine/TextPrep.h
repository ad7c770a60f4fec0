// Cuts any UTF-16 text into short utterances, and spells them as ASCII for a voice that can
// say nothing else.
// Pure C++: no platform types, so it can also be built natively (fuzzing, unit tests).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textprep {

// A text converted for a voice, and for each of its bytes the index in the original text of the
// UTF-16 unit it came from: every byte of a character's spelling (several letters, a symbol said
// as words) points at that character's first unit, so that what the voice says of its text can
// be told in the caller's positions.
struct TConverted {
    std::string Text;
    std::vector<std::uint32_t> Source;
};

// The engine's utterance lengths. Every utterance, the first of a speech too, is a whole
// sentence when one fits: a cut inside a sentence is heard as a pause of its own. Only a text
// with no sentence end or clause mark within an utterance's length (a text without punctuation)
// is cut early at a blank in its first utterance, about ten words, so that it is heard soon.
inline constexpr std::size_t FirstBareUtteranceChars = 44;
inline constexpr std::size_t UtteranceChars = 300;

// The ASCII spelling of one text, in English: accented Latin letters become their base letters,
// symbols that carry meaning words, typographic quotes plain ones, dashes and ellipses pauses
// (a comma, dots), control characters and what no English voice can read (other scripts, emoji,
// private use, unpaired surrogates) blanks. Line breaks come out as '\n'.
std::string ToSpeakable(std::u16string_view text);

// The ASCII letters of an accented Latin letter of U+00C0..U+017F ("e" for U+00E9, "ss" for
// U+00DF); empty for every other character.
std::string_view LatinBaseLetters(char32_t c);

// Figure and other dashes (U+2012..U+2015); one between two digits joins them, any other is a
// pause.
bool IsDash(char16_t c);
bool DashBetweenDigits(std::u16string_view text, std::size_t i);

// The UTF-8 text of an utterance for a voice that reads Unicode: markup characters and
// controls become blanks (a voice may read tags in its text, and a copied text must not steer
// it), unpaired surrogates too; everything else as it is.
void AppendUtf8(char32_t c, std::string& out);
TConverted ToUtf8Mapped(std::u16string_view utterance);

// Whether a voice's converted text holds anything to say: a letter or digit (ASCII, or any
// character beyond it that the conversion kept).
bool HasSomethingToSay(std::string_view converted);

// The blanks the splitter skips between utterances; Pico's first piece counts words by them too.
bool IsSkipped(char16_t c);

// One utterance as such a voice says it: spelled, line breaks and runs of blanks made one
// blank, trimmed; a run of blanks keeps the source of its first.
TConverted SpellUtteranceMapped(std::u16string_view utterance);
std::string SpellUtterance(std::u16string_view utterance);

// Hands out a text as utterances of bounded length, one at a time, so that the first can be
// synthesised before the rest has even been looked at. Cuts at the first sentence end, else
// at the last clause mark that fits, else at the last blank, else hard. Utterances with
// nothing to say (blanks, punctuation, symbols, emoji only) are skipped; one with letters of a
// script the ASCII spelling cannot say is kept, for its voice to decide. Lengths are counted in the ASCII
// spelling, so that an utterance is bounded for every voice. The text is not copied (it may be
// millions of characters): it must outlive the splitter.
class TUtteranceSplitter {
public:
    // The whole text; a blank line ends a sentence like a full stop.
    explicit TUtteranceSplitter(std::u16string_view text);

    // Only the paragraph the text starts with: up to the first line break followed, after
    // blanks only, by another (a blank line), or to the text's end. Its first `lookedAt`
    // characters are looked at now (Start); the rest only as the utterances reach it, so that a
    // paragraph of millions of characters is not read through before its first sound.
    static TUtteranceSplitter Paragraph(std::u16string_view text, std::size_t lookedAt);

    // The next utterance, a piece of the text whose spelling has at most maxChars characters
    // (at least 1); false when none is left. A cut at a blank, where no sentence end or clause
    // mark fits, falls within bareChars when it can: such a cut is a pause of its own anyway,
    // so it may as well come early when the first sound is waiting for it.
    bool Next(std::size_t maxChars, std::u16string& utterance, std::size_t bareChars = SIZE_MAX);
    // Where the utterance Next gave last starts in the text (it is a piece of it).
    std::size_t UtteranceStart() const { return FUtteranceStart; }

    // A paragraph's start: all of it when it ends within the characters looked at, else those.
    std::u16string_view Start() const { return FStart; }
    // Once Next has returned false: where the text after the paragraph begins, past its blank
    // lines (the text's length when it was the last).
    std::size_t Rest() const { return FEndKnown ? FRest : FText.size(); }

private:
    bool ParagraphEndsAt(std::size_t k);
    void EndParagraphAt(std::size_t k);

    std::u16string_view FText;
    std::u16string_view FStart;
    std::size_t FPos = 0;
    std::size_t FUtteranceStart = 0;
    bool FParagraph = false;
    bool FEndKnown = false;
    std::size_t FEnd = 0, FRest = 0;
    std::size_t FNoEndBefore = 0;  // no paragraph ends at a line break before this index
};

}  // namespace textprep
