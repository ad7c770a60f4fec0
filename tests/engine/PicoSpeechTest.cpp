// A Pico voice stopped and paused: through the engine's real path, and the voice itself
// abandoning an utterance; and the interface language's voice loaded ahead of its first text.
#include "PicoVoice.h"
#include "RecordingListener.h"
#include "SpeechEngine.h"
#include "VoiceChooser.h"
#include "Wait.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::PumpUntil;

constexpr double SampleRate = 16000.0;

// About half a minute of German: a stop or a pause comes well inside it.
const std::u16string LongGerman =
    u"Am Morgen ging die ganze Familie zum See, weil das Wetter endlich schön geworden war. "
    u"Die Kinder liefen voraus und suchten flache Steine, die sie über das Wasser springen ließen. "
    u"Der Vater trug den schweren Korb mit Brot, Käse und Äpfeln, die Mutter eine Decke und die Bücher. "
    u"Am Ufer fanden sie einen Platz unter einer alten Weide, wo es schattig und ruhig war. "
    u"Später kamen Freunde aus dem Dorf dazu, und man redete bis zum Abend über alles Mögliche.";
const std::u16string ShortGerman = u"Danach war es im ganzen Haus wieder still.";

TEST(PicoSpeech, StopEndsAGermanSpeechAtOnceAndTheNextTextIsSpokenWhole) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    const std::size_t next = SpokenAlone(engine, listener, ShortGerman).size();
    ASSERT_GT(next / SampleRate, 1.0);

    listener.Clear();
    const unsigned g = engine.Generation();
    engine.Speak(LongGerman);
    // Past its first utterance (a clause of about two seconds): Pico is at work on the second,
    // which it writes as it goes.
    ASSERT_TRUE(PumpUntil([&] { return listener.Audio().size() > 4 * SampleRate; }, 60000));
    engine.Stop();
    const std::size_t atStop = listener.Audio().size();
    ASSERT_LT(atStop / SampleRate, 20.0) << "stopped well inside the text";
    engine.Speak(ShortGerman);
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == ExpectedEvents(g, "S") + ExpectedEvents(g + 1, "SD"); }, 60000))
        << listener.Events();
    // Nothing of the stopped speech came after the stop, and nothing of it is left inside Pico
    // to lead the next text: what followed is that text as it is alone (to within Pico's noise,
    // which can move the start of the first sound by a few samples).
    EXPECT_NEAR(static_cast<double>(listener.Audio().size() - atStop), static_cast<double>(next), 16);
}

TEST(PicoSpeech, PauseHoldsAGermanSpeechAndResumeGoesOnWithNothingLost) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    // About three seconds of speech.
    const std::u16string text = u"Die Kinder spielten im Garten, bis es dunkel wurde.";
    SpokenAlone(engine, listener, text);  // a new voice's first utterance comes out a little longer
    const std::size_t whole = SpokenAlone(engine, listener, text).size();
    ASSERT_GT(whole / SampleRate, 2.0);
    ASSERT_LT(whole / SampleRate, 5.0);

    listener.Clear();
    const unsigned g = engine.Generation();
    engine.Speak(text);
    ASSERT_TRUE(PumpUntil([&] { return !listener.Events().empty(); }));
    engine.Pause();
    EXPECT_TRUE(engine.Paused());
    // Twice as long as the text takes to say: a paused speech does not end.
    EXPECT_FALSE(PumpUntil([&] { return listener.Events() != ExpectedEvents(g, "S"); }, static_cast<DWORD>(2 * 1000 * whole / 16000 + 1000)))
        << listener.Events();
    engine.Resume();
    EXPECT_FALSE(engine.Paused());
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == ExpectedEvents(g, "SD"); }, 60000)) << listener.Events();
    // Neither lost nor repeated: Pico hands its sound out 128 samples at a time.
    EXPECT_NEAR(static_cast<double>(listener.Audio().size()), static_cast<double>(whole), 64);
}

// Every sample of an utterance spoken from start to end.
std::vector<std::int16_t> Spoken(TVoice& voice, const std::u16string& text) {
    std::vector<std::int16_t> audio;
    EXPECT_TRUE(voice.Speak(text, [&](const std::int16_t* s, std::size_t n) {
        audio.insert(audio.end(), s, s + n);
        return true;
    }));
    return audio;
}

// The loudness of the difference of two recordings of the same length, to that of the second.
double Difference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    double difference = 0, loudness = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
        loudness += static_cast<double>(b[i]) * b[i];
    }
    return std::sqrt(difference / loudness);
}

