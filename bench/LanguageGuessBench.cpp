// The language guess's time alone (bench/LanguageGuessTime.h): language_guess_bench [runs]
#include "LanguageGuessTime.h"

#include <algorithm>
#include <cstdlib>

int main(int argc, char** argv) {
    PrintLanguageGuessTime(argc > 1 ? std::max(1, std::atoi(argv[1])) : 11);
    return 0;
}
