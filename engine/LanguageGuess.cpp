#include "LanguageGuess.h"

#include "LanguageProfiles.h"
#include "LanguageTrigrams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

using namespace language_profiles;

namespace {

using TScores = std::array<double, ProfileCount>;

// The best language at least this much likelier (in nats) than any other outside its family
// (Danish/Norwegian, Czech/Slovak, Croatian/Serbian, the two Portuguese) ...
constexpr double MinMargin = 2.0;
// ... and told by this many of the known letter sequences, or by a common word or a letter of its own.
constexpr std::size_t MinTrigrams = 20;
constexpr double MinSigns = 2.0;
// Fewer for Cyrillic, where an unclear text is read in Russian rather than not at all.
constexpr std::size_t MinCyrillicTrigrams = 8;
// Fewer letters of a script than this tell nothing.
constexpr std::size_t MinScriptLetters = 3;
// How much one common word (or a letter's or pattern's weight) counts against the letter
// sequences' log-likelihood, in nats.
constexpr double SignWeight = 8.0;

enum TScript { Latin, Cyrillic, Greek, Hebrew, Arabic, Devanagari, Thai, OtherScript, NoScript, ScriptCount = NoScript };

TScript ScriptOf(char16_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Latin;
    if (c < 0xC0) return NoScript;
    if (c <= 0x24F) return c == 0xD7 || c == 0xF7 ? NoScript : Latin;
    if (c >= 0x370 && c <= 0x3FF) return c >= 0x386 || (c >= 0x370 && c <= 0x377) ? Greek : NoScript;
    if (c >= 0x400 && c <= 0x52F) return c >= 0x482 && c <= 0x489 ? NoScript : Cyrillic;
    if (c >= 0x5D0 && c <= 0x5F2) return Hebrew;
    if ((c >= 0x620 && c <= 0x64A) || (c >= 0x66E && c <= 0x6D3) || (c >= 0x750 && c <= 0x77F) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC))
        return Arabic;
    if (c >= 0x900 && c <= 0x97F) return Devanagari;
    if (c >= 0xE01 && c <= 0xE5B) return Thai;
    if (c >= 0x1E00 && c <= 0x1EFF) return Latin;
    if (c >= 0x1F00 && c <= 0x1FFF) return Greek;
    if ((c >= 0x530 && c <= 0x58F) || (c >= 0x980 && c <= 0xDFF) || (c >= 0xE80 && c <= 0x10FF) ||
        (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3040 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
        (c >= 0xF900 && c <= 0xFAFF))
        return OtherScript;
    return NoScript;
}

// The language a script alone tells, where one voice reads it.
TLanguage LanguageOfScript(TScript script) { return script == Greek ? TLanguage::Greek : TLanguage::Unknown; }

char16_t Lower(char16_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char16_t>(c + 32);
    if (c < 0xC0) return c;
    if (c <= 0xDE) return c == 0xD7 ? c : static_cast<char16_t>(c + 32);
    if (c == 0x130) return u'i';  // Turkish capital dotted I
    if (c == 0x178) return 0xFF;
    // Latin Extended-A: capital and small letters alternate, the capital first in each pair
    // (the other way round between U+0139 and U+0148 and from U+0179).
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x218 && c <= 0x21B))
        return c % 2 == 0 ? static_cast<char16_t>(c + 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? static_cast<char16_t>(c + 1) : c;
    if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
    if (c >= 0x490 && c <= 0x4BF) return c % 2 == 0 ? static_cast<char16_t>(c + 1) : c;
    return c;
}

// A piece of evidence shared by several languages counts for each family it belongs to, divided
// among those families: a word that only Danish and Norwegian write is as good a sign of either
// as a word only Swedish writes is of Swedish.
void Add(TMask profiles, double weight, TScores& scores) {
    const double share = weight / FamilyCount(profiles);
    for (; profiles != 0; profiles &= profiles - 1) scores[std::countr_zero(profiles)] += share;
}

void AddLetter(char16_t c, TScores& scores) {
    const auto letters = Letters();
    const auto found = std::lower_bound(letters.begin(), letters.end(), c,
                                        [](const TLetter& l, char16_t x) { return l.Letter < x; });
    if (found != letters.end() && found->Letter == c) Add(found->Profiles, found->Weight, scores);
}

bool Matches(const TPattern& p, std::u16string_view word) {
    if (word.size() <= p.Text.size() && p.Where != TWhere::Anywhere) return false;
    switch (p.Where) {
        case TWhere::End: return word.ends_with(p.Text);
        case TWhere::Start: return word.starts_with(p.Text);
        default: return word.find(p.Text) != std::u16string_view::npos;
    }
}

