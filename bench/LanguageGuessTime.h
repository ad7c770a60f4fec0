// The time the language guess takes on a paragraph of LanguageGuessChars characters, as the
// speech worker spends it before the first sound of every paragraph. Pure C++: the engine bench
// prints it under Wine, and built natively it gives the same figures there:
//   g++ -std=c++20 -O2 -Iengine bench/LanguageGuessTime.cpp bench/LanguageGuessBench.cpp
//       engine/LanguageGuess.cpp engine/LanguageProfiles.cpp engine/LanguageTrigrams.cpp
#pragma once

// `runs` rounds of a thousand guesses for each text; prints the median per guess in microseconds.
void PrintLanguageGuessTime(int runs);
