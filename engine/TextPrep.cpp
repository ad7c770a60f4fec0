#include "TextPrep.h"

#include <algorithm>
#include <vector>

namespace textprep {
namespace {

// Base letters of U+00C0..U+00FF and U+0100..U+017F; '?' marks the few that need two letters.
constexpr std::string_view Latin1Letters =
    "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y";
// Indexed by c - 0x100, so each letter left to SpellSpecial needs its own '?' to keep the later
// ones in place: U+0132 is index 50, the first '?', and comes out as "IJ".
constexpr std::string_view LatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// Symbols said as words; a blank around each keeps them apart from what they stand between.
std::string_view SymbolWords(char32_t c) {
    switch (c) {
        case 0xB1: return " plus or minus ";
        case 0xD7: return " times ";
        case 0xF7: return " divided by ";
        case 0xB0: return " degrees ";
        case 0x20AC: return " euro ";
        case 0xA3: return " pounds ";
        case 0x2264: return " less than or equal to ";
        case 0x2265: return " greater than or equal to ";
        case 0x2260: return " not equal to ";
        case 0x2248: return " approximately ";
        case 0x2192: return " to ";
        default: return {};
    }
}

// Appends the spelling of one code point.
void Spell(char32_t c, std::string& out) {
    if (const std::string_view words = SymbolWords(c); !words.empty()) {
        out += words;
    } else if (c == '\n' || c == 0x2028 || c == 0x2029 || c == 0x85) {
        out += '\n';
    } else if (c < 0x20 || c == 0x7F) {
        out += ' ';
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (const std::string_view letters = LatinBaseLetters(c); !letters.empty()) {
        out += letters;
    } else if ((c >= 0x300 && c <= 0x36F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F) ||
               c == 0xAD || c == 0xFEFF) {
        // Combining marks, zero-width characters and soft hyphens are not heard.
    } else if (c == 0x2010 || c == 0x2011 || c == 0x2212) {
        out += '-';
    } else if ((c >= 0x2018 && c <= 0x201B) || c == 0x2032 || c == 0xB4) {
        out += '\'';
    } else if ((c >= 0x201C && c <= 0x201F) || c == 0x2033 || c == 0xAB || c == 0xBB) {
        out += '"';
    } else if (c == 0x2026) {
        out += "... ";  // a pause, also between two words it joins
    } else if (c == 0xB2 || c == 0xB3 || c == 0xB9) {
        out += static_cast<char>(c == 0xB9 ? '1' : c - 0xB2 + '2');
    } else {
        out += ' ';
    }
}

bool IsAsciiLetter(char16_t u) { return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); }
bool IsAsciiDigit(char16_t u) { return u >= '0' && u <= '9'; }

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool IsDash(char16_t u) { return u >= 0x2012 && u <= 0x2015; }

// A dash between two numbers joins them ("1990–2000"); any other is a pause, like a comma.
bool DashBetweenDigits(std::u16string_view text, std::size_t i) {
    return i > 0 && IsAsciiDigit(text[i - 1]) && i + 1 < text.size() && IsAsciiDigit(text[i + 1]);
}

namespace {

// Spells the code point at `i`, returns the index after it. CR LF counts as one line break;
// unpaired surrogates become blanks.
std::size_t SpellAt(std::u16string_view text, std::size_t i, std::string& out) {
    const char16_t u = text[i];
    if (u == '\r') {
        out += '\n';
        return (i + 1 < text.size() && text[i + 1] == '\n') ? i + 2 : i + 1;
    }
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        out += ' ';  // outside the Basic Multilingual Plane: nothing the voice can say
        return i + 2;
    }
    if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
        out += ' ';
        return i + 1;
    }
    if (IsDash(u)) {
        out += DashBetweenDigits(text, i) ? "-" : ", ";
        return i + 1;
    }
    if (u == 0xB0 && i + 1 < text.size() && (text[i + 1] == 'C' || text[i + 1] == 'F') &&
        (i + 2 == text.size() || !IsAsciiLetter(text[i + 2]))) {
        out += text[i + 1] == 'C' ? " degrees Celsius " : " degrees Fahrenheit ";
        return i + 2;
    }
    Spell(u, out);
    return i + 1;
}

bool IsBreak(char16_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }

// After the line break at `k`: the index past it and the blanks on the next line, looked at up
// to `limit`. A blank line is there when a break comes next.
std::size_t PastBreakAndBlanks(std::u16string_view text, std::size_t k, std::size_t limit) {
    std::size_t e = k + 1;
    if (text[k] == '\r' && e < limit && text[e] == '\n') ++e;
    while (e < limit && (text[e] == ' ' || text[e] == '\t')) ++e;
    return e;
}

bool IsBlank(char c) { return c == ' ' || c == '\n'; }
bool IsSentenceMark(char c) { return c == '.' || c == '!' || c == '?'; }
bool IsClauseMark(char c) { return c == ',' || c == ';' || c == ':' || c == '-' || c == ')'; }
bool IsClosing(char c) { return c == '"' || c == '\'' || c == ')'; }

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }

