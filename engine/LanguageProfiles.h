// What the language guess knows of each language it tells: its commonest words, the letters
// that mark it and a few letter patterns inside its words. Pure C++: built natively too.
#pragma once
#include "LanguageGuess.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace language_profiles {

// The languages scored. Portuguese has a profile per variety; Galician is scored so that its
// texts are not taken for Spanish or Portuguese, and has no voice.
enum TProfile : unsigned {
    En, De, Fr, Es, It, Pl, PtBr, PtPt, Nl, Cs, Sk, Sv, Da, No, Fi, Tr, Hu, Ro, Hr, Sr, Ca, Gl, Ru, Uk, Bg,
    ProfileCount
};
using TMask = std::uint32_t;  // one bit per profile
static_assert(ProfileCount <= 32);

constexpr TMask Bit(TProfile p) { return TMask{1} << p; }

TLanguage LanguageOf(TProfile profile);  // Unknown for Galician

// Languages so close that a text with no sign of either is still one of them: the guess then
// takes the first, instead of calling the text unclear.
TMask FamilyOf(TProfile profile);
// How many families (a language outside any counts as one) the profiles belong to.
int FamilyCount(TMask profiles);

// Lower-case word -> the profiles it belongs to.
const std::unordered_map<std::u16string, TMask>& Words();

struct TLetter {
    char16_t Letter;  // lower case
    TMask Profiles;
    double Weight;
};
// Sorted by letter; only letters above U+00BF.
std::span<const TLetter> Letters();

enum class TWhere { Anywhere, End, Start };
struct TPattern {
    TMask Profiles;
    TWhere Where;
    std::u16string_view Text;
    double Weight;
};
std::span<const TPattern> Patterns();

}  // namespace language_profiles
