// Long texts for the benchmarks: a piece repeated to a given length.
#pragma once
#include <cstddef>
#include <string>

template <typename TString>
TString RepeatedText(const TString& piece, std::size_t chars) {
    TString s;
    s.reserve(chars + piece.size());
    while (s.size() < chars) s += piece;
    s.resize(chars);
    return s;
}

inline std::u16string Repeat(const std::u16string& piece, std::size_t chars) { return RepeatedText(piece, chars); }
inline std::wstring Repeat(const std::wstring& piece, std::size_t chars) { return RepeatedText(piece, chars); }
