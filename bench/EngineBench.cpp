// Prints the speech engine's figures: time from Speak to the first sample handed to the
// audio device for texts of several sizes, with the device still open (warm) and after the
// engine gave it back (cold), the cost of Stop and Pause, the synthesis real-time factor and
// the memory a million characters add while they are spoken; first, where the time goes for a
// sentence. Every figure is repeated and printed as median [min .. max].
//   engine_bench.exe [runs]
//   engine_bench.exe runs languages   the breakdowns and the languages' figures only
//   engine_bench.exe gaps <folder>     the audio of a few sentences as WAV files, pauses listed
#include "BenchClock.h"
#include "EspeakData.h"
#include "EspeakVoice.h"
#include "FliteVoice.h"
#include "GapList.h"
#include "LanguageGuessTime.h"
#include "PicoBreakdown.h"
#include "RepeatedText.h"
#include "SentenceBreakdown.h"
#include "SoundServer.h"
#include "SpeechEngine.h"
#include "VoiceChooser.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TTimingListener : public TSpeechEngine::TListener {
public:
    TTimingListener() : FFirstWritten(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~TTimingListener() override { CloseHandle(FFirstWritten); }
    TTimingListener(const TTimingListener&) = delete;
    TTimingListener& operator=(const TTimingListener&) = delete;

    std::atomic<double> FirstWrite{0}, LastWrite{0};
    void SpeechStarted(unsigned) override {}
    void SpeechDone(unsigned) override {}
    void AudioWritten(const std::int16_t*, std::size_t) override {
        const double t = Now();
        double expected = 0;
        if (FirstWrite.compare_exchange_strong(expected, t)) SetEvent(FFirstWritten);
        LastWrite = t;
    }
    // Before a Speak whose first write is to be timed.
    void Arm() {
        FirstWrite = 0;
        ResetEvent(FFirstWritten);
    }
    // Blocks (no spinning: the engine's worker needs the processor) until the first write.
    void WaitForFirstWrite() {
        if (WaitForSingleObject(FFirstWritten, 120000) != WAIT_OBJECT_0) {
            std::printf("engine_bench: no audio was written within 2 minutes\n");
            std::exit(1);
        }
    }

private:
    HANDLE FFirstWritten;
};

struct TSpread {
    double Median, Min, Max;
};

TSpread Spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void Print(const char* what, const std::vector<double>& v, const char* unit = "ms") {
    const TSpread s = Spread(v);
    std::printf("  %-50s %8.2f %s  [%8.2f .. %8.2f]  (n=%zu)\n", what, s.Median, unit, s.Min, s.Max, v.size());
    std::fflush(stdout);
}

// Until the engine has closed its audio device (2 s after the last sound): the sound server
// then lists no stream of ours.
void WaitForTheDeviceGivenBack() {
    const double giveUp = Now() + 60000;
    while (testing_support::SinkHasAStream()) {
        if (Now() > giveUp) {
            std::printf("engine_bench: the engine kept its audio device for a minute of silence\n");
            std::exit(1);
        }
        Sleep(50);
    }
}

SIZE_T WorkingSet() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.WorkingSetSize;
}

constexpr char16_t TenWords[] = u"The quick brown fox jumps over the lazy sleeping dog.";
constexpr char16_t Prose[] =
    u"It was a bright cold day in April, and the clocks were striking thirteen as she walked home. "
    u"Nobody in the street looked up; they had seen the sky before and expected nothing new of it. ";

// Speak -> first sample handed to waveOut, `runs` times, the text handed over as the control
// hands its caller's (copied by the engine); `cold`: each after the device was given back, so
// that the engine opens it again. `returns`, when given: how long the call took.
std::vector<double> TimeToFirstWrite(TSpeechEngine& engine, TTimingListener& listener, const std::u16string& text,
                                     int runs, bool cold, std::vector<double>* returns = nullptr) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (cold) WaitForTheDeviceGivenBack();
        listener.Arm();
        const double t0 = Now();
        engine.Speak(text.data(), text.size());
        const double returned = Now();
        listener.WaitForFirstWrite();
        times.push_back(listener.FirstWrite - t0);
        if (returns) returns->push_back(returned - t0);
        engine.Stop();
    }
    return times;
}

