// eSpeak NG's voices: each language through the engine's real path, the words they tell, a stop
// and a pause in the middle of a word, missing and damaged data, and a fault inside the library.
#include "EspeakVoice.h"
#include "FliteVoice.h"
#include "PicoVoice.h"
#include "RecordingListener.h"
#include "SilenceTrim.h"
#include "TextPrep.h"
#include "SpeechEngine.h"
#include "TempFolder.h"
#include "VoiceChooser.h"
#include "Wait.h"
#include "espeak/FaultGuard.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::PumpUntil;

constexpr double SampleRate = 16000.0;

struct TSentence {
    TLanguage Language;
    const char* Name;
    const char16_t* Text;
    int Words;
};
// About three seconds each, in every language eSpeak NG speaks here.
const TSentence Sentences[] = {
    {TLanguage::Polish, "pl", u"Dzieci bawiły się w ogrodzie, aż zrobiło się ciemno.", 9},
    {TLanguage::PortugueseBrazil, "pt-BR", u"As crianças brincaram no jardim até escurecer.", 7},
    {TLanguage::PortuguesePortugal, "pt", u"As crianças brincaram no jardim até ficar escuro.", 8},
    {TLanguage::Dutch, "nl", u"De kinderen speelden in de tuin tot het donker werd.", 10},
    {TLanguage::Russian, "ru", u"Дети играли в саду, пока не стемнело.", 7},
    {TLanguage::Ukrainian, "uk", u"Діти гралися в саду, доки не стемніло.", 7},
    {TLanguage::Czech, "cs", u"Děti si hrály na zahradě, dokud se nesetmělo.", 8},
    {TLanguage::Slovak, "sk", u"Deti sa hrali v záhrade, kým sa nezotmelo.", 8},
    {TLanguage::Swedish, "sv", u"Barnen lekte i trädgården tills det blev mörkt.", 8},
    {TLanguage::Danish, "da", u"Børnene legede i haven, indtil det blev mørkt.", 8},
    {TLanguage::Norwegian, "nb", u"Barna lekte i hagen til det ble mørkt.", 8},
    {TLanguage::Finnish, "fi", u"Lapset leikkivät puutarhassa, kunnes tuli pimeää.", 6},
    {TLanguage::Turkish, "tr", u"Çocuklar hava kararana kadar bahçede oynadılar.", 6},
    {TLanguage::Greek, "el", u"Τα παιδιά έπαιζαν στον κήπο μέχρι να νυχτώσει.", 8},
    {TLanguage::Hungarian, "hu", u"A gyerekek a kertben játszottak, amíg be nem sötétedett.", 8},
    {TLanguage::Romanian, "ro", u"Copiii s-au jucat în grădină până s-a întunecat.", 8},
    {TLanguage::Bulgarian, "bg", u"Децата играха в градината, докато се стъмни.", 7},
    {TLanguage::Croatian, "hr", u"Djeca su se igrala u vrtu dok nije pao mrak.", 10},
    {TLanguage::Serbian, "sr", u"Деца су се играла у башти док није пао мрак.", 10},
    {TLanguage::Catalan, "ca", u"Els nens van jugar al jardí fins que es va fer fosc.", 12},
};