bool IsVowel(char16_t c) { return std::u16string_view(u"aeiou").find(c) != std::u16string_view::npos; }

bool IsFormOfEstar(std::u16string_view w) {
    for (const std::u16string_view f : {u"estou", u"está", u"estás", u"estamos", u"estão", u"estava", u"estavas",
                                        u"estavam", u"estive", u"esteve", u"estiveram", u"estar", u"estiver",
                                        u"continua", u"continuo", u"continuam", u"anda", u"andam", u"ando"})
        if (w == f) return true;
    return false;
}

bool IsFormOfTer(std::u16string_view w) {
    for (const std::u16string_view f : {u"tem", u"têm", u"tenho", u"temos", u"tens", u"tinha", u"tinham", u"tive", u"teve"})
        if (w == f) return true;
    return false;
}

bool IsClitic(std::u16string_view w) {
    for (const std::u16string_view f : {u"me", u"te", u"lhe", u"lhes", u"nos", u"vos", u"o", u"a", u"os", u"as", u"lo", u"la",
                                        u"los", u"las"})
        if (w == f) return true;
    return false;
}

// What tells Brazil's Portuguese from Portugal's beyond single words: "estou fazendo" against
// "estou a fazer", "tem de", "até ao", a pronoun after its verb ("disse-me"), the accent before
// m or n ("gênero", "Antônio" against "género", "António"). Counted apart, to choose between the
// two only.
class TPortugueseCues {
public:
    // `afterHyphen`: the word was joined to the one before it by a hyphen.
    void Word(const std::u16string& word, bool afterHyphen) {
        if (IsFormOfTer(FPrevious) && word == u"de") FPortugal += 1;
        if (FPrevious == u"até" && (word == u"ao" || word == u"à" || word == u"aos" || word == u"às")) FPortugal += 1;
        if (afterHyphen && IsClitic(word)) FPortugal += 0.6;
        if (IsFormOfEstar(FPrevious) && word.ends_with(u"ndo")) FBrazil += 2;
        if (IsFormOfEstar(FBeforePrevious) && FPrevious == u"a" &&
            (word.ends_with(u"ar") || word.ends_with(u"er") || word.ends_with(u"ir")))
            FPortugal += 2;
        for (std::size_t i = 0; i + 2 < word.size(); ++i) {
            if ((word[i + 1] != u'm' && word[i + 1] != u'n') || !IsVowel(word[i + 2])) continue;
            if (word[i] == u'é' || word[i] == u'ó') FPortugal += 1;
            if (word[i] == u'ê' || word[i] == u'ô') FBrazil += 1;
        }
        std::swap(FBeforePrevious, FPrevious);
        FPrevious = word;
    }
    double Brazil() const { return FBrazil; }
    double Portugal() const { return FPortugal; }

private:
    std::u16string FPrevious, FBeforePrevious;
    double FBrazil = 0, FPortugal = 0;
};

// Each language's likelihood of the word's letter sequences, as costs (lower is likelier).
void AddTrigrams(const std::u16string& word, TScores& costs, std::size_t& found) {
    const auto table = Trigrams();
    const auto at = [&](std::size_t i) { return i == 0 || i > word.size() ? u' ' : word[i - 1]; };
    for (std::size_t i = 0; i < word.size(); ++i) {
        const std::uint64_t key = TrigramKey(at(i), at(i + 1), at(i + 2));
        const auto t = std::lower_bound(table.begin(), table.end(), key,
                                        [](const TTrigram& x, std::uint64_t k) { return x.Key < k; });
        if (t == table.end() || t->Key != key) continue;
        ++found;
        for (unsigned p = 0; p < ProfileCount; ++p) costs[p] += t->Cost[p];
    }
}

void AddWord(const std::u16string& word, TScores& scores) {
    const auto& words = Words();
    if (const auto found = words.find(word); found != words.end()) Add(found->second, 1.0, scores);
    for (const TPattern& p : Patterns())
        if (Matches(p, word)) Add(p.Profiles, p.Weight, scores);
}

