// The engine's other languages: Pico's voices through the engine's real path, the choice of
// voice, and what happens without language files, with damaged ones and on a fault inside Pico.
#include "FliteVoice.h"
#include "PicoVoice.h"
#include "RecordingListener.h"
#include "SpeechEngine.h"
#include "TempFolder.h"
#include "VoiceChooser.h"
#include "Wait.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::PumpUntil;

// Turns sample counts into seconds in the length checks: 24,000 samples are 1.5 s and 128,000 are
// 8 s.
constexpr double SampleRate = 16000.0;

// Each sample is widened to int before abs, because -32768 has no positive counterpart in 16 bits.
// No audio gives 0, so a silent or empty speech falls below the bound of 3000.
int Peak(const std::vector<std::int16_t>& audio) {
    int peak = 0;
    for (const auto s : audio) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}


// Overwriting lets one folder serve case after case: whatever was removed, cut or emptied before
// is whole again afterwards. A failed copy throws and so ends the test.
void CopyLanguage(const std::string& language, const fs::path& to) {
    const fs::path from = TVoiceChooser::DefaultLanguageFolder();
    for (const std::string& f : {TPicoVoice::TextAnalysisFile(language), TPicoVoice::SignalFile(language)})
        fs::copy_file(from / f, to / f, fs::copy_options::overwrite_existing);
}

TEST(Languages, EachLanguageIsSpokenThroughTheEngineAudiblyAndAtAPlausibleLength) {
    const struct {
        const char* Name;
        const char16_t* Text;
    } cases[] = {
        {"English", u"The children played in the garden until it got dark."},
        {"German", u"Die Kinder spielten im Garten, bis es dunkel wurde."},
        {"French", u"Les enfants ont joué dans le jardin jusqu'à la nuit."},
        {"Spanish", u"Los niños jugaron en el jardín hasta que se hizo de noche."},
        {"Italian", u"I bambini hanno giocato in giardino finché non è diventato buio."},
    };
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Left in place, the events of the case before would stand in front of this one's and the
        // comparison below could not match.
        listener.Clear();
        // Read before Speak, since the speech reports under the number that holds at this moment.
        // Events carry its last digit: generation 12 is noted as "S2D2".
        const unsigned g = engine.Generation();
        engine.Speak(c.Text);
        const std::string events = "S" + std::to_string(g % 10) + "D" + std::to_string(g % 10);
        ASSERT_TRUE(PumpUntil([&] { return listener.Events() == events; }));
        const auto audio = listener.Audio();
        EXPECT_GT(audio.size() / SampleRate, 1.5);
        EXPECT_LT(audio.size() / SampleRate, 8.0);
        EXPECT_GT(Peak(audio), 3000);
        engine.Stop();  // a new generation for the next case
    }
}

TEST(Languages, EachParagraphGetsTheVoiceOfItsLanguage) {
    TVoiceChooser chooser;
    // Voices are compared by address, so the chooser that hands out these references has to
    // outlive them.
    TVoice& english = chooser.VoiceFor(u"The children played in the garden until it got dark.");
    TVoice& german = chooser.VoiceFor(u"Die Kinder spielten im Garten, bis es dunkel wurde.");
    TVoice& french = chooser.VoiceFor(u"Les enfants ont joué dans le jardin jusqu'à la nuit.");
    EXPECT_EQ(&english, &chooser.Default()) << "English keeps flite's voice";
    EXPECT_NE(&german, &chooser.Default());
    EXPECT_NE(&french, &chooser.Default());
    EXPECT_NE(&german, &french);
    EXPECT_EQ(&chooser.VoiceFor(u"Das Wetter war die ganze Woche kalt und nass."), &german) << "one voice per language";
    // Too short to tell: the interface language's voice (English here).
    EXPECT_EQ(&chooser.VoiceFor(u"OK"), &chooser.VoiceOf(TLanguage::English));
}

