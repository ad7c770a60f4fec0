/*
 * Runs text through the converters and the utterance splitter, and sound through the
 * leading-silence trim, and compares the results with written-out answers or, for random and huge
 * input, with properties that have to hold. A splitter is driven by calling Next until it returns
 * false; it hands out UTF-16 pieces, which SpellUtterance then turns into the ASCII that is
 * compared. Length limits apply to that spelled form, not to the UTF-16 units. A splitter made by
 * Paragraph covers one paragraph, and its Rest, read once Next has run out, says where the
 * following one starts.
 */
#include "PicoText.h"
#include "SilenceTrim.h"
#include "TextPrep.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The first utterance may have a limit of its own: `out` is empty only until one has been stored.
// The pieces come back spelled, so a line break inside one shows up as a blank.
std::vector<std::string> Split(const std::u16string& text, std::size_t first, std::size_t rest) {
    textprep::TUtteranceSplitter splitter(text);
    std::vector<std::string> out;
    std::u16string u;
    while (splitter.Next(out.empty() ? first : rest, u)) out.push_back(textprep::SpellUtterance(u));
    return out;
}

// Empty only for an utterance of another script's letters, which the English voice passes over.
bool IsSayable(const std::string& s) {
    // Bytes of 0x80 and above are refused whether char is signed or not: as negative values they
    // are below 0x20, as positive ones above 0x7E. A line break is refused too.
    for (const char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    // Emptiness is tested first because front() and back() need at least one character.
    return s.empty() || (s.front() != ' ' && s.back() != ' ');
}

TEST(TextPrep, SpellsWhatTheVoiceCannotSayAsAscii) {
    struct {
        std::u16string In;
        std::string Out;
    } cases[] = {
        {u"Caf\u00e9 na\u00efve \u00c5ngstr\u00f6m", "Cafe naive Angstrom"},
        {u"\u0141\u00f3d\u017a \u010cesk\u00fd \u0159\u00e1d", "Lodz Cesky rad"},
        {u"Stra\u00dfe \u00c6sir \u0153uvre \u00fe", "Strasse AEsir oeuvre th"},
        {u"\u201cquoted\u201d \u2018single\u2019", "\"quoted\" 'single'"},
        {u"a\u2014b \u2013 c\u2010d 1990\u20132000", "a, b ,  c-d 1990-2000"},  // dashes: pauses, or joined numbers
        {u"wait\u2026then", "wait... then"},
        {u"x\u2264" u"5 \u2265 \u2260 \u2248 \u2192 \u00b1 \u2212" u"3", "x less than or equal to 5  greater than or equal to "
         "  not equal to   approximately   to   plus or minus  -3"},
        {u"3\u00d74 8\u00f72 \u20ac \u00a3 25%", "3 times 4 8 divided by 2  euro   pounds  25%"},
        {u"20\u00b0C 70\u00b0F 90\u00b0 \u00b0Cx", "20 degrees Celsius  70 degrees Fahrenheit  90 degrees   degrees Cx"},
        {u"e\u0301t\u00e9", "ete"},                      // combining accent dropped
        {u"soft\u00adhyphen\u200bzero", "softhyphenzero"},
        {u"a\tb\x01" u"c\x7f" u"d", "a b c d"},
        {u"line\r\nnext\rthird\nfourth", "line\nnext\nthird\nfourth"},
        {u"\u4e2d\u6587 \u0416 \ue000", "      "},  // no English voice for these, nor private use: blanks
        {u"x\U0001F600y", "x y"},                         // a pair is one character
        {std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), "a b "},  // lone halves
    };
    for (const auto& c : cases) EXPECT_EQ(textprep::ToSpeakable(c.In), c.Out);
}

// Binds the language, which gives the function the signature of the table's Convert column below
// and an address that rows can be told apart by.
textprep::TConverted PicoGerman(std::u16string_view text) { return textprep::ToPicoTextMapped(text, "de-DE"); }

