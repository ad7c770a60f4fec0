// What the engine hands to the device for a few everyday sentences, saved as WAV files, and
// every pause in them longer than 80 ms: to compare what is heard before and after a change.
#include "GapList.h"

#include "LanguageGuess.h"
#include "SpeechEngine.h"
#include "VoiceChooser.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Speaks a fixed set of sentences one after another through one engine and turns the audio it
// reports as written into a pause list and a WAV file for each. The collector links the two sides:
// the engine appends samples to it and signals the end, and PrintGapList waits for that signal
// before it takes the buffer. The window size, the printed times and the WAV header all count on
// 16-bit mono samples at 16 kHz.
constexpr int Rate = 16000;
// 80 samples; the factor 5.0 in PrintGaps turns window indexes into milliseconds and has to change
// along with this.
constexpr std::size_t Window = Rate / 200;  // 5 ms
// RMS in 16-bit sample units: 32768 * 10^(-41/20) is about 292.
constexpr double QuietRms = 292;             // -41 dBFS
constexpr double LongGapMs = 80;

class TCollector : public TSpeechEngine::TListener {
public:
    void SpeechStarted(unsigned) override {}
    void SpeechDone(unsigned) override { SetEvent(FDone); }
    void AudioWritten(const std::int16_t* samples, std::size_t count) override {
        std::lock_guard<std::mutex> lock(FLock);
        FAudio.insert(FAudio.end(), samples, samples + count);
    }
    std::vector<std::int16_t> Take() {
        std::lock_guard<std::mutex> lock(FLock);
        // Moving out leaves the buffer empty, so the next sentence starts from no samples.
        return std::move(FAudio);
    }
    HANDLE Done() const { return FDone; }
    ~TCollector() { CloseHandle(FDone); }

private:
    // Auto-reset: a successful wait uses up the signal, so one sentence's end is not taken for the
    // next one's.
    HANDLE FDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::mutex FLock;
    std::vector<std::int16_t> FAudio;
};

void SaveWav(const std::string& path, const std::vector<std::int16_t>& audio) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const std::uint32_t bytes = static_cast<std::uint32_t>(audio.size() * 2);
    // The RIFF size leaves out its own first 8 bytes, so it is 36 of the 44 header bytes plus the
    // data: one second of audio gives 32000 + 36 = 32036.
    const std::uint32_t riff = 36 + bytes, fmtSize = 16, rate = Rate, byteRate = Rate * 2;
    const std::uint16_t pcm = 1, channels = 1, align = 2, bits = 16;
    std::fwrite("RIFF", 1, 4, f);
    std::fwrite(&riff, 4, 1, f);
    std::fwrite("WAVEfmt ", 1, 8, f);
    std::fwrite(&fmtSize, 4, 1, f);
    std::fwrite(&pcm, 2, 1, f);
    std::fwrite(&channels, 2, 1, f);
    std::fwrite(&rate, 4, 1, f);
    std::fwrite(&byteRate, 4, 1, f);
    std::fwrite(&align, 2, 1, f);
    std::fwrite(&bits, 2, 1, f);
    std::fwrite("data", 1, 4, f);
    std::fwrite(&bytes, 4, 1, f);
    std::fwrite(audio.data(), 2, audio.size(), f);
    std::fclose(f);
}