// Titles and initials ("Mr." "Dr." "J.") end no sentence.
bool IsAbbreviation(std::string_view s, std::size_t dot) {
    // Walks back over the letters before the dot: in "Dr. Who" the word is "Dr". Without a capital
    // first letter it is no title, so "etc." before a blank does end a sentence.
    std::size_t b = dot;
    while (b > 0 && IsLetter(s[b - 1])) --b;
    const std::string_view word = s.substr(b, dot - b);
    if (s[dot] != '.' || word.empty() || !IsUpper(word[0])) return false;
    if (word.size() == 1) return true;
    for (const std::string_view title : {"Mr", "Mrs", "Ms", "Dr", "St", "Jr", "Sr", "Mt", "Prof", "Rev", "Gen", "No"})
        if (word == title) return true;
    return false;
}

// A letter or digit of a script the ASCII spelling has no letters for: a voice of its own may
// read it. Punctuation, symbols, emoji, private use and the like are not.
bool IsOtherScriptLetter(char16_t u) {
    return u >= 0x370 && !(u >= 0x2000 && u <= 0x2BFF) && !(u >= 0x3000 && u <= 0x303F) &&
           !(u >= 0xD800 && u <= 0xF8FF) && !(u >= 0xFE00 && u <= 0xFE0F) && u < 0xFFF0 && u != 0xFEFF;
}

// Length of the first sentence in `s` (within `limit`), or 0. A sentence ends at . ! ?
// (with closing quotes) before a blank or the text's end, or at a blank line.
std::size_t FirstSentenceEnd(std::string_view s, std::size_t limit, bool textEndsHere) {
    for (std::size_t k = 0; k < s.size() && k < limit; ++k) {
        if (IsSentenceMark(s[k]) && !IsAbbreviation(s, k)) {
            std::size_t e = k + 1;
            while (e < s.size() && e < limit && (IsSentenceMark(s[e]) || IsClosing(s[e]))) ++e;
            // The end of `s` proves nothing while source text remains, since the next character
            // could continue a number or word. In "3.14" the dot is followed by '1', so the search
            // goes on.
            if (e == s.size() ? textEndsHere : IsBlank(s[e])) return e;
        } else if (s[k] == '\n') {
            std::size_t e = k + 1;
            while (e < s.size() && s[e] == ' ') ++e;
            // A break at index 0 cannot be reported, because 0 means that no end was found.
            if (e < s.size() && s[e] == '\n' && k > 0) return k;
        }
    }
    return 0;
}

// Searches backwards from `limit` down to index `from` and returns the length up to and including
// the character found, or 0. The blank demanded after clause marks keeps "1,000" and "well-known"
// whole.
std::size_t LastCut(std::string_view s, std::size_t from, std::size_t limit, bool (*isCut)(char), bool needBlankAfter) {
    for (std::size_t k = std::min(limit, s.size()); k-- > from;) {
        if (!isCut(s[k])) continue;
        if (!needBlankAfter) return k + 1;
        if (k + 1 < s.size() && IsBlank(s[k + 1])) return k + 1;
    }
    return 0;
}