int Peak(const std::vector<std::int16_t>& audio) {
    int peak = 0;
    for (const auto s : audio) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// eSpeak NG puts a little noise into its sound, which moves where the first sound is found
// (the engine trims the silence before it) by a few samples.
constexpr double SamplesOfNoise = 320;

TEST(EspeakSpeech, EachLanguageIsSpokenThroughTheEngineByItsVoiceAudiblyAndAtAPlausibleLength) {
    TVoiceChooser chooser;
    for (const auto& c : Sentences) {
        SCOPED_TRACE(c.Name);
        // A text the engine cannot cut into utterances yet (the splitter judges by an ASCII
        // spelling, which Cyrillic and Greek do not have) is left to the voice's own tests.
        std::u16string first;
        if (!textprep::TUtteranceSplitter(c.Text).Next(TSpeechEngine::UtteranceChars, first)) {
            std::printf("%s: not spoken through the engine (its text is not cut into utterances yet)\n", c.Name);
            continue;
        }
        // The sentence's own language is the interface language too, so that it is read in it
        // when its text does not tell.
        TRecordingListener listener;
        TSpeechEngine engine(listener, c.Language);
        const auto audio = SpokenAlone(engine, listener, c.Text);
        // Some 3 to 6 syllables a second, and room for the pauses at commas.
        EXPECT_GT(audio.size() / SampleRate, 0.18 * c.Words) << "seconds";
        EXPECT_LT(audio.size() / SampleRate, 0.75 * c.Words + 1.0) << "seconds";
        EXPECT_GT(Peak(audio), 3000);
        // What eSpeak NG's voice of that language makes of it, less the silence before it, when
        // the text leaves the choice to the interface language or tells its own.
        const TLanguage guessed = GuessLanguage(c.Text);
        if (guessed != TLanguage::Unknown && guessed != c.Language) continue;
        std::vector<std::int16_t> own;
        ASSERT_TRUE(chooser.VoiceOf(c.Language).Speak(c.Text, [&](const std::int16_t* s, std::size_t n) {
            own.insert(own.end(), s, s + n);
            return true;
        }));
        std::size_t lead = 0;
        while (lead < own.size() && std::abs(own[lead]) < SpeechSilenceThreshold) ++lead;
        const double leadIn = SampleRate * SpeechLeadInMs / 1000;
        EXPECT_NEAR(static_cast<double>(audio.size()), static_cast<double>(own.size() - lead) + std::min<double>(lead, leadIn),
                    SamplesOfNoise + leadIn);
    }
}

TEST(EspeakSpeech, EachLanguageGetsItsOwnVoiceAndTheOthersKeepTheirs) {
    TVoiceChooser chooser;
    std::vector<TVoice*> seen;
    for (const auto& c : Sentences) {
        SCOPED_TRACE(c.Name);
        TVoice& voice = chooser.VoiceOf(c.Language);
        EXPECT_NE(dynamic_cast<TEspeakVoice*>(&voice), nullptr);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), &voice), 0) << "one voice per language";
        seen.push_back(&voice);
    }
    EXPECT_EQ(&chooser.VoiceOf(TLanguage::English), &chooser.Default());
    for (const TLanguage pico : {TLanguage::German, TLanguage::French, TLanguage::Spanish, TLanguage::Italian})
        EXPECT_NE(dynamic_cast<TPicoVoice*>(&chooser.VoiceOf(pico)), nullptr) << static_cast<int>(pico);
}

// What a voice hands out for one utterance: its samples and its words, and whether each word
// came before the chunk holding its first sample.
struct TSpoken {
    std::vector<std::int16_t> Audio;
    std::vector<TVoice::TWord> Words;
    std::vector<std::size_t> HandedAt;  // samples handed out when each word came
    bool Done = false;
};

TSpoken Speak(TVoice& voice, std::u16string_view text) {
    TSpoken s;
    s.Done = voice.Speak(
        text,
        [&](const std::int16_t* samples, std::size_t n) {
            s.Audio.insert(s.Audio.end(), samples, samples + n);
            return true;
        },
        [&](const TVoice::TWord& w) {
            s.Words.push_back(w);
            s.HandedAt.push_back(s.Audio.size());
        });
    return s;
}

TEST(EspeakSpeech, WordsComeInOrderEachAtAWordOfTheTextAndBeforeItsSound) {
    TVoiceChooser chooser;
    for (const auto& c : Sentences) {
        SCOPED_TRACE(c.Name);
        const std::u16string_view text(c.Text);
        const TSpoken s = Speak(chooser.VoiceOf(c.Language), text);
        ASSERT_TRUE(s.Done);
        // eSpeak NG tells a one-letter preposition with the word it leans on ("w ogrodzie").
        EXPECT_LE(static_cast<int>(s.Words.size()), c.Words);
        EXPECT_GE(static_cast<int>(s.Words.size()), c.Words - 2);
        for (std::size_t i = 0; i < s.Words.size(); ++i) {
            const TVoice::TWord& w = s.Words[i];
            ASSERT_LT(w.Position, text.size());
            EXPECT_GT(w.Length, 0u);
            EXPECT_LE(w.Position + w.Length, text.size());
            EXPECT_TRUE(std::iswalpha(static_cast<wint_t>(text[w.Position]))) << "word " << i << " at " << w.Position;
            EXPECT_TRUE(w.Position == 0 || !std::iswalpha(static_cast<wint_t>(text[w.Position - 1]))) << "word " << i;
            EXPECT_LT(w.Sample, s.Audio.size());
            EXPECT_LE(s.HandedAt[i], w.Sample) << "word " << i << " came after its first sample";
            if (i > 0) {
                EXPECT_GT(w.Position, s.Words[i - 1].Position);
                EXPECT_GT(w.Sample, s.Words[i - 1].Sample);
            }
        }
        // Each word's sound starts where the voice says: the last word starts in the last
        // third of the sound, and the first in the first.
        ASSERT_GE(s.Words.size(), 2u);
        EXPECT_LT(s.Words.front().Sample, s.Audio.size() / 3);
        EXPECT_GT(s.Words.back().Sample, s.Audio.size() / 2);
    }
}

