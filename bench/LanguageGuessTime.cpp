/*
 * Times GuessLanguage on one text per sample, built before the clock starts, and prints one line
 * for each with the median, fastest and slowest run. No speech engine or audio device takes part.
 */
#include "LanguageGuessTime.h"

#include "LanguageGuess.h"
#include "RepeatedText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// `runs` must be at least 1: with none, `us` stays empty and the median, front and back below
// would read past it.
void PrintLanguageGuessTime(int runs) {
    const struct {
        const char* Name;
        std::u16string Piece;
    } texts[] = {
        {"English", u"The children played in the garden until it got dark, and then they went home. "},
        {"Polish", u"Dzieci bawiły się w ogrodzie, dopóki nie zrobiło się ciemno, a potem poszły do domu. "},
        {"Portuguese", u"Eu estou a fazer o jantar, e as crianças ficaram a brincar no jardim até escurecer. "},
        {"Russian", u"Дети играли в саду, пока не стемнело, а потом пошли домой. "},
        {"Greek", u"Τα παιδιά έπαιζαν στον κήπο μέχρι να νυχτώσει και μετά πήγαν σπίτι. "},
        {"no letters", u"1234 5678 9012, 3456; 7890. "},
    };
    constexpr int Guesses = 1000;
    std::printf("Language guess on %zu characters, %d runs of %d guesses: median per guess [min .. max]\n",
                LanguageGuessChars, runs, Guesses);
    for (const auto& t : texts) {
        const std::u16string text = Repeat(t.Piece, LanguageGuessChars);
        std::vector<double> us;
        int told = 0;
        for (int run = 0; run < runs; ++run) {
            const auto t0 = std::chrono::steady_clock::now();
            // Adding up the answers keeps the calls' results in use, so the optimizer can't drop
            // the loop being timed.
            for (int i = 0; i < Guesses; ++i) told += GuessLanguage(text) != TLanguage::Unknown;
            // The run's microseconds shared among its guesses: a run of 50 ms gives 50000 / 1000 =
            // 50 us.
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / Guesses);
        }
        // Sorted, 11 runs have their median at index 5; an even count takes the upper of the
        // middle two.
        std::sort(us.begin(), us.end());
        std::printf("  %-12s %8.1f us  [%6.1f .. %6.1f]  (%s)\n", t.Name, us[us.size() / 2], us.front(), us.back(),
                    told > 0 ? "told" : "unknown");
    }
}