// Just after the first blank from `from` on, within `limit`; 0 when there is none.
std::size_t FirstBlankCut(std::string_view s, std::size_t from, std::size_t limit) {
    for (std::size_t k = from; k < std::min(limit, s.size()); ++k)
        if (IsBlank(s[k])) return k + 1;
    return 0;
}

// Line breaks and runs of blanks made one blank, trimmed, the map kept alongside.
void Tidy(TConverted& c) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < c.Text.size(); ++i) {
        const char d = c.Text[i] == '\n' ? ' ' : c.Text[i];
        if (d == ' ' && (kept == 0 || c.Text[kept - 1] == ' ')) continue;
        if (d == ',' && kept > 0 && c.Text[kept - 1] == ' ') --kept;  // a dash's comma joins the word before
        c.Text[kept] = d;
        c.Source[kept] = c.Source[i];
        ++kept;
    }
    while (kept > 0 && c.Text[kept - 1] == ' ') --kept;
    c.Text.resize(kept);
    c.Source.resize(kept);
}

}  // namespace

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

TConverted ToUtf8Mapped(std::u16string_view text) {
    TConverted r;
    r.Text.reserve(text.size() + 1);
    r.Source.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t first = i;
        const char16_t u = text[i];
        char32_t c = u;
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            c = ' ';
        }
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || (c >= 0x80 && c < 0xA0)) c = ' ';
        AppendUtf8(c, r.Text);
        r.Source.resize(r.Text.size(), static_cast<std::uint32_t>(first));
    }
    return r;
}

bool HasSomethingToSay(std::string_view converted) {
    for (const char c : converted) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b >= 0x80) return true;
    }
    return false;
}

std::string_view LatinBaseLetters(char32_t c) {
    const auto letter = [](std::string_view table, std::size_t i) { return table.substr(i, 1); };
    switch (c) {
        case 0xC6: return "AE";
        case 0xE6: return "ae";
        case 0xDE: return "Th";
        case 0xFE: return "th";
        case 0xDF: return "ss";
        case 0x132: return "IJ";
        case 0x133: return "ij";
        case 0x152: return "OE";
        case 0x153: return "oe";
        default: break;
    }
    if (c >= 0xC0 && c <= 0xFF && Latin1Letters[c - 0xC0] != '?') return letter(Latin1Letters, c - 0xC0);
    if (c >= 0x100 && c <= 0x17F && LatinExtendedA[c - 0x100] != '?') return letter(LatinExtendedA, c - 0x100);
    return {};
}

bool IsSkipped(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string ToSpeakable(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) i = SpellAt(text, i, out);
    return out;
}

TConverted SpellUtteranceMapped(std::u16string_view utterance) {
    TConverted c;
    c.Text.reserve(utterance.size());
    c.Source.reserve(utterance.size());
    for (std::size_t i = 0; i < utterance.size();) {
        const std::size_t next = SpellAt(utterance, i, c.Text);
        c.Source.resize(c.Text.size(), static_cast<std::uint32_t>(i));
        i = next;
    }
    Tidy(c);
    return c;
}

std::string SpellUtterance(std::u16string_view utterance) { return SpellUtteranceMapped(utterance).Text; }

TUtteranceSplitter::TUtteranceSplitter(std::u16string_view text) : FText(text), FStart(text) {}

TUtteranceSplitter TUtteranceSplitter::Paragraph(std::u16string_view text, std::size_t lookedAt) {
    TUtteranceSplitter s(text);
    s.FParagraph = true;
    const std::size_t window = std::min(lookedAt, text.size());
    for (std::size_t k = 0; k < window; ++k) {
        if (!IsBreak(text[k])) continue;
        const std::size_t e = PastBreakAndBlanks(text, k, window);
        if (e < window && IsBreak(text[e])) {
            s.EndParagraphAt(k);
            break;
        }
        // Blanks up to the window's edge: whether a break follows is left to the utterances.
        if (e == window && window < text.size()) break;
        s.FNoEndBefore = e;
    }
    s.FStart = text.substr(0, s.FEndKnown ? s.FEnd : window);
    return s;
}