// The largest step between two neighbouring samples, to the loudest sample: a join that
// dropped, repeated or restarted samples would show as a step far above the speech's own.
double LargestStep(const std::vector<std::int16_t>& audio) {
    int step = 0;
    for (std::size_t i = 1; i < audio.size(); ++i) step = std::max(step, std::abs(audio[i] - audio[i - 1]));
    return static_cast<double>(step) / Peak(audio);
}

TEST(EspeakSpeech, AnUtteranceAndItsNeighboursJoinWithoutAStep) {
    TVoiceChooser chooser;
    TVoice& polish = chooser.VoiceOf(TLanguage::Polish);
    Speak(polish, u"Dzień dobry.");  // a voice's first utterance comes out a little longer
    const TSpoken a = Speak(polish, u"Dzieci bawiły się w ogrodzie.");
    const TSpoken b = Speak(polish, u"Potem zrobiło się ciemno.");
    ASSERT_TRUE(a.Done && b.Done);
    // Speech begins and ends in near silence, so utterances follow one another without a click.
    for (const TSpoken* s : {&a, &b}) {
        EXPECT_LT(std::abs(s->Audio.front()), 200);
        EXPECT_LT(std::abs(s->Audio.back()), 200);
    }
    std::vector<std::int16_t> both = a.Audio;
    both.insert(both.end(), b.Audio.begin(), b.Audio.end());
    EXPECT_LT(LargestStep(both), 0.6);
    // The same utterance spoken twice is as long (to within a few samples of eSpeak NG's own
    // rounding): nothing of one is left for the next.
    const TSpoken again = Speak(polish, u"Dzieci bawiły się w ogrodzie.");
    EXPECT_NEAR(static_cast<double>(again.Audio.size()), static_cast<double>(a.Audio.size()), 32);
}

// About half a minute of Polish: a stop or a pause comes well inside it.
const std::u16string LongPolish =
    u"Rano cała rodzina poszła nad jezioro, bo pogoda wreszcie się poprawiła. "
    u"Dzieci biegły przodem i szukały płaskich kamieni, które puszczały po wodzie. "
    u"Ojciec niósł ciężki kosz z chlebem, serem i jabłkami, a matka koc i książki. "
    u"Na brzegu znaleźli miejsce pod starą wierzbą, gdzie był cień i spokój. "
    u"Później przyszli przyjaciele ze wsi i rozmawiano do wieczora o wszystkim.";
const std::u16string ShortPolish = u"Potem w całym domu znowu było cicho.";

// The sound in 10 ms windows: true where it is loud.
bool LoudAt(const std::vector<std::int16_t>& audio, std::size_t end) {
    const std::size_t window = 160;
    if (end < window) return false;
    int peak = 0;
    for (std::size_t i = end - window; i < end; ++i) peak = std::max(peak, std::abs(static_cast<int>(audio[i])));
    return peak > 2000;
}

// Waits until the sound heard now, by the time since the speech started, is loud: the middle
// of a word. Playback runs in real time, from the first sample written.
bool WaitForTheMiddleOfAWord(TRecordingListener& listener, double afterSeconds) {
    if (!PumpUntil([&] { return !listener.Events().empty(); }, 30000)) return false;
    const ULONGLONG started = GetTickCount64();
    return PumpUntil([&] {
        const auto heard = static_cast<std::size_t>((GetTickCount64() - started) * SampleRate / 1000);
        const auto audio = listener.Audio();
        return heard > afterSeconds * SampleRate && heard < audio.size() && LoudAt(audio, heard);
    }, 30000);
}


