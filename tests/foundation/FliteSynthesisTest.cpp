// flite, cross-built and linked into a Windows program, turns English text into audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <flite.h>

extern "C" {
// Declared by hand with C linkage, so that the names match the symbols in the C voice libraries.
cst_voice* register_cmu_us_slt(const char* voxdir);
void unregister_cmu_us_slt(cst_voice* voice);
cst_voice* register_cmu_us_kal16(const char* voxdir);
void unregister_cmu_us_kal16(cst_voice* voice);
}

namespace {

// Keeps each voice's two functions together, so that Synthesise releases a voice with the
// counterpart of what registered it.
struct Voice {
    const char* name;
    cst_voice* (*registerVoice)(const char*);
    void (*unregisterVoice)(cst_voice*);
};

// All zeros means that no audio was made, either because the voice did not register or because
// flite returned no wave.
struct Synthesis {
    int sampleRate = 0, channels = 0, samples = 0;
    double rms = 0;
};

Synthesis Synthesise(const Voice& v, const char* text) {
    // A static local, so flite is initialised on the first call only, and before any voice is
    // registered.
    static const int initialised = flite_init();
    (void)initialised;
    cst_voice* voice = v.registerVoice(nullptr);
    Synthesis s;
    if (!voice) return s;
    if (cst_wave* wave = flite_text_to_wave(text, voice)) {
        s.sampleRate = wave->sample_rate;
        s.channels = wave->num_channels;
        s.samples = wave->num_samples;
        double sum = 0;
        // Goes over the samples of all channels. The first factor is a double, so both the
        // products and the sum are floating point and cannot overflow an int.
        for (int i = 0; i < wave->num_samples * wave->num_channels; ++i) sum += double(wave->samples[i]) * wave->samples[i];
        if (s.samples > 0) s.rms = std::sqrt(sum / (double(s.samples) * s.channels));
        // The figures are already copied into the result, so the wave can go, and the voice after
        // it.
        delete_wave(wave);
    }
    v.unregisterVoice(voice);
    return s;
}

class FliteSynthesis : public ::testing::TestWithParam<Voice> {};

TEST_P(FliteSynthesis, SentencesBecomeAudibleSamplesOfPlausibleLength) {
    const struct {
        const char* text;
        int words;
    } sentences[] = {
        {"Hello.", 1},
        {"The quick brown fox jumps over the lazy dog.", 9},
        {"Reading text aloud, one sentence at a time, is what this program does best.", 14},
    };
    // The sentences are listed from short to long, and each must give more samples than the one
    // before; zero makes the first one need at least one sample.
    int previous = 0;
    for (const auto& s : sentences) {
        const Synthesis out = Synthesise(GetParam(), s.text);
        SCOPED_TRACE(s.text);
        EXPECT_EQ(out.sampleRate, 16000);
        EXPECT_EQ(out.channels, 1);
        const double seconds = double(out.samples) / 16000.0;
        // Speech runs at roughly two to four words a second, plus pauses at the ends.
        EXPECT_GT(seconds, 0.15 * s.words);
        // For the nine-word sentence the limits are 1.35 and 8.7 seconds, for the single word 0.15
        // and 2.3.
        EXPECT_LT(seconds, 0.8 * s.words + 1.5);
        EXPECT_GT(out.rms, 300.0) << "the audio is (nearly) silent";
        EXPECT_GT(out.samples, previous) << "a longer sentence should take longer";
        previous = out.samples;
    }
}

// The voice's name becomes the end of the test's name, where googletest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Voices, FliteSynthesis,
                         ::testing::Values(Voice{"slt", register_cmu_us_slt, unregister_cmu_us_slt},
                                           Voice{"kal16", register_cmu_us_kal16, unregister_cmu_us_kal16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FliteSynthesisEdges, EmptyTextGivesNoAudibleSpeech) {
    const Synthesis out = Synthesise({"slt", register_cmu_us_slt, unregister_cmu_us_slt}, "");
    // Half a second is 8,000 samples at 16,000 Hz; a result without any samples also fits.
    EXPECT_LT(double(out.samples) / 16000.0, 0.5);
}

}  // namespace