// `k` holds a line break.
bool TUtteranceSplitter::ParagraphEndsAt(std::size_t k) {
    if (FEndKnown) return k >= FEnd;
    if (k < FNoEndBefore) return false;
    const std::size_t e = PastBreakAndBlanks(FText, k, FText.size());
    if (e < FText.size() && IsBreak(FText[e])) {
        EndParagraphAt(k);
        return true;
    }
    FNoEndBefore = e;
    return false;
}

void TUtteranceSplitter::EndParagraphAt(std::size_t k) {
    FEndKnown = true;
    FEnd = k;
    FRest = k;
    while (FRest < FText.size() && (IsSkipped(FText[FRest]) || IsBreak(FText[FRest]))) ++FRest;
}

bool TUtteranceSplitter::Next(std::size_t maxChars, std::u16string& utterance, std::size_t bareChars) {
    if (maxChars == 0) maxChars = 1;
    const std::size_t bareLimit = std::max<std::size_t>(1, std::min(bareChars, maxChars));
    const std::u16string_view text(FText);
    // Where this text (or paragraph, as far as it is known yet) ends.
    std::size_t end = FEndKnown ? FEnd : text.size();
    const auto endsAt = [&](std::size_t k) {
        if (!FParagraph || !IsBreak(text[k]) || !ParagraphEndsAt(k)) return false;
        end = k;
        return true;
    };
    std::string spelled;
    std::vector<std::size_t> source;  // index in FText of each spelled character
    while (FPos < end) {
        // Blanks between utterances are skipped without spelling them.
        while (FPos < end && IsSkipped(text[FPos]) && !endsAt(FPos)) ++FPos;
        if (FPos >= end) break;

        spelled.clear();
        source.clear();
        const std::size_t start = FPos;
        std::size_t i = FPos;
        // One character beyond the limit shows whether a mark at the limit ends a sentence.
        while (i < end && spelled.size() <= maxChars && !endsAt(i)) {
            const std::size_t before = spelled.size();
            const std::size_t next = SpellAt(text, i, spelled);
            source.insert(source.end(), spelled.size() - before, i);
            i = next;
        }
        const bool atEnd = i >= end;

        std::size_t cut = FirstSentenceEnd(spelled, maxChars, atEnd);
        if (cut == 0 && atEnd && spelled.size() <= maxChars) cut = spelled.size();
        if (cut == 0) cut = LastCut(spelled, maxChars / 3, maxChars, IsClauseMark, true);
        if (cut == 0) cut = LastCut(spelled, 1, bareLimit, IsBlank, false);
        if (cut == 0) cut = FirstBlankCut(spelled, bareLimit, maxChars);  // a first word longer than bareChars
        if (cut == 0) {
            cut = std::min(maxChars, spelled.size());
            // Never split the spelling of one character ("ss") between two utterances.
            while (cut > 1 && cut < spelled.size() && source[cut] == source[cut - 1]) --cut;
        }
        FPos = cut < spelled.size() ? source[cut] : i;
        if (cut < spelled.size() && cut > 0 && source[cut] == source[cut - 1]) {
            // The cut fell inside one character's spelling (only when a single code point spells
            // longer than the limit): that character is left out rather than repeated.
            FPos = source[cut] + 1;
            while (cut > 0 && source[cut - 1] == source[cut]) --cut;
        }

        const std::size_t stop = cut < spelled.size() ? source[cut] : i;
        if (HasSomethingToSay(std::string_view(spelled.data(), cut)) ||
            std::any_of(text.begin() + start, text.begin() + stop, IsOtherScriptLetter)) {
            utterance.assign(text.substr(start, stop - start));
            FUtteranceStart = start;
            return true;
        }
    }
    return false;
}

}  // namespace textprep