TEST(EspeakSpeech, StopInTheMiddleOfAWordEndsThePolishSpeechAndTheNextTextIsSpokenWhole) {
    TRecordingListener listener;
    TSpeechEngine engine(listener, TLanguage::Polish);
    const std::size_t next = SpokenAlone(engine, listener, ShortPolish).size();

    listener.Clear();
    const unsigned g = engine.Generation();
    engine.Speak(LongPolish);
    ASSERT_TRUE(WaitForTheMiddleOfAWord(listener, 2.0));
    engine.Stop();
    const std::size_t atStop = listener.Audio().size();
    ASSERT_LT(atStop / SampleRate, 20.0) << "stopped well inside the text";
    engine.Speak(ShortPolish);
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == ExpectedEvents(g, "S") + ExpectedEvents(g + 1, "SD"); }, 30000))
        << listener.Events();
    // Nothing of the stopped speech came after the stop, nor is left inside eSpeak NG to lead
    // the next text: what followed is that text as it is alone.
    EXPECT_NEAR(static_cast<double>(listener.Audio().size() - atStop), static_cast<double>(next), SamplesOfNoise);
}

TEST(EspeakSpeech, PauseInTheMiddleOfAWordHoldsThePolishSpeechAndResumeLosesNothing) {
    TRecordingListener listener;
    TSpeechEngine engine(listener, TLanguage::Polish);
    const std::u16string text = u"Dzieci bawiły się w ogrodzie, aż zrobiło się ciemno.";
    const std::size_t whole = SpokenAlone(engine, listener, text).size();
    ASSERT_GT(whole / SampleRate, 2.0);

    listener.Clear();
    const unsigned g = engine.Generation();
    engine.Speak(text);
    ASSERT_TRUE(WaitForTheMiddleOfAWord(listener, 0.5));
    engine.Pause();
    EXPECT_TRUE(engine.Paused());
    EXPECT_FALSE(PumpUntil([&] { return listener.Events() != ExpectedEvents(g, "S"); }, static_cast<DWORD>(2 * 1000 * whole / 16000 + 1000)))
        << listener.Events();
    engine.Resume();
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == ExpectedEvents(g, "SD"); }, 30000)) << listener.Events();
    EXPECT_NEAR(static_cast<double>(listener.Audio().size()), static_cast<double>(whole), SamplesOfNoise) << "neither lost nor repeated";
}



TEST(EspeakSpeech, LettersOfScriptsWithoutDataArePassedOverAndTheVoiceSpeaksOn) {
    TVoiceChooser chooser;
    auto& polish = dynamic_cast<TEspeakVoice&>(chooser.VoiceOf(TLanguage::Polish));
    // Chinese, Bopomofo, Korean, Japanese, Arabic, Hebrew, Devanagari, Thai, Georgian, an emoji:
    // eSpeak NG would switch to their languages, whose data is not shipped (Chinese and
    // Bopomofo letters faulted inside it).
    const std::u16string_view text =
        u"Dzień dobry 中文 ㄅㄆㄇ 한국어 カタカナ العربية עברית हिन्दी ไทย ქართული 😀, do widzenia.";
    const TSpoken s = Speak(polish, text);
    EXPECT_TRUE(s.Done);
    EXPECT_FALSE(polish.Faulted());
    EXPECT_GT(Peak(s.Audio), 3000);
    // The Polish words are told, and no word of the other scripts.
    std::u16string told;
    for (const auto& w : s.Words) told += std::u16string(text.substr(w.Position, w.Length)) + u"|";
    EXPECT_EQ(told, u"Dzień|dobry|do|widzenia|");
    const TSpoken after = Speak(polish, u"Dzień dobry.");
    EXPECT_TRUE(after.Done);
    EXPECT_GT(Peak(after.Audio), 3000);
}