// The other languages, each voice loaded by a first text before it is timed, against the
// English 10-word sentence's median.
void PrintLanguages(TSpeechEngine& engine, TTimingListener& listener, int runs, double tenWords) {
    const struct {
        const char* Name;
        std::u16string Text;
    } languages[] = {
        {"German", u"Der schnelle braune Fuchs springt über den faulen Hund."},
        {"French", u"Le rapide renard brun saute sur le chien qui dort."},
        {"Spanish", u"El rápido zorro marrón salta sobre el perro perezoso ahora."},
        {"Italian", u"La veloce volpe marrone salta sopra il cane pigro che dorme."},
        {"German, 1,000,000 chars, no punctuation", Repeat(u"und dann kam noch ein Wort für die lange Zeile ", 1000000)},
    };
    std::printf("Other languages: Speak -> first sample (ms, %d runs: median [min..max])\n", runs);
    double german = 0;
    for (const auto& l : languages) {
        // A text the guess cannot tell is spoken in the interface language: a figure of another voice.
        if (GuessLanguage(l.Text) == TLanguage::Unknown) std::printf("  (the guess cannot tell the next text's language)\n");
        TimeToFirstWrite(engine, listener, l.Text, 1, false);
        const TSpread r = Spread(TimeToFirstWrite(engine, listener, l.Text, runs, false));
        if (german == 0) german = r.Median;
        std::printf("  %-42s %7.1f  [%6.1f .. %6.1f]  ratio to English 10 words %.2f, to German sentence %.2f\n", l.Name,
                    r.Median, r.Min, r.Max, r.Median / tenWords, r.Median / german);
    }

}

// What checking eSpeak NG's installed data against the table costs (size, then SHA-256): the
// files its start reads with Polish's dictionary, as before the first eSpeak NG utterance of a
// process, and the largest dictionary (Russian's), as before that language's first utterance.
void PrintEspeakDataCheck(int runs) {
    const std::filesystem::path folder = TEspeakVoice::DataFolder(TVoiceChooser::DefaultLanguageFolder());
    const TEspeakStartFiles start = EspeakStartFiles();
    std::vector<std::string> first = start.Needed;
    first.insert(first.end(), start.IfPresent.begin(), start.IfPresent.end());
    first.push_back("pl_dict");
    std::vector<std::string> russian = {"ru_dict"};
    std::printf("eSpeak NG's data checked against the table, %d runs:\n", runs);
    for (const std::vector<std::string>* files : {&first, &russian}) {
        std::uint64_t bytes = 0;
        for (const std::string& name : *files) bytes += EspeakShippedFile(name)->Size;
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const double t0 = Now();
            for (const std::string& name : *files)
                if (!EspeakFileIsShipped(folder, name)) std::printf("  %s does not match the table\n", name.c_str());
            times.push_back(Now() - t0);
        }
        const std::string what = (files == &first ? "start files and pl_dict, " : "ru_dict, ") + std::to_string(bytes / 1024) + " KB";
        Print(what.c_str(), times);
    }
}