TEST(PicoSpeech, AVoiceTurnedAwayByItsSinkStopsAtOnceAndKeepsNothingForTheNextText) {
    const fs::path folder = TVoiceChooser::DefaultLanguageFolder();
    TPicoVoice fresh(folder, "de-DE");
    const std::vector<std::int16_t> expected = Spoken(fresh, ShortGerman);
    ASSERT_GT(expected.size() / SampleRate, 1.0);

    TPicoVoice voice(folder, "de-DE");
    for (const int chunks : {1, 3, 20}) {
        SCOPED_TRACE(chunks);
        int calls = 0;
        EXPECT_FALSE(voice.Speak(LongGerman.substr(0, 300), [&](const std::int16_t*, std::size_t) { return ++calls < chunks; }));
        EXPECT_EQ(calls, chunks) << "no chunk after the one turned away";
        EXPECT_FALSE(voice.Faulted());
        const auto got = Spoken(voice, ShortGerman);
        ASSERT_EQ(got.size(), expected.size());
        // Pico's noise differs a little from one utterance to the next (about 0.001 here); the
        // remains of an abandoned utterance make the difference as loud as the speech itself.
        EXPECT_LT(Difference(got, expected), 0.05);
    }
}

// A new speech's first sentence is the voice's own reading of it, whole: no cut of its own
// inside, so neither a pause Pico would not make nor a longer sentence.
TEST(PicoSpeech, TheFirstSentenceOfASpeechIsReadWhole) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    TVoiceChooser voices;
    const struct {
        TLanguage Language;
        std::u16string Text;
    } cases[] = {
        {TLanguage::French, u"Veuillez fermer la fenêtre avant de quitter la maison ce soir."},
        {TLanguage::French, u"Bonjour, aujourd'hui le soleil brille sur les montagnes et les champs."},
        {TLanguage::German, u"Der schnelle braune Fuchs springt heute wieder über den faulen Hund."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text.begin(), c.Text.end()));
        TVoice& voice = voices.VoiceOf(c.Language);
        ASSERT_NE(&voice, &voices.Default());
        const std::vector<std::int16_t> own = Spoken(voice, c.Text);
        SpokenAlone(engine, listener, c.Text);  // a voice's first utterance after loading comes out a little longer
        const std::vector<std::int16_t> first = SpokenAlone(engine, listener, c.Text);
        // The engine drops the silence Pico puts first and keeps its own of 5 ms.
        EXPECT_NEAR(SoundSeconds(first), SoundSeconds(own), 0.05);
    }
}

// A folder of its own with one language's files, removed at the end.
struct TLanguageFolder {
    fs::path Path;
    explicit TLanguageFolder(const std::string& language) {
        Path = fs::temp_directory_path() /
               ("lirrato-preload-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()));
        fs::create_directories(Path);
        for (const std::string& f : {TPicoVoice::TextAnalysisFile(language), TPicoVoice::SignalFile(language)})
            fs::copy_file(TVoiceChooser::DefaultLanguageFolder() / f, Path / f);
    }
    ~TLanguageFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    // Afterwards only a voice loaded before can speak the language.
    void Empty() {
        for (const auto& f : fs::directory_iterator(Path)) fs::remove(f.path());
    }
};

TEST(PicoSpeech, TheInterfaceLanguagesVoiceIsLoadedAheadUnlessGivenUp) {
    // Preload's steps asked before it is given up (-1: never given up), and whether the voice
    // is loaded afterwards.
    const struct {
        TLanguage Interface;
        int StepsAllowed;
        bool Done, Loaded;
    } cases[] = {
        {TLanguage::German, -1, true, true},  {TLanguage::German, 0, false, false},
        {TLanguage::German, 1, false, false}, {TLanguage::German, 2, false, false},
        {TLanguage::German, 3, false, false}, {TLanguage::German, 4, true, true},
        {TLanguage::English, -1, true, false},
        {TLanguage::French, -1, true, false},  // no French files here: nothing to load
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Interface)) + " after " + std::to_string(c.StepsAllowed));
        TLanguageFolder folder("de-DE");
        TVoiceChooser chooser(folder.Path, c.Interface);
        int asked = 0;
        EXPECT_EQ(chooser.Preload([&] { return c.StepsAllowed < 0 || asked++ < c.StepsAllowed; }), c.Done);
        folder.Empty();
        TVoice& german = chooser.VoiceOf(TLanguage::German);
        EXPECT_EQ(&german != &chooser.Default(), c.Loaded);
        if (c.Loaded) {
            std::size_t samples = 0;
            EXPECT_TRUE(german.Speak(u"Guten Tag.", [&](const std::int16_t*, std::size_t n) { return (samples += n) > 0; }));
            EXPECT_GT(samples, 0u);
        }
    }
}

TEST(PicoSpeech, APreloadGivenUpIsDoneByTheNextOne) {
    TLanguageFolder folder("de-DE");
    TVoiceChooser chooser(folder.Path, TLanguage::German);
    EXPECT_FALSE(chooser.Preload([] { return false; }));
    EXPECT_TRUE(chooser.Preload([] { return true; }));
    folder.Empty();
    EXPECT_NE(&chooser.VoiceOf(TLanguage::German), &chooser.Default());
}

}  // namespace