// Quiet stretches (5 ms windows below -41 dBFS) longer than LongGapMs, between the first and
// the last sound; where the first sound starts and how long the sound lasts.
void PrintGaps(const char* what, const std::vector<std::int16_t>& audio) {
    std::vector<bool> loud;
    for (std::size_t at = 0; at + Window <= audio.size(); at += Window) {
        double sum = 0;
        for (std::size_t i = at; i < at + Window; ++i) sum += double(audio[i]) * audio[i];
        loud.push_back(std::sqrt(sum / Window) >= QuietRms);
    }
    std::size_t first = 0;
    while (first < loud.size() && !loud[first]) ++first;
    std::size_t last = loud.size();
    while (last > first && !loud[last - 1]) --last;
    std::printf("    %-7s %.2f s written, first sound at %.0f ms, sound %.2f s; pauses over %.0f ms:", what,
                audio.size() / double(Rate), first * 5.0, (last - first) * 5.0 / 1000, LongGapMs);
    int count = 0;
    for (std::size_t i = first; i < last;) {
        if (loud[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < last && !loud[j]) ++j;
        if ((j - i) * 5.0 > LongGapMs) {
            std::printf(" %.0f+%.0f", (i - first) * 5.0, (j - i) * 5.0);
            ++count;
        }
        i = j;
    }
    std::printf("%s\n", count ? " (start after the first sound+length, ms)" : " none");
}

// Each sentence with a short one of its language to lead it in the middle of a text.
struct TSentence {
    const char16_t* Lead;
    const char16_t* Text;
};
constexpr TSentence Sentences[] = {
    {u"It rained all day.", u"The quick brown fox jumps over the lazy sleeping dog."},
    {u"It rained all day.",
     u"Please remember to bring the blue folder with the signed contracts to the meeting on Thursday "
     u"morning because the lawyers want to read every page again before anyone leaves the building."},
    {u"It rained all day.",
     u"When the evening train finally pulled into the small station, the passengers, tired after a long "
     u"day of travel through the mountains and the wide green valleys, gathered their bags, stepped onto "
     u"the cold platform and walked slowly toward the lights of the town where their families waited."},
    {u"It rained all day.", u"It was late. She closed the book, turned off the lamp and listened to the rain on the roof."},
    {u"Es hat den ganzen Tag geregnet.", u"Der schnelle braune Fuchs springt heute wieder über den faulen Hund."},
    {u"Es hat den ganzen Tag geregnet.",
     u"Am Abend, als der letzte Zug endlich in den kleinen Bahnhof einfuhr, nahmen die müden Reisenden "
     u"ihre Taschen und gingen langsam zu den Lichtern der Stadt."},
    {u"Il a plu toute la journée.", u"Veuillez fermer la fenêtre avant de quitter la maison ce soir."},
    {u"Il a plu toute la journée.", u"Bonjour, aujourd'hui le soleil brille sur les montagnes et les champs."},
    {u"Ha llovido todo el día.", u"Los niños jugaron en el jardín hasta que se hizo de noche."},
    {u"Ha piovuto tutto il giorno.", u"I bambini hanno giocato in giardino finché non è diventato buio."},
};

TLanguage VoiceLanguage(std::u16string_view text) {
    const TLanguage guessed = GuessLanguage(text);
    return guessed == TLanguage::Unknown ? TVoiceChooser::UserInterfaceLanguage() : guessed;
}

std::vector<std::int16_t> SpokenAlone(TSpeechEngine& engine, TCollector& collector, const std::u16string& text) {
    engine.Speak(text);
    if (WaitForSingleObject(collector.Done(), 120000) != WAIT_OBJECT_0) {
        std::printf("    the speech never ended\n");
        std::exit(1);
    }
    return collector.Take();
}

}  // namespace

// Each sentence spoken as a new speech (first) and after its lead (middle: what follows the
// lead's own audio), so that what the start of a speech does to a sentence shows.
int PrintGapList(const char* folder) {
    TCollector collector;
    TSpeechEngine engine(collector);
    int n = 0;
    for (const TSentence& s : Sentences) {
        ++n;
        const std::u16string text(s.Text), lead(s.Lead);
        std::printf("  %d: %zu chars \"%.40s...\"\n", n, text.size(), std::string(text.begin(), text.end()).c_str());
        // The lead alone must be read by the same voice as in the text, or its length says nothing.
        if (VoiceLanguage(lead) != VoiceLanguage(text)) std::printf("    (the lead's language is told otherwise)\n");
        SpokenAlone(engine, collector, text);  // a voice's first utterance after loading comes out a little longer
        const auto first = SpokenAlone(engine, collector, text);
        const std::size_t leadSamples = SpokenAlone(engine, collector, lead).size();
        const auto both = SpokenAlone(engine, collector, lead + u" " + text);
        const std::vector<std::int16_t> middle(both.begin() + std::min(leadSamples, both.size()), both.end());
        PrintGaps("first", first);
        PrintGaps("middle", middle);
        SaveWav(std::string(folder) + "\\sentence" + std::to_string(n) + ".wav", first);
        SaveWav(std::string(folder) + "\\sentence" + std::to_string(n) + "-middle.wav", middle);
    }
    return 0;
}
