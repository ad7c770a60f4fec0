// Whether the words a voice told are the words of the text: each told span lies inside one
// blank-separated piece of the text and takes in all of that piece's letters and digits, the
// pieces come in the text's order, one span each, and (when asked) every piece with a letter or
// digit of the Basic Multilingual Plane is told.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace word_check {

struct TSpan {
    std::size_t Position;
    std::size_t Length;
};

inline bool IsBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsSayable(char16_t c) { return (c < 0xD800 || c > 0xDFFF) && IsCharAlphaNumericW(static_cast<wchar_t>(c)); }

// The pieces, each trimmed to its first and last letter or digit (empty when it has none).
struct TPiece {
    std::size_t Start, End;        // the piece
    std::size_t SayFrom, SayTo;    // its letters and digits, SayFrom == SayTo when none
};

inline std::vector<TPiece> Pieces(std::u16string_view text) {
    std::vector<TPiece> pieces;
    for (std::size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        TPiece p{i, i, 0, 0};
        while (i < text.size() && !IsBlank(text[i])) ++i;
        p.End = i;
        std::size_t first = p.Start, last = p.End;
        while (first < p.End && !IsSayable(text[first])) ++first;
        while (last > first && !IsSayable(text[last - 1])) --last;
        p.SayFrom = first;
        p.SayTo = last;
        pieces.push_back(p);
    }
    return pieces;
}

inline std::string Quote(std::u16string_view text, TSpan span) {
    std::string out;
    for (const char16_t c : text.substr(span.Position, span.Length)) out += c < 0x80 ? static_cast<char>(c) : '?';
    return "\"" + out + "\" at " + std::to_string(span.Position);
}

// Empty when the spans are right, else what is wrong.
inline std::string Check(std::u16string_view text, const std::vector<TSpan>& told, bool everyPiece) {
    const auto pieces = Pieces(text);
    std::size_t next = 0;  // pieces before this one are behind
    for (const TSpan& span : told) {
        if (span.Length == 0 || span.Position + span.Length > text.size()) return "out of the text: " + std::to_string(span.Position);
        std::size_t k = next;
        while (k < pieces.size() && pieces[k].End <= span.Position) {
            if (everyPiece && pieces[k].SayFrom < pieces[k].SayTo) return "not told: " + Quote(text, {pieces[k].Start, pieces[k].End - pieces[k].Start});
            ++k;
        }
        if (k == pieces.size() || span.Position < pieces[k].Start) return "not in order or on a blank: " + Quote(text, span);
        const TPiece& p = pieces[k];
        if (span.Position + span.Length > p.End) return "across pieces: " + Quote(text, span);
        if (p.SayFrom < p.SayTo && (span.Position > p.SayFrom || span.Position + span.Length < p.SayTo))
            return "not the whole word: " + Quote(text, span);
        next = k + 1;
    }
    if (everyPiece)
        for (std::size_t k = next; k < pieces.size(); ++k)
            if (pieces[k].SayFrom < pieces[k].SayTo) return "not told: " + Quote(text, {pieces[k].Start, pieces[k].End - pieces[k].Start});
    return {};
}

}  // namespace word_check