// `scores`: all the evidence; `signs`: the words, letters and patterns alone, which tell the
// languages of a family apart where their letter sequences are too alike to.
TLanguage Choose(const TScores& scores, const TScores& signs, std::size_t trigrams, std::size_t minTrigrams,
                 TMask candidates, const TPortugueseCues& portuguese) {
    unsigned best = ProfileCount;
    for (unsigned p = 0; p < ProfileCount; ++p)
        if ((candidates & Bit(TProfile(p))) && (best == ProfileCount || scores[p] > scores[best])) best = p;
    if (best == ProfileCount) return TLanguage::Unknown;
    const TMask family = FamilyOf(TProfile(best));
    double rival = -1e300;
    for (unsigned p = 0; p < ProfileCount; ++p)
        if ((candidates & Bit(TProfile(p))) && !(family & Bit(TProfile(p)))) rival = std::max(rival, scores[p]);
    if (scores[best] - rival < MinMargin || (trigrams < minTrigrams && signs[best] < MinSigns)) return TLanguage::Unknown;
    if (family == (Bit(PtBr) | Bit(PtPt))) {
        const double brazil = signs[PtBr] + portuguese.Brazil(), portugal = signs[PtPt] + portuguese.Portugal();
        return portugal > brazil ? TLanguage::PortuguesePortugal : TLanguage::PortugueseBrazil;
    }
    if (family == (Bit(Hr) | Bit(Sr))) {
        // Their letter sequences differ less than their words (ekavian "mesto", ijekavian "mjesto").
        unsigned chosen = best;
        for (unsigned p = 0; p < ProfileCount; ++p)
            if ((family & Bit(TProfile(p))) &&
                (signs[p] > signs[chosen] || (signs[p] == signs[chosen] && scores[p] > scores[chosen])))
                chosen = p;
        return LanguageOf(TProfile(chosen));
    }
    return LanguageOf(TProfile(best));
}

constexpr TMask CyrillicProfiles = Bit(Ru) | Bit(Uk) | Bit(Bg) | Bit(Sr);
// A Cyrillic text too short to weigh: the language that alone has a word or letter of it, else Russian.
TLanguage ByCyrillicSigns(const TScores& signs) {
    TProfile best = Ru;
    bool alone = false;
    for (const TProfile p : {Ru, Uk, Bg, Sr}) {
        if (signs[p] > signs[best] || p == Ru) {
            alone = signs[p] > 0;
            best = p;
        } else if (signs[p] == signs[best]) {
            alone = false;
        }
    }
    return alone ? LanguageOf(best) : TLanguage::Russian;
}

constexpr TMask LatinProfiles = ((TMask{1} << ProfileCount) - 1) & ~(Bit(Ru) | Bit(Uk) | Bit(Bg));

}  // namespace

TLanguage GuessLanguage(std::u16string_view text) {
    text = text.substr(0, LanguageGuessChars);
    TScores scores{}, costs{};
    std::size_t trigrams = 0;
    std::array<std::size_t, ScriptCount> letters{};
    TPortugueseCues portuguese;
    std::u16string word;
    bool afterHyphen = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text[i] : u' ';
        const TScript script = ScriptOf(c);
        if (script != NoScript) ++letters[script];
        if (script == Latin || script == Cyrillic) {
            const char16_t lower = Lower(c);
            word += lower;
            if (lower >= 0xC0) AddLetter(lower, scores);
            continue;
        }
        if (c == u'\u00bf' || c == u'\u00a1') Add(Bit(Es), 1.5, scores);  // ¿ ¡
        // Catalan's "l·l" is one word.
        if (c == u'\u00b7' && !word.empty() && i + 1 < text.size() && ScriptOf(text[i + 1]) == Latin) {
            word += c;
            continue;
        }
        if (word.empty()) continue;
        AddWord(word, scores);
        AddTrigrams(word, costs, trigrams);
        portuguese.Word(word, afterHyphen);
        afterHyphen = c == u'-';
        word.clear();
    }
    const TScores signs = scores;
    for (unsigned p = 0; p < ProfileCount; ++p) scores[p] = SignWeight * signs[p] - costs[p] / 16.0;
    const auto most = std::max_element(letters.begin(), letters.end());
    if (*most < MinScriptLetters) return TLanguage::Unknown;
    switch (const auto script = static_cast<TScript>(most - letters.begin())) {
        case Latin: return Choose(scores, signs, trigrams, MinTrigrams, LatinProfiles, portuguese);
        case Cyrillic: {
            // Every Cyrillic text here is read by one of these voices, even a short one: the
            // commonest when its letters and words do not tell which.
            const TLanguage language = Choose(scores, signs, trigrams, MinCyrillicTrigrams, CyrillicProfiles, portuguese);
            return language == TLanguage::Unknown ? ByCyrillicSigns(signs) : language;
        }
        default: return LanguageOfScript(script);
    }
}