TEST(Languages, MissingOrDamagedFilesLeaveTheLanguageToFlite) {
    TTempFolder folder("lirrato-lang-");
    {
        TVoiceChooser chooser(folder.Path);  // no files at all
        EXPECT_EQ(&chooser.VoiceOf(TLanguage::German), &chooser.Default());
    }
    const std::string ta = TPicoVoice::TextAnalysisFile("fr-FR"), sg = TPicoVoice::SignalFile("fr-FR");
    // The order matters: whole files first, then the damage, and only then a chooser, which
    // therefore finds the files already spoilt. The chooser ends with the call, before the next
    // case copies over the same files.
    const auto damage = [&](const char* how, const std::function<void()>& spoil) {
        SCOPED_TRACE(how);
        CopyLanguage("fr-FR", folder.Path);
        spoil();
        TVoiceChooser chooser(folder.Path);
        TVoice& voice = chooser.VoiceOf(TLanguage::French);
        EXPECT_EQ(&voice, &chooser.Default());
        std::size_t samples = 0;
        EXPECT_TRUE(voice.Speak(u"Bonjour.", [&](const std::int16_t*, std::size_t n) { return (samples += n) > 0; }));
        EXPECT_GT(samples, 0u);
    };
    damage("one file missing", [&] { fs::remove(folder.Path / sg); });
    damage("one file cut short", [&] { fs::resize_file(folder.Path / sg, fs::file_size(folder.Path / sg) / 3); });
    damage("one file overwritten", [&] {
        // Opening for reading as well as writing keeps the existing contents. Bytes 64 to 4159 are
        // replaced, while the first 64 stay as they were.
        std::fstream f(folder.Path / ta, std::ios::binary | std::ios::in | std::ios::out);
        std::string noise(4096, '\0');
        // The same bytes on every run: 0, 138, 25 and so on, repeating after 251.
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
        f.seekp(64);
        f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    });
    // The temporary stream truncates the file and closes it at once, so the file exists with
    // length 0, unlike the missing one above.
    damage("an empty file", [&] { std::ofstream(folder.Path / ta, std::ios::binary | std::ios::trunc); });
}

// A fault inside the module: Pico told to use memory far outside its own.
class TFaultingVoice : public TPicoVoice {
public:
    using TPicoVoice::TPicoVoice;
    // The block handed to Pico starts 65,536 bytes below the 4 GiB end of 32-bit addresses, so
    // 2,500,000 bytes run past it. The test expects Call to report this by returning false;
    // `result` is not looked at.
    bool Fault() {
        std::int32_t result = 0;
        return Call(PICO_INITIALIZE, {0xFFFF0000u, 2500000u, Scratch()}, result);
    }
};

TEST(Languages, AFaultInsidePicoEndsItsVoiceAndNotTheProcess) {
    TFaultingVoice voice(TVoiceChooser::DefaultLanguageFolder(), "de-DE");
    std::size_t samples = 0;
    const auto count = [&](const std::int16_t*, std::size_t n) { return (samples += n) > 0; };
    // Shows that the voice worked before the fault, so that its later refusal can be put down to
    // the fault.
    ASSERT_TRUE(voice.Speak(u"Guten Tag.", count));
    ASSERT_GT(samples, 0u);
    EXPECT_FALSE(voice.Fault());
    EXPECT_TRUE(voice.Faulted());
    // The counter is shared by the three speeches through the lambda's reference; without the
    // reset the first one's samples would hide whether the faulted voice still gave sound.
    samples = 0;
    EXPECT_FALSE(voice.Speak(u"Guten Tag.", count));
    EXPECT_EQ(samples, 0u);
    // Another voice of the module still speaks.
    TPicoVoice other(TVoiceChooser::DefaultLanguageFolder(), "de-DE");
    // The counter still stands at 0 from the check above, so what it shows next is this voice's
    // sound alone.
    EXPECT_TRUE(other.Speak(u"Guten Tag.", count));
    EXPECT_GT(samples, 0u);
}

}  // namespace
