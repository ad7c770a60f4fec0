// How often each language the guess scores writes the commonest three-letter sequences of
// words (a space stands for a word's start and end). Made by scripts/make-language-trigrams.
#pragma once
#include "LanguageProfiles.h"

#include <cstdint>
#include <span>

namespace language_profiles {

struct TTrigram {
    std::uint64_t Key;                   // the three UTF-16 units, the first in the top bits
    std::uint8_t Cost[ProfileCount];     // -ln(share of the language's trigrams) * 16, at most 255
};
// Sorted by key.
std::span<const TTrigram> Trigrams();

constexpr std::uint64_t TrigramKey(char16_t a, char16_t b, char16_t c) {
    return (std::uint64_t{a} << 32) | (std::uint64_t{b} << 16) | c;
}

}  // namespace language_profiles