// eSpeak NG's languages: each through an engine whose interface language it is, so that its
// voice speaks it whatever the guess makes of the text; each voice loaded by a first text.
void PrintEspeakLanguages(int runs, double tenWords) {
    const struct {
        TLanguage Language;
        const char* Name;
        const char16_t* Text;  // ten words
    } languages[] = {
        {TLanguage::Polish, "Polish", u"Dzieci bawiły się w ogrodzie, aż w końcu zrobiło się ciemno."},
        {TLanguage::PortugueseBrazil, "Portuguese (Brazil)", u"As crianças brincaram no jardim até que ficou muito escuro lá."},
        {TLanguage::PortuguesePortugal, "Portuguese (Portugal)", u"As crianças brincaram no jardim até que ficou muito escuro lá."},
        {TLanguage::Dutch, "Dutch", u"De kinderen speelden in de tuin tot het helemaal donker werd."},
        {TLanguage::Russian, "Russian", u"Дети играли в саду, пока совсем не стемнело за окном дома."},
        {TLanguage::Ukrainian, "Ukrainian", u"Діти гралися в саду, доки зовсім не стемніло за вікном хати."},
        {TLanguage::Czech, "Czech", u"Děti si hrály na zahradě, dokud se úplně nesetmělo nad městem."},
        {TLanguage::Slovak, "Slovak", u"Deti sa hrali v záhrade, kým sa úplne nezotmelo nad celým mestom."},
        {TLanguage::Swedish, "Swedish", u"Barnen lekte i trädgården tills det blev helt mörkt ute igen."},
        {TLanguage::Danish, "Danish", u"Børnene legede i haven, indtil det blev helt mørkt udenfor igen."},
        {TLanguage::Norwegian, "Norwegian", u"Barna lekte i hagen til det ble helt mørkt ute igjen nå."},
        {TLanguage::Finnish, "Finnish", u"Lapset leikkivät puutarhassa koko illan, kunnes lopulta tuli aivan pimeää ulkona."},
        {TLanguage::Turkish, "Turkish", u"Çocuklar hava tamamen kararana kadar bütün gün bahçede mutlu oynadılar."},
        {TLanguage::Greek, "Greek", u"Τα παιδιά έπαιζαν στον κήπο μέχρι που νύχτωσε τελείως έξω εκεί."},
        {TLanguage::Hungarian, "Hungarian", u"A gyerekek a kertben játszottak, amíg teljesen be nem sötétedett kint."},
        {TLanguage::Romanian, "Romanian", u"Copiii s-au jucat în grădină până când s-a întunecat de tot afară."},
        {TLanguage::Bulgarian, "Bulgarian", u"Децата играха в градината, докато навън съвсем не се стъмни вечерта."},
        {TLanguage::Croatian, "Croatian", u"Djeca su se igrala u vrtu sve dok vani nije pao mrak."},
        {TLanguage::Serbian, "Serbian", u"Деца су се играла у башти све док напољу није пао мрак."},
        {TLanguage::Catalan, "Catalan", u"Els nens van jugar al jardí fins que es va fer fosc."},
    };
    std::printf("eSpeak NG's languages: Speak -> first sample (ms, %d runs: median [min..max]), ratio to English 10 words\n", runs);
    for (const auto& l : languages) {
        TTimingListener listener;
        TSpeechEngine engine(listener, l.Language);
        std::u16string first;
        if (!textprep::TUtteranceSplitter(l.Text).Next(TSpeechEngine::UtteranceChars, first)) {
            std::printf("  %-42s (not cut into utterances by the engine yet)\n", l.Name);
            continue;
        }
        // A text the guess gives another language is read by that language's voice.
        const TLanguage guessed = GuessLanguage(l.Text);
        const bool other = guessed != TLanguage::Unknown && guessed != l.Language;
        // The first loads the voice (its data checked and read): once per language and process.
        const double loading = TimeToFirstWrite(engine, listener, l.Text, 2, false).front();
        const TSpread r = Spread(TimeToFirstWrite(engine, listener, l.Text, runs, false));
        std::printf("  %-42s %7.1f  [%6.1f .. %6.1f]  %.2f  first, loading its voice: %.1f%s\n", l.Name, r.Median, r.Min,
                    r.Max, r.Median / tenWords, loading,
                    other ? "  (the guess gives it another language: another voice's figure)" : "");
        if (l.Language == TLanguage::Polish) {
            const std::u16string million = Repeat(u"i potem przyszło jeszcze jedno słowo do tej długiej linii ", 1000000);
            TimeToFirstWrite(engine, listener, million, 1, false);
            std::vector<double> returned;
            const TSpread m = Spread(TimeToFirstWrite(engine, listener, million, runs, false, &returned));
            std::printf("  %-42s %7.1f  [%6.1f .. %6.1f]  ratio to the Polish sentence %.2f; Speak returned after %.2f\n",
                        "Polish, 1,000,000 chars, no punctuation", m.Median, m.Min, m.Max, m.Median / r.Median,
                        Spread(returned).Median);
            // A stop in the middle of the Polish text: when the last sample went to the device,
            // from the call (negative: none after it).
            std::vector<double> stopLast;
            for (int i = 0; i < runs; ++i) {
                listener.Arm();
                engine.Speak(million);
                listener.WaitForFirstWrite();
                Sleep(300);
                const double t0 = Now();
                engine.Stop();
                Sleep(200);
                stopLast.push_back(listener.LastWrite - t0);
            }
            Print("Polish: Stop -> last sample written", stopLast);
        }
    }
}

