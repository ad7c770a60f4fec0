// What the engine hands to the device for a few everyday sentences, saved as WAV files, and
// every pause in them longer than 80 ms: to compare what is heard before and after a change.
#include "GapList.h"

#include "SpeechEngine.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 16000;
constexpr std::size_t Window = Rate / 200;  // 5 ms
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
        return std::move(FAudio);
    }
    HANDLE Done() const { return FDone; }
    ~TCollector() { CloseHandle(FDone); }

private:
    HANDLE FDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::mutex FLock;
    std::vector<std::int16_t> FAudio;
};

void SaveWav(const std::string& path, const std::vector<std::int16_t>& audio) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const std::uint32_t bytes = static_cast<std::uint32_t>(audio.size() * 2);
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
// the last sound; and where the first sound starts.
void PrintGaps(const std::vector<std::int16_t>& audio) {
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
    std::printf("    %.2f s written, first sound at %.0f ms; pauses over %.0f ms:", audio.size() / double(Rate),
                first * 5.0, LongGapMs);
    int count = 0;
    for (std::size_t i = first; i < last;) {
        if (loud[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < last && !loud[j]) ++j;
        if ((j - i) * 5.0 > LongGapMs) {
            std::printf(" %.0f+%.0f", i * 5.0, (j - i) * 5.0);
            ++count;
        }
        i = j;
    }
    std::printf("%s\n", count ? " (start+length, ms)" : " none");
}

constexpr const char16_t* Sentences[] = {
    u"The quick brown fox jumps over the lazy sleeping dog.",
    u"Please remember to bring the blue folder with the signed contracts to the meeting on Thursday "
    u"morning because the lawyers want to read every page again before anyone leaves the building.",
    u"When the evening train finally pulled into the small station, the passengers, tired after a long "
    u"day of travel through the mountains and the wide green valleys, gathered their bags, stepped onto "
    u"the cold platform and walked slowly toward the lights of the town where their families waited.",
    u"It was late. She closed the book, turned off the lamp and listened to the rain on the roof.",
    u"Der schnelle braune Fuchs springt heute wieder über den faulen Hund.",
    u"Am Abend, als der letzte Zug endlich in den kleinen Bahnhof einfuhr, nahmen die müden Reisenden "
    u"ihre Taschen und gingen langsam zu den Lichtern der Stadt.",
};

}  // namespace

int PrintGapList(const char* folder) {
    TCollector collector;
    TSpeechEngine engine(collector);
    int n = 0;
    for (const char16_t* sentence : Sentences) {
        ++n;
        const std::u16string text(sentence);
        std::printf("  %d: %zu chars \"%.40s...\"\n", n, text.size(), std::string(text.begin(), text.end()).c_str());
        engine.Speak(text);
        if (WaitForSingleObject(collector.Done(), 120000) != WAIT_OBJECT_0) {
            std::printf("    the speech never ended\n");
            return 1;
        }
        const auto audio = collector.Take();
        PrintGaps(audio);
        SaveWav(std::string(folder) + "\\sentence" + std::to_string(n) + ".wav", audio);
    }
    return 0;
}