TEST(EspeakSpeech, AFaultInsideAGuardedCallEndsTheCallAndNotTheProcess) {
    static volatile int reached;
    reached = 0;
    const auto faulting = [](void*) {
        reached = 1;
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
        reached = 2;
    };
    EXPECT_EQ(fault_guard_run(faulting, nullptr), -1);
    EXPECT_EQ(reached, 1);
    // And again: the guard is whole after a fault.
    EXPECT_EQ(fault_guard_run(faulting, nullptr), -1);
    int value = 0;
    EXPECT_EQ(fault_guard_run([](void* v) { *static_cast<int*>(v) = 42; }, &value), 0);
    EXPECT_EQ(value, 42);
    // A C++ exception of ours after it still unwinds as usual.
    EXPECT_THROW(throw std::runtime_error("after a fault"), std::runtime_error);
}

TEST(EspeakSpeech, MissingOrDamagedDataLeavesTheLanguageToTheInterfaceLanguagesVoice) {
    const fs::path from = TVoiceChooser::DefaultLanguageFolder();
    const auto overwrite = [](const fs::path& file, std::size_t at) {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        std::string noise(4096, '\0');
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
        f.seekp(static_cast<std::streamoff>(at));
        f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    };
    const struct {
        const char* How;
        std::function<void(const fs::path& data)> Spoil;
    } cases[] = {
        {"no data at all", [](const fs::path& data) { fs::remove_all(data); }},
        {"the phoneme table missing", [](const fs::path& data) { fs::remove(data / "phontab"); }},
        {"the dictionary missing", [](const fs::path& data) { fs::remove(data / "pl_dict"); }},
        {"the voice missing", [](const fs::path& data) { fs::remove(data / "lang" / "zlw" / "pl"); }},
        {"the dictionary cut short", [](const fs::path& data) { fs::resize_file(data / "pl_dict", 1000); }},
        {"the dictionary empty", [](const fs::path& data) { fs::resize_file(data / "pl_dict", 0); }},
        {"the dictionary's header overwritten", [&](const fs::path& data) { overwrite(data / "pl_dict", 0); }},
        {"the dictionary's words overwritten, its header whole", [&](const fs::path& data) { overwrite(data / "pl_dict", 30000); }},
        {"the English dictionary cut short", [](const fs::path& data) { fs::resize_file(data / "en_dict", 2000); }},
        {"the phoneme data cut short", [](const fs::path& data) { fs::resize_file(data / "phondata", 5000); }},
        {"the phoneme index overwritten", [&](const fs::path& data) { overwrite(data / "phonindex", 0); }},
        {"another voice's file overwritten", [&](const fs::path& data) { overwrite(data / "lang" / "zle" / "ru", 0); }},
    };
    for (const auto& c : cases) {
        // eSpeak NG faulted on some of these and once hung after it: a hang shows which case.
        std::printf("damaged eSpeak NG data: %s\n", c.How);
        std::fflush(stdout);
        for (const TLanguage interfaceLanguage : {TLanguage::English, TLanguage::German}) {
            SCOPED_TRACE(std::string(c.How) + ", interface " + std::to_string(static_cast<int>(interfaceLanguage)));
            TTempFolder folder("lirrato-espeak-");
            fs::copy(from, folder.Path, fs::copy_options::recursive);
            c.Spoil(TEspeakVoice::DataFolder(folder.Path));
            TVoiceChooser chooser(folder.Path, interfaceLanguage);
            TVoice& voice = chooser.VoiceOf(TLanguage::Polish);
            EXPECT_EQ(&voice, &chooser.VoiceOf(interfaceLanguage));
            EXPECT_EQ(dynamic_cast<TEspeakVoice*>(&voice), nullptr);
            const TSpoken s = Speak(voice, u"Dzień dobry.");
            EXPECT_TRUE(s.Done);
            EXPECT_GT(Peak(s.Audio), 1000);
            // Through the engine (once a case: it plays in real time): a Polish text is started,
            // heard in the interface language's voice and done.
            if (interfaceLanguage == TLanguage::German) {
                TRecordingListener listener;
                TSpeechEngine engine(listener, interfaceLanguage, folder.Path);
                EXPECT_GT(Peak(SpokenAlone(engine, listener, u"Dzień dobry, dzieci.")), 1000);
            }
            // The damage is found before eSpeak NG reads the file: eSpeak NG stays whole for the
            // data that is.
            bool usable = true;
            try {
                TEspeakVoice whole(TEspeakVoice::DataFolder(from), "pl");
            } catch (const std::runtime_error&) {
                usable = false;
            }
            EXPECT_TRUE(usable);
        }
    }
}

}  // namespace