// Each byte a voice is handed points back at the UTF-16 unit it came from.
TEST(TextPrep, ConvertedTextsMapEachByteToItsSourceUnit) {
    using Map = std::vector<std::uint32_t>;
    struct {
        const char* Name;
        // A plain function pointer, so that the same rows can run any of the three converters and
        // be sorted by converter afterwards.
        textprep::TConverted (*Convert)(std::u16string_view);
        std::u16string In;
        std::string Text;
        Map Source;
    } cases[] = {
        {"spelled accents", textprep::SpellUtteranceMapped, u"Caf\u00e9 \u0141\u00f3d\u017a", "Cafe Lodz", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"spelled two letters", textprep::SpellUtteranceMapped, u"Stra\u00dfe", "Strasse", {0, 1, 2, 3, 4, 4, 5}},
        {"spelled combining mark", textprep::SpellUtteranceMapped, u"e\u0301t", "et", {0, 2}},
        {"spelled surrogate pair", textprep::SpellUtteranceMapped, u"a\U0001F600b", "a b", {0, 1, 3}},
        {"spelled CR LF", textprep::SpellUtteranceMapped, u"one\r\ntwo", "one two", {0, 1, 2, 3, 5, 6, 7}},
        {"spelled blanks", textprep::SpellUtteranceMapped, u"  a \t  b  ", "a b", {2, 3, 7}},
        {"spelled expansion", textprep::SpellUtteranceMapped, u"3\u00d74", "3 times 4", {0, 1, 1, 1, 1, 1, 1, 1, 2}},
        {"spelled dash", textprep::SpellUtteranceMapped, u"a \u2014 b", "a, b", {0, 2, 2, 4}},
        {"Pico accents", PicoGerman, u"a\u00e9\u20acb", "a\xc3\xa9\xe2\x82\xac" "b", {0, 1, 1, 2, 2, 2, 3}},
        {"Pico surrogate pair", PicoGerman, u"\U0001F600x", " x", {0, 2}},
        {"Pico CR LF and markup", PicoGerman, u"a\r\n<b", "a   b", {0, 1, 2, 3, 4}},
        {"Pico sign as words", PicoGerman, u"1\u22602", "1 ungleich 2", {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
        {"Pico dash", PicoGerman, u"a \u2013 b", "a, b", {0, 2, 3, 4}},
        {"UTF-8 keeps every script", textprep::ToUtf8Mapped, u"\u03b1\U0001F600<\r\n", "\xce\xb1\xf0\x9f\x98\x80   ",
         {0, 0, 1, 1, 1, 1, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const textprep::TConverted converted = c.Convert(c.In);
        EXPECT_EQ(converted.Text, c.Text);
        EXPECT_EQ(converted.Source, c.Source);
    }
    // The unmapped forms say the same.
    for (const auto& c : cases) {
        // Rows of ToUtf8Mapped match neither condition and are passed over.
        if (c.Convert == textprep::SpellUtteranceMapped) EXPECT_EQ(textprep::SpellUtterance(c.In), c.Text);
        if (c.Convert == PicoGerman) EXPECT_EQ(textprep::ToPicoText(c.In, "de-DE"), c.Text);
    }
}

// Pico is handed its own languages' letters and the signs it says, each sign it would pass over
// in its language's words, and nothing it cannot read.
TEST(TextPrep, PicoIsHandedWhatItCanRead) {
    // Out holds UTF-8 bytes. What Pico cannot read becomes one blank per character, a surrogate
    // pair counting as one: after "Haus" come 4 Greek letters, 3 Russian ones, one Chinese, one
    // emoji and one private character, which with the 5 blanks of the text make 15.
    struct {
        const char* Language;
        std::u16string In;
        // The hyphen row shows the rule in full: between blanks it becomes a comma after the word
        // before it, but it stays between two numbers ("5 - 3") and where it touches a letter
        // ("-x", "x-").
        std::string Out;
    } cases[] = {
        {"fr-FR", u"\u00ab\u00c0 l\u2019\u00e9cole\u00bb \u0153uvre", "\"\xc3\x80 l'\xc3\xa9" "cole\" \xc5\x93uvre"},
        {"de-DE", u"\u201eGr\u00fc\u00dfe\u201c \u0141\u00f3d\u017a", "\"Gr\xc3\xbc\xc3\x9f" "e\" L\xc3\xb3" "dz"},
        {"de-DE", u"x \u2264 5, y \u2265 6", "x  kleiner gleich  5, y  gr\xc3\xb6\xc3\x9f" "er gleich  6"},
        {"fr-FR", u"x \u2260 5 \u2192 6", "x  diff\xc3\xa9rent de  5  vers  6"},
        {"es-ES", u"x \u2264 5", "x  menor o igual que  5"},
        {"it-IT", u"x \u2265 5", "x  maggiore o uguale a  5"},
        {"de-DE", u"5 \u00b1 1 \u00d7 2 \u20ac 3 % 4\u00b0", "5 \xc2\xb1 1 \xc3\x97 2 \xe2\x82\xac 3 % 4\xc2\xb0"},  // Pico says these
        {"de-DE", u"Haus \u039a\u03b1\u03bb\u03ae \u041f\u0440\u0438 \u4e2d \U0001F600 \ue000!", "Haus" + std::string(15, ' ') + "!"},
        {"de-DE", u"a" + std::u16string(1, char16_t(0xD800)) + u"b" + std::u16string(1, char16_t(0xDC00)), "a b "},
        {"de-DE", u"ab\u200b\u00adc\u2003d", "abc d"},
        {"it-IT", u"Allora\u2026 e poi \u2014 basta 1990\u20132000", "Allora, e poi, basta 1990-2000"},
        {"de-DE", u"kam - und - 5 - 3 -x x-", "kam, und, 5 - 3 -x x-"},  // a hyphen alone is a dash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        EXPECT_EQ(textprep::ToPicoText(c.In, c.Language), c.Out);
    }
}

// Only texts with something any voice might read become utterances; a voice decides about the
// letters of scripts the English spelling has none for.
TEST(TextPrep, TextOfOtherScriptsIsKeptForItsVoiceAndSymbolsAloneAreNot) {
    struct {
        const char* Name;
        std::u16string In;
        // Only the number is compared, since the English spelling that Split returns has no
        // letters for Greek or Russian. The Russian row has two sentences and so gives two.
        std::size_t Utterances;
    } cases[] = {
        {"emoji", u"\U0001F600\U0001F389 \u2764\ufe0f", 0},
        {"private use", u"\ue000\uf8ff", 0},
        {"lone surrogates", std::u16string(3, char16_t(0xDBFF)), 0},
        {"Greek", u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1.", 1},
        {"Russian", u"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440. \u041a\u0430\u043a \u0434\u0435\u043b\u0430?", 2},
        {"English with Greek", u"One \u03b1\u03b2 word.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Split(c.In, 100, 100).size(), c.Utterances);
    }
}

// Each row isolates one rule. A stop ends a sentence neither after "Mr." or "Dr." nor inside
// "3.14"; a closing quote stays with its sentence; a blank line ends an utterance but a single
// break does not; and pieces of punctuation alone are dropped.
TEST(TextPrep, CutsAtSentencesThenClausesThenBlanksThenHard) {
    struct {
        const char16_t* Name;
        std::u16string In;
        // In the clause row 20 characters would reach to "alpha beta, gamma" (17), yet the cut
        // comes after the comma at 11, because a clause mark goes before a later blank. The
        // remaining 19 characters then fit. With 12, "alpha beta gamma" is too long, so the cut is
        // at the blank after 10. Ten letters without a blank at limit 4 are cut into 4, 4 and 2.
        std::size_t Limit;
        std::vector<std::string> Out;
    } cases[] = {
        {u"sentences", u"One two. Three four! Five?", 100, {"One two.", "Three four!", "Five?"}},
        {u"closing quote", u"He said \"go.\" Then left.", 100, {"He said \"go.\"", "Then left."}},
        {u"abbreviation", u"Mr. Smith met Dr. Jones. Fine.", 100, {"Mr. Smith met Dr. Jones.", "Fine."}},
        {u"decimal", u"Pi is 3.14 roughly. Yes.", 100, {"Pi is 3.14 roughly.", "Yes."}},
        {u"blank line", u"Title\r\n\r\nBody text", 100, {"Title", "Body text"}},
        {u"single line break", u"one\r\ntwo", 100, {"one two"}},
        {u"clause", u"alpha beta, gamma delta epsilon", 20, {"alpha beta,", "gamma delta epsilon"}},
        {u"blank", u"alpha beta gamma delta", 12, {"alpha beta", "gamma delta"}},
        {u"hard", u"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {u"nothing to say", u"  ... , ;  \r\n -- ", 10, {}},
        {u"punctuation only between", u"Yes. ... !!! No.", 100, {"Yes.", "No."}},
    };
    for (const auto& c : cases) {
        // Copies the 16-bit name into a narrow string unit by unit, which works because the names
        // are plain ASCII.
        SCOPED_TRACE(std::string(c.Name, c.Name + std::char_traits<char16_t>::length(c.Name)));
        EXPECT_EQ(Split(c.In, c.Limit, c.Limit), c.Out);
    }
}

// A first utterance is a whole sentence when one fits, as any other is; only a text with no
// sentence end or clause mark within an utterance's length is cut early, at a blank.
TEST(TextPrep, AFirstUtteranceIsAWholeSentenceAndOnlyABareTextIsCutEarly) {
    // `bare` grows to 429 characters without a stop or comma, more than an utterance needs to be
    // cut early. `longWord` has no blank in its 50 letters, so an early cut finds no place inside
    // it.
    std::u16string bare, longWord(50, u'x');
    while (bare.size() < 400) bare += u"word after word without any stop ";
    // Nine rounds of 29 characters and the last word make 270, with the only stop at the very end.
    // It is expected back whole: a sentence end within an utterance's length rules out the early
    // cut, however far off it is.
    std::u16string longSentence;
    while (longSentence.size() < 250) longSentence += u"the clocks were striking and ";
    longSentence += u"thirteen.";
    struct {
        const char* Name;
        std::u16string In;
        // The bare text is cut after 43 characters, at a blank; the next word would have ended at
        // 48. The 50-letter word comes out whole, the cut waiting for the first blank after it.
        std::string First;
    } cases[] = {
        {"no punctuation", bare, "word after word without any stop word after"},
        {"sentence", u"The quick brown fox jumps over the lazy sleeping dog. Then more.",
         "The quick brown fox jumps over the lazy sleeping dog."},
        {"clause, then the sentence's end", u"It was a bright cold day in April, and the clocks were striking thirteen.",
         "It was a bright cold day in April, and the clocks were striking thirteen."},
        {"long sentence without a clause mark", longSentence + u" More.", textprep::SpellUtterance(longSentence)},
        {"no blank early", longWord + u" " + bare, std::string(50, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        textprep::TUtteranceSplitter splitter(c.In);
        std::u16string u;
        // The third argument is the shorter length that holds only for a text without a sentence
        // end or clause mark in reach. Just the first utterance is taken; the rest of the text is
        // not asked for.
        ASSERT_TRUE(splitter.Next(textprep::UtteranceChars, u, textprep::FirstBareUtteranceChars));
        EXPECT_EQ(textprep::SpellUtterance(u), c.First);
    }
}

TEST(TextPrep, AHardCutNeverSplitsOneCharactersSpelling) {
    // "ss" for the sharp s must not be cut into "s" + "s" nor said twice.
    std::u16string text = u"abc\u00df\u00df\u00df";
    // Counted in UTF-16 units, "abc" and one sharp s would fit the limit of 4, but spelled they
    // are 5 letters. The limit has to be kept on the spelled form, with the cut falling between
    // characters.
    const auto parts = Split(text, 4, 4);
    std::string joined;
    for (const auto& p : parts) joined += p;
    // Joined without separators, the parts show a lost or doubled letter directly: 3 letters and
    // three times "ss" make 9. Where exactly the cuts fall is left open.
    EXPECT_EQ(joined, "abcssssss");
    for (const auto& p : parts) EXPECT_LE(p.size(), 4u);
}

// Whatever comes in, utterances are short, sayable, and the splitting ends.
TEST(TextPrep, AnyInputGivesBoundedSayableUtterances) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(42);
    std::u16string noise(200000, u' ');
    // The cast keeps the low 16 bits, so any unit can occur, control characters and halves of
    // surrogate pairs among them.
    for (auto& c : noise) c = static_cast<char16_t>(random());
    std::u16string noSpaces(1000000, u'a');
    std::u16string blanks(2000000, u' ');
    std::u16string controls(100000, u'\x01');
    std::u16string surrogates;
    // Every third unit is a low half and the two after it are high halves. The text therefore
    // starts with a lone low half, and then has lone high halves and proper pairs by turns.
    for (int i = 0; i < 50000; ++i) surrogates += (i % 3 ? char16_t(0xD800 + i % 0x400) : char16_t(0xDC00));
    std::u16string prose;
    // Five million units of two bytes each are the 10 MB of the row's name.
    while (prose.size() < 10 * 1000 * 1000 / 2)
        prose += u"The quick brown fox jumps over the lazy dog, and then it runs away. ";
    std::u16string noPunctuation;
    while (noPunctuation.size() < 1000000) noPunctuation += u"word ";

    struct {
        const char* Name;
        // A reference, so the large texts are not copied and a row can be recognised by address
        // below. The empty row's temporary string lives as long as the array, since brace
        // initialisation of an aggregate extends it.
        const std::u16string& Text;
        bool SomethingToSay;
    } cases[] = {
        {"binary noise", noise, true},
        {"one million letters, no blank", noSpaces, true},
        {"blanks only", blanks, false},
        {"control characters", controls, false},
        {"broken surrogates", surrogates, false},
        {"10 MB of prose", prose, true},
        {"no punctuation", noPunctuation, true},
        {"empty", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        textprep::TUtteranceSplitter splitter(c.Text);
        std::u16string u;
        std::size_t count = 0, chars = 0;
        // Gathered over the loop and checked once after it, so a broken rule gives one message
        // instead of thousands.
        bool bounded = true, sayable = true;
        // The engine's own lengths, as it hands them out.
        while (splitter.Next(textprep::UtteranceChars, u,
                             count == 0 ? textprep::FirstBareUtteranceChars : textprep::UtteranceChars)) {
            const std::string spelled = textprep::SpellUtterance(u);
            bounded = bounded &&
                      spelled.size() <= textprep::UtteranceChars;
            sayable = sayable && IsSayable(spelled);
            chars += u.size();
            ++count;
            // An utterance uses up at least one unit, so there cannot be more of them than units.
            // A splitter that stood still would otherwise loop for ever; the assertion leaves the
            // test instead.
            ASSERT_LE(count, c.Text.size()) << "the splitter does not advance";
        }
        EXPECT_TRUE(bounded);
        EXPECT_TRUE(sayable);
        EXPECT_EQ(count > 0, c.SomethingToSay);
        // Only this text can be counted out exactly: it has no blanks, and blanks at a cut are
        // dropped from the others.
        if (&c.Text == &noSpaces) {
            EXPECT_EQ(chars, noSpaces.size());  // nothing lost
        }
    }
}

TEST(LeadingSilenceTrim, KeepsALeadInBeforeTheFirstSoundAndEverythingAfter) {
    // 1000 samples of faint noise, then sound, fed in chunks of various sizes.
    std::vector<std::int16_t> audio(1000);
    // Swings between 40 and -40, below the threshold of 80 that the trim is given.
    for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<std::int16_t>(i % 2 ? 40 : -40);
    // The first value is 3000, so the sound starts at index 1000 exactly. Later ones such as 1 to
    // 6 are below the threshold again and must still come through, as the trim works only up to
    // the first sound.
    for (int i = 0; i < 500; ++i) audio.push_back(static_cast<std::int16_t>(i % 7 == 0 ? 3000 : i));
    audio.push_back(0);  // a silent moment inside speech stays

    // The sizes around 1000 put a chunk's edge just before, at and just after the first loud
    // sample. With 1000 the whole lead-in belongs to the call before, so the trim has to have kept
    // it. With 5000 everything comes in one call.
    for (const std::size_t chunk : {1u, 7u, 100u, 999u, 1000u, 1001u, 5000u}) {
        SCOPED_TRACE(chunk);
        TLeadingSilenceTrim trim(80, 32);
        std::vector<std::int16_t> out;
        for (std::size_t i = 0; i < audio.size(); i += chunk)
            trim.Feed(audio.data() + i, std::min(chunk, audio.size() - i), out);
        ASSERT_TRUE(trim.SoundStarted());
        // The sound starts at 1000 (first sample >= 80 is 3000 at i=1000); 32 samples before it kept.
        const std::vector<std::int16_t> expected(audio.begin() + 1000 - 32, audio.end());
        // The 1501 samples lose their first 968, which leaves 533: 32 of lead-in and 501 from the
        // sound on.
        EXPECT_EQ(out, expected);
    }
}

TEST(LeadingSilenceTrim, SilenceAloneGivesNothingAndShortSilenceIsKeptWhole) {
    TLeadingSilenceTrim silent(80, 32);
    // Used by both trims in turn; the check that it is empty after the first also makes the later
    // comparison one of the second trim's output alone.
    std::vector<std::int16_t> out;
    const std::vector<std::int16_t> quiet(5000, 10);
    silent.Feed(quiet.data(), quiet.size(), out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(silent.SoundStarted());

    TLeadingSilenceTrim early(80, 32);
    // The sound comes at index 3, with fewer than 32 samples before it, so the lead-in is what
    // there is and nothing is cut.
    const std::vector<std::int16_t> soon = {0, 0, 0, 500, 0};
    early.Feed(soon.data(), soon.size(), out);
    EXPECT_EQ(out, soon);
}

}  // namespace

namespace {

// What one paragraph's splitter gave: the start it had looked at before the first utterance, and
// its utterances as spelled text.
struct TParagraph {
    std::u16string Start;
    std::vector<std::string> Utterances;
    // Compares both members, which lets whole lists of paragraphs be compared in one expectation.
    bool operator==(const TParagraph&) const = default;
};

// The text as the engine speaks it: paragraph after paragraph, each looked at first up to
// `lookedAt` characters.
std::vector<TParagraph> Paragraphs(std::u16string_view text, std::size_t lookedAt, std::size_t limit = 100) {
    std::vector<TParagraph> out;
    // An empty text gives no paragraph at all. Otherwise the loop relies on Rest being above 0
    // each time.
    for (std::size_t at = 0; at < text.size();) {
        auto splitter = textprep::TUtteranceSplitter::Paragraph(text.substr(at), lookedAt);
        // Start is taken before any call of Next and copied into a string of its own, so the
        // result does not depend on the text staying alive.
        TParagraph p{std::u16string(splitter.Start()), {}};
        std::u16string u;
        while (splitter.Next(limit, u)) p.Utterances.push_back(textprep::SpellUtterance(u));
        out.push_back(std::move(p));
        // Rest counts from the start of the substring, hence the addition, and it is read only
        // after Next has run out, since the paragraph's end may be found no earlier. For
        // "one\r\n\r\ntwo" it is 7: three letters and the four characters of the blank line.
        at += splitter.Rest();
    }
    return out;
}

}  // namespace

TEST(TextPrep, ParagraphsEndAtBlankLines) {
    struct {
        std::u16string In;
        std::vector<TParagraph> Out;
    } cases[] = {
        {u"one\r\n\r\ntwo", {{u"one", {"one"}}, {u"two", {"two"}}}},
        {u"one\n \t\n\n three lines\nof two\n\n", {{u"one", {"one"}}, {u"three lines\nof two", {"three lines of two"}}}},
        {u"wrapped\nlines\rstay\r\none", {{u"wrapped\nlines\rstay\r\none", {"wrapped lines stay one"}}}},
        {u"a\u2029\u2029b", {{u"a", {"a"}}, {u"b", {"b"}}}},
        {u"\n\nafter blank lines", {{u"", {}}, {u"after blank lines", {"after blank lines"}}}},
        {u"Two. Sentences\n\nand more", {{u"Two. Sentences", {"Two.", "Sentences"}}, {u"and more", {"and more"}}}},
        {u"", {}},
    };
    // The look is longer than any of these texts, so Start is the whole paragraph without the
    // blank line after it. Blanks before the first word of a paragraph belong to the break: "
    // three lines" starts at its t. Blank lines at the very beginning give a paragraph with
    // nothing in it.
    for (const auto& c : cases) EXPECT_EQ(Paragraphs(c.In, textprep::UtteranceChars * 10), c.Out);
}

// Before the first utterance only the paragraph's start is looked at; its end is found as the
// utterances reach it, wherever the bound falls: the paragraph ends where it ends and is
// spoken whole.
TEST(TextPrep, AParagraphLongerThanItsLookEndsWhereItEnds) {
    std::u16string words;
    while (words.size() < 5000) words += u"word after word without any stop ";
    const std::u16string text = words + u"\r\n \t\r\n" + u"Second paragraph.";
    // The words run to 5016 characters, so the look of 100 ends long before the blank line, which
    // has to be found while the utterances are handed out.
    auto splitter = textprep::TUtteranceSplitter::Paragraph(text, 100);
    EXPECT_EQ(splitter.Start(), std::u16string_view(text).substr(0, 100));
    std::u16string u;
    // The blank at each cut is dropped by the splitter, so one is put back after each utterance.
    // The last one gets it too, which is why the expected text ends with a blank.
    std::string spoken;
    while (splitter.Next(textprep::UtteranceChars, u)) spoken += textprep::SpellUtterance(u) + ' ';
    EXPECT_EQ(spoken, textprep::SpellUtterance(words) + ' ');
    // Rest passes the six characters of the blank line as well, its inner blank and tab included.
    EXPECT_EQ(std::u16string_view(text).substr(splitter.Rest()), u"Second paragraph.");

    // The bound on a break, inside a CR LF, among the blanks of a blank line, or just before
    // its second break: the same paragraphs as when the whole text is looked at at once.
    std::mt19937 random(7);
    // Half of the pieces are blanks or breaks, so blank lines of many shapes turn up, along with
    // sentence ends and commas.
    const char16_t pieces[] = {u'a', u'b', u' ', u'\t', u'\r', u'\n', u'\u2029', u'.', u','};
    for (int round = 0; round < 300; ++round) {
        std::u16string mixed;
        const std::size_t length = random() % 80;
        for (std::size_t i = 0; i < length; ++i) mixed += pieces[random() % std::size(pieces)];
        // One more than the text's length, so nothing is out of sight; this is the answer the
        // bounded looks are held to. The limit of 12 forces cuts even in texts this short.
        const auto whole = Paragraphs(mixed, mixed.size() + 1, 12);
        // A look of 0 sees nothing before the first utterance and must still lead to the same
        // paragraphs.
        for (const std::size_t lookedAt : {0u, 1u, 2u, 3u, 5u, 8u, 13u}) {
            const auto bounded = Paragraphs(mixed, lookedAt, 12);
            // Stops here on a difference, since the loop below indexes both lists with the same
            // number.
            ASSERT_EQ(bounded.size(), whole.size()) << "round " << round << ", looked at " << lookedAt;
            for (std::size_t p = 0; p < whole.size(); ++p) {
                EXPECT_EQ(bounded[p].Utterances, whole[p].Utterances) << "round " << round << ", paragraph " << p;
                // The start looked at, at most followed by what may begin a blank line.
                const std::u16string& start = bounded[p].Start;
                // The full start cut to the bound. For a paragraph "ab" looked at up to 5 this is
                // "ab", and the bounded start may be "ab" or "ab" with blanks and breaks after it,
                // but not "abb".
                const std::u16string expected = whole[p].Start.substr(0, lookedAt);
                EXPECT_LE(start.size(), lookedAt);
                EXPECT_EQ(start.substr(0, expected.size()), expected) << "round " << round << ", paragraph " << p;
                EXPECT_EQ(start.find_first_not_of(u" \t\r\n\u2029", expected.size()), std::u16string::npos);
            }
        }
    }
}
