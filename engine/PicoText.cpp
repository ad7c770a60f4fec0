#include "PicoText.h"

namespace textprep {
namespace {

// The signs Pico passes over in silence, in each language's words. The others it says itself
// (plus-minus, times, divided by, currencies, per cent, degrees).
struct TSignWords {
    char32_t Sign;
    const char* German;
    const char* French;
    const char* Spanish;
    const char* Italian;
};
constexpr TSignWords SignWords[] = {
    {0x2264, "kleiner gleich", "inf\xC3\xA9rieur ou \xC3\xA9gal \xC3\xA0", "menor o igual que", "minore o uguale a"},
    {0x2265, "gr\xC3\xB6\xC3\x9F" "er gleich", "sup\xC3\xA9rieur ou \xC3\xA9gal \xC3\xA0", "mayor o igual que", "maggiore o uguale a"},
    {0x2260, "ungleich", "diff\xC3\xA9rent de", "distinto de", "diverso da"},
    {0x2248, "ungef\xC3\xA4hr", "environ", "aproximadamente", "circa"},
    {0x2192, "nach", "vers", "hacia", "verso"},
};

std::string_view WordsFor(char32_t c, std::string_view language) {
    for (const auto& w : SignWords) {
        if (w.Sign != c) continue;
        if (language.starts_with("de")) return w.German;
        if (language.starts_with("fr")) return w.French;
        if (language.starts_with("es")) return w.Spanish;
        if (language.starts_with("it")) return w.Italian;
        return " ";
    }
    return {};
}

// What Pico is handed for one code point that is neither a word sign nor a dash: itself, another
// character, or nothing (0).
char32_t ForPico(char32_t c) {
    if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || (c >= 0x80 && c < 0xA0)) return ' ';
    if (c == 0xAB || c == 0xBB || (c >= 0x201C && c <= 0x201F) || c == 0x2033) return '"';
    if ((c >= 0x2018 && c <= 0x201B) || c == 0x2032) return '\'';  // Pico says the typographic apostrophe's name
    if (c == 0x2010 || c == 0x2011 || c == 0x2212) return '-';
    if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F) || c == 0xAD || c == 0xFEFF) return 0;
    if (c >= 0x2000 && c <= 0x200A) return ' ';
    if (c == 0x2028 || c == 0x2029) return ' ';
    if (c < 0x250 || (c >= 0x300 && c <= 0x36F) || (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x2000 && c <= 0x206F) ||
        (c >= 0x20A0 && c <= 0x20CF) || (c >= 0x2100 && c <= 0x214F))
        return c;
    return ' ';
}

// A hyphen standing alone between words is a dash typed on a keyboard ("kam - und"): Pico
// pauses there as at a comma, but reads it out when a tag follows it. Between numbers
// ("5 - 3") it may be a minus.
bool IsLoneHyphen(std::u16string_view text, std::size_t i) {
    if (text[i] != '-') return false;
    const bool blankBefore = i == 0 || text[i - 1] == ' ', blankAfter = i + 1 == text.size() || text[i + 1] == ' ';
    if (!blankBefore || !blankAfter) return false;
    const bool digitBefore = i >= 2 && text[i - 2] >= '0' && text[i - 2] <= '9';
    const bool digitAfter = i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9';
    return !(digitBefore && digitAfter);
}

}  // namespace

TConverted ToPicoTextMapped(std::u16string_view text, std::string_view language) {
    TConverted r;
    r.Text.reserve(text.size() + 1);
    r.Source.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t first = i;
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = ' ';
        }
        const std::string_view letters = c == 0x152 || c == 0x153 ? std::string_view() : LatinBaseLetters(c);
        if (const std::string_view words = WordsFor(c, language); !words.empty()) {
            r.Text += ' ';
            r.Text += words;
            r.Text += ' ';
        } else if (IsDash(static_cast<char16_t>(c)) || c == 0x2026 || IsLoneHyphen(text, i)) {
            // Pico passes both over without a pause, and its pause for "..." lasts well over a second.
            if (c != 0x2026 && DashBetweenDigits(text, i)) {
                r.Text += '-';
            } else {
                // A pause, as a comma after the word before.
                while (!r.Text.empty() && r.Text.back() == ' ') {
                    r.Text.pop_back();
                    r.Source.pop_back();
                }
                r.Text += ',';
                if (i + 1 < text.size() && text[i + 1] != ' ') r.Text += ' ';
            }
        } else if (c >= 0x100 && !letters.empty()) {
            r.Text += letters;  // a letter of another language: Pico would pass it over
        } else if (const char32_t p = ForPico(c); p != 0) {
            AppendUtf8(p, r.Text);
        }
        r.Source.resize(r.Text.size(), static_cast<std::uint32_t>(first));
    }
    return r;
}

std::string ToPicoText(std::u16string_view text, std::string_view language) {
    return ToPicoTextMapped(text, language).Text;
}

}  // namespace textprep
