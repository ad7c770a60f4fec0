// Where the milliseconds go before a Pico voice's first sound: loading the voice, handing the
// text over, Pico's steps until its first bytes and its first loud sample, the whole sentence;
// and the reset that ends an abandoned utterance. Medians over the runs, each voice warmed by one sentence first.
#include "PicoBreakdown.h"

#include "BenchClock.h"
#include "PicoVoice.h"
#include "SilenceTrim.h"
#include "VoiceChooser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct TPicoTimes {
    double Put = 0;         // the first put-text call returned
    double FirstBytes = 0;  // the first get-data call that gave audio returned
    double FirstLoud = 0;
    double Whole = 0;
    double Steps = 0;       // get-data calls before the first audio
    double SilenceMs = 0;   // audio before the first loud sample
};

// Calls Pico's exports directly, as TPicoVoice::Speak does, with a clock between them.
class TTimedPico : public TPicoVoice {
public:
    using TPicoVoice::TPicoVoice;

    TPicoTimes Time(const std::string& utf8) {
        std::int32_t r = 0;
        if (!FText) {
            Call(PICO_MALLOC, {4096}, r);
            FText = static_cast<std::uint32_t>(r);
            Call(PICO_MALLOC, {256}, r);
            FOut = static_cast<std::uint32_t>(r);
        }
        const std::uint32_t engine = Engine(), count = Scratch() + 16, type = Scratch() + 20;
        PutString(FText, utf8);
        TPicoTimes t;
        long samples = 0;
        int steps = 0;
        const double t0 = Now();
        std::uint32_t at = FText, left = static_cast<std::uint32_t>(utf8.size() + 1);
        while (left > 0) {
            if (!Call(PICO_PUT_TEXT_UTF8, {engine, at, left, count}, r) || r != 0) Fail();
            if (t.Put == 0) t.Put = Now() - t0;
            const auto put = static_cast<std::uint32_t>(Short(count));
            at += put;
            left -= put;
            do {
                if (!Call(PICO_GET_DATA, {engine, FOut, 256, count, type}, r)) Fail();
                const double now = Now() - t0;
                const int n = Short(count) / 2;
                if (t.FirstBytes == 0) {
                    ++steps;
                    if (n > 0) t.FirstBytes = now;
                }
                for (int i = 0; i < n && t.FirstLoud == 0; ++i) {
                    std::int16_t s;
                    std::copy_n(MemoryAt(FOut + 2 * i, 2), 2, reinterpret_cast<std::uint8_t*>(&s));
                    if (std::abs(static_cast<int>(s)) >= SpeechSilenceThreshold) {
                        t.FirstLoud = now;
                        t.SilenceMs = (samples + i) / 16.0;
                    }
                }
                samples += n;
            } while (r == 201);
        }
        t.Whole = Now() - t0;
        t.Steps = steps;
        return t;
    }

    // A reset of the engine after `chunks` pieces of `utf8`, as the voice resets an abandoned
    // utterance; how long the reset call takes.
    double TimeReset(const std::string& utf8, int chunks, std::uint32_t mode) {
        std::int32_t r = 0;
        const std::uint32_t engine = Engine(), count = Scratch() + 16, type = Scratch() + 20;
        PutString(FText, utf8);
        if (!Call(PICO_PUT_TEXT_UTF8, {engine, FText, static_cast<std::uint32_t>(utf8.size() + 1), count}, r) || r != 0) Fail();
        for (int got = 0; got < chunks;) {
            if (!Call(PICO_GET_DATA, {engine, FOut, 256, count, type}, r) || r != 201) Fail();
            if (Short(count) > 0) ++got;
        }
        const double t0 = Now();
        if (!Call(PICO_RESET_ENGINE, {engine, mode}, r) || r != 0) Fail();
        return Now() - t0;
    }

private:
    [[noreturn]] static void Fail() {
        std::printf("engine_bench: Pico failed while timed\n");
        std::exit(1);
    }
    std::uint32_t FText = 0, FOut = 0;
};

}  // namespace

void PrintPicoBreakdown(int runs) {
    const struct {
        const char* Language;
        const char* Sentence;
    } voices[] = {
        {"de-DE", "Der schnelle braune Fuchs springt \xC3\xBC" "ber den faulen Hund."},
        {"fr-FR", "Le rapide renard brun saute sur le chien qui dort."},
        {"es-ES", "El r\xC3\xA1pido zorro marr\xC3\xB3n salta sobre el perro perezoso ahora."},
        {"it-IT", "La veloce volpe marrone salta sopra il cane pigro che dorme."},
    };
    const auto folder = TVoiceChooser::DefaultLanguageFolder();
    std::printf("Pico, straight through the module (medians of %d, ms): load = a new voice (the first of its language); "
                "put = first put-text returned; bytes = first audio out (after N get-data calls); "
                "loud = first loud sample (after S ms of silence); whole = the sentence done; "
                "reset = the full reset of an utterance abandoned after 40 pieces\n", runs);
    for (const auto& v : voices) {
        std::vector<double> load;
        for (int r = 0; r < std::min(runs, 5); ++r) {
            const double t0 = Now();
            TTimedPico voice(folder, v.Language);
            load.push_back(Now() - t0);
        }
        TTimedPico voice(folder, v.Language);
        const TPicoTimes cold = voice.Time(v.Sentence);
        std::vector<double> resets;
        std::vector<double> put, bytes, steps, loud, silence, whole;
        for (int r = 0; r < runs; ++r) {
            const TPicoTimes t = voice.Time(v.Sentence);
            put.push_back(t.Put);
            bytes.push_back(t.FirstBytes);
            steps.push_back(t.Steps);
            loud.push_back(t.FirstLoud);
            silence.push_back(t.SilenceMs);
            whole.push_back(t.Whole);
            resets.push_back(voice.TimeReset(v.Sentence, 40, 0));
        }
        std::printf("  %s load %6.1f (first %5.1f)  put %5.2f  bytes %6.1f (N=%.0f)  loud %6.1f (S=%.0f)  whole %6.1f  "
                    "reset %5.2f  | new voice's first sentence: loud %6.1f\n",
                    v.Language, Median(load), load.front(), Median(put), Median(bytes), Median(steps), Median(loud),
                    Median(silence), Median(whole), Median(resets), cold.FirstLoud);
    }
    std::fflush(stdout);
}