// A new engine's first text: its voice loaded by that text, or ahead of it when the language is
// the interface language's. Each run a new engine, given a second to warm up first.
void PrintNewEngineFirsts(int runs) {
    const struct {
        const char* Name;
        const char16_t* Text;
    } texts[] = {{"English", TenWords}, {"German", u"Der schnelle braune Fuchs springt über den faulen Hund."}};
    const int interface = static_cast<int>(TVoiceChooser::UserInterfaceLanguage());
    std::printf("A new engine's first sentence, 1 s after it was made (interface language %s), %d runs:\n",
                interface == static_cast<int>(TLanguage::German) ? "German" : "not German", runs);
    for (const auto& t : texts) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            TTimingListener listener;
            TSpeechEngine engine(listener);
            Sleep(1000);
            times.push_back(TimeToFirstWrite(engine, listener, t.Text, 1, false).front());
        }
        Print(t.Name, times);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "gaps") return PrintGapList(argv[2]);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    PrintSentenceBreakdown("The quick brown fox jumps over the lazy sleeping dog.", runs);
    PrintPicoBreakdown(runs);
    TTimingListener listener;
    TSpeechEngine engine(listener);
    TimeToFirstWrite(engine, listener, TenWords, 2, false);  // warm up caches and the device
    if (argc > 2 && std::string(argv[2]) == "languages") {
        const std::vector<double> english = TimeToFirstWrite(engine, listener, TenWords, runs, false);
        Print("English 10-word sentence", english);
        PrintLanguages(engine, listener, runs, Spread(english).Median);
        PrintLanguageGuessTime(runs);
        PrintEspeakDataCheck(runs);
        PrintEspeakLanguages(runs, Spread(english).Median);
        PrintNewEngineFirsts(runs);
        return 0;
    }

    // The stop that every clipboard change makes before its text, with nothing playing.
    {
        std::vector<double> idleStop;
        for (int i = 0; i < runs; ++i) {
            Sleep(20);
            const double t0 = Now();
            engine.Stop();
            idleStop.push_back(Now() - t0);
        }
        std::printf("Stop with nothing playing (as before every clipboard text), %d runs:\n", runs);
        Print("StopSpeech call returns after", idleStop);
    }

    std::u16string thousandWords = Repeat(Prose, 6000);
    std::u16string millionProse = Repeat(Prose, 1000000);
    std::u16string millionBare = Repeat(u"word after word without any stop ", 1000000);
    struct {
        const char* Name;
        const std::u16string Text;
    } cases[] = {
        {"10-word sentence", TenWords},
        {"1,000-word text", thousandWords},
        {"1,000,000 chars of prose", millionProse},
        {"1,000,000 chars, no punctuation", millionBare},
    };
    std::printf("Speak -> first sample handed to waveOut, in this process (not yet heard), %d runs: "
                "median [min .. max]\n", runs);
    std::printf(" device open (warm: each Speak right after a Stop)\n");
    double tenWords = 0, tenWordsReturn = 0;
    std::vector<double> returns[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::vector<double> times = TimeToFirstWrite(engine, listener, cases[i].Text, runs, false, &returns[i]);
        Print(cases[i].Name, times);
        if (tenWords == 0) tenWords = Spread(times).Median;
        else std::printf("  %-50s %8.2f\n", "   median to the 10-word sentence's", Spread(times).Median / tenWords);
    }
    std::printf(" Speak with the text to copy, until the call returns\n");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Print(cases[i].Name, returns[i]);
        if (tenWordsReturn == 0) tenWordsReturn = Spread(returns[i]).Median;
        else std::printf("  %-50s %8.2f\n", "   median to the 10-word sentence's", Spread(returns[i]).Median / tenWordsReturn);
    }
    // What a clipboard copy mostly meets: the speech before played to its end, 400 ms ago.
    {
        std::vector<double> afterEnd;
        for (int i = 0; i < runs; ++i) {
            listener.Arm();
            engine.Speak(TenWords);
            listener.WaitForFirstWrite();
            Sleep(3300 + 400);  // the sentence is 3.3 s long
            listener.Arm();
            const double t0 = Now();
            engine.Speak(TenWords, std::char_traits<char16_t>::length(TenWords));
            listener.WaitForFirstWrite();
            afterEnd.push_back(listener.FirstWrite - t0);
            engine.Stop();
        }
        std::printf(" device open, the sentence before played to its end\n");
        Print("10-word sentence", afterEnd);
    }
    std::printf(" device given back (cold: each Speak after 2 s of silence, the device opened again)\n");
    const std::vector<double> coldTimes = TimeToFirstWrite(engine, listener, TenWords, runs, true);
    Print("10-word sentence", coldTimes);
    std::printf("FIRST_WRITE_MS warm %.1f cold %.1f\n", tenWords, Spread(coldTimes).Median);

    PrintLanguages(engine, listener, runs, tenWords);
    PrintLanguageGuessTime(runs);

    // Stop and pause while speaking: how long the call takes and when the last sample went out.
    std::vector<double> stopCall, stopLast, pauseCall;
    for (int i = 0; i < runs; ++i) {
        listener.Arm();
        engine.Speak(millionProse);
        listener.WaitForFirstWrite();
        Sleep(300);
        double t0 = Now();
        engine.Pause();
        pauseCall.push_back(Now() - t0);
        engine.Resume();
        Sleep(100);
        t0 = Now();
        engine.Stop();
        stopCall.push_back(Now() - t0);
        Sleep(200);
        stopLast.push_back(listener.LastWrite - t0);
    }
    std::printf("Stop and pause while speaking, %d runs: median [min .. max]\n", runs);
    Print("StopSpeech call returns (audio reset) after", stopCall);
    Print("last sample written, from StopSpeech (- : before)", stopLast);
    Print("PauseAudio call returns (device paused) after", pauseCall);

    // Synthesis speed: a 1,000-word text straight through flite.
    const int synthesisRuns = std::min(runs, 5);
    std::vector<double> factors;
    double audioSeconds = 0;
    for (int run = 0; run < synthesisRuns; ++run) {
        std::size_t samples = 0;
        const std::u16string& text = thousandWords;
        const double t0 = Now();
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = std::min(text.size(), text.find(u". ", at) == std::u16string::npos ? text.size() : text.find(u". ", at) + 1);
            TFliteVoice::Instance().Speak(text.substr(at, end - at), [&](const std::int16_t*, std::size_t n) {
                samples += n;
                return true;
            });
            at = end + 1;
        }
        const double ms = Now() - t0;
        audioSeconds = samples / static_cast<double>(TFliteVoice::Instance().SampleRate());
        factors.push_back(audioSeconds * 1000 / ms);
    }
    std::printf("Synthesis of the 1,000-word text (%.0f s of audio) straight through flite, %d runs\n", audioSeconds,
                synthesisRuns);
    Print("times faster than real time", factors, "x ");

    // Memory the speaking of a million characters adds: the working set sampled while they are
    // spoken, against the one just before (the process's peak would count its whole life).
    {
        WaitForTheDeviceGivenBack();
        const SIZE_T before = WorkingSet();
        SIZE_T highest = before;
        listener.Arm();
        engine.Speak(millionProse);
        listener.WaitForFirstWrite();
        for (const double end = Now() + 8000; Now() < end; Sleep(100)) highest = std::max(highest, WorkingSet());
        engine.Stop();
        std::printf("Working set while 8 s of the 1,000,000 chars are spoken (sampled every 100 ms): %.1f MB before, "
                    "%.1f MB at the highest, +%.1f MB\n", before / 1048576.0, highest / 1048576.0,
                    (highest - before) / 1048576.0);
    }
    return 0;
}
