// A streamed synthesis makes its frames window by window as the vocoder reaches them, and skips
// the vocoder over the silence flite starts with. What it hands out must be what a synthesis of
// the whole utterance at once makes: the same length, silence before the first sound, the same
// samples from there on, in chunks cut where the vocoder would cut them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <feature_path_cache.h>
#include <flite.h>

extern "C" cst_voice* register_cmu_us_slt(const char* voxdir);

namespace {

// What the engine's trim counts as sound
constexpr int Audible = 80;

cst_voice* Slt() {
    static cst_voice* voice = (flite_init(), register_cmu_us_slt(nullptr));
    return voice;
}

cst_feature_path_cache* Paths() {
    static cst_feature_path_cache* cache = new_feature_path_cache();
    return cache;
}

std::vector<short> Whole(const char* text) {
    cst_utterance* u = new_utterance();
    utt_set_input_text(u, text);
    feat_set(u->features, FEATURE_PATH_CACHE, userdata_val(Paths()));
    std::srand(1);  // the vocoder's noise
    u = flite_do_synth(u, Slt(), utt_synth);
    std::vector<short> samples;
    if (!u) return samples;
    if (const cst_wave* w = utt_wave(u)) samples.assign(w->samples, w->samples + w->num_samples);
    delete_utterance(u);
    return samples;
}

struct TStream {
    int MinChunk = 480;
    int StopAfter = -1;  // chunks; -1: never
    std::vector<short> Samples;
    std::vector<int> Sizes;
    int Lasts = 0;
    int Gaps = 0;  // chunks that did not start where the one before ended
    int WaveSamples = -1;
    bool Interrupted = false;
};

int Chunk(const cst_wave* w, int start, int size, int last, cst_audio_streaming_info* asi) {
    auto* s = static_cast<TStream*>(asi->userdata);
    if (start != static_cast<int>(s->Samples.size())) ++s->Gaps;
    s->Samples.insert(s->Samples.end(), w->samples + start, w->samples + start + size);
    s->Sizes.push_back(size);
    if (last) ++s->Lasts;
    if (s->StopAfter >= 0 && static_cast<int>(s->Sizes.size()) >= s->StopAfter) return CST_AUDIO_STREAM_STOP;
    return CST_AUDIO_STREAM_CONT;
}

void Stream(const char* text, TStream& s) {
    cst_audio_streaming_info* asi = new_audio_streaming_info();
    asi->min_buffsize = s.MinChunk;
    asi->asc = Chunk;
    asi->userdata = &s;
    cst_utterance* u = new_utterance();
    utt_set_input_text(u, text);
    feat_set(u->features, "streaming_info", audio_streaming_info_val(asi));
    feat_set(u->features, FEATURE_PATH_CACHE, userdata_val(Paths()));
    std::srand(1);
    u = flite_do_synth(u, Slt(), utt_synth);
    ASSERT_NE(u, nullptr);
    if (const cst_wave* w = utt_wave(u)) s.WaveSamples = w->num_samples;
    s.Interrupted = feat_present(u->features, "Interrupted") && utt_feat_int(u, "Interrupted") != 0;
    delete_utterance(u);
}

std::string LongParagraph() {
    // Many windows, and pauses inside
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += "Reading a long text aloud, the program keeps going, sentence after sentence, "
                "without a break that the listener would notice ";
    return text + "at all.";
}

TEST(StreamedSynthesis, HandsOutWhatTheWholeUtteranceMakesInTheVocodersChunks) {
    const std::string paragraph = LongParagraph();
    const char* texts[] = {
        "The quick brown fox jumps over the lazy sleeping dog.",
        paragraph.c_str(),
        "Hello, world! It's 3:45 p.m. on Jan. 2nd, 2027; $12.50 each.",
        "1234567890 0.5 -7 IV XII",
        "A",
        "...",
        "",
    };
    for (const char* text : texts) {
        const std::vector<short> whole = Whole(text);
        std::size_t onset = 0;
        while (onset < whole.size() && std::abs(whole[onset]) < Audible) ++onset;
        for (int minChunk : {0, 480, 100000}) {
            SCOPED_TRACE(std::string(text).substr(0, 40) + " / chunks over " + std::to_string(minChunk));
            TStream s;
            s.MinChunk = minChunk;
            Stream(text, s);
            ASSERT_EQ(s.Samples.size(), whole.size());
            EXPECT_EQ(s.WaveSamples, static_cast<int>(whole.size())) << "the utterance's own wave";
            EXPECT_FALSE(s.Interrupted);
            EXPECT_EQ(s.Gaps, 0);
            EXPECT_EQ(s.Lasts, 1);
            for (std::size_t i = 0; i + 1 < s.Sizes.size(); ++i) {
                // after each 5 ms frame the vocoder hands on what is over the minimum
                EXPECT_GT(s.Sizes[i], minChunk);
                EXPECT_LE(s.Sizes[i], minChunk + 80);
            }
            int silentLoud = 0, largest = 0;
            for (std::size_t i = 0; i < onset; ++i)
                if (std::abs(s.Samples[i]) >= Audible) ++silentLoud;
            for (std::size_t i = onset; i < whole.size(); ++i)
                largest = std::max(largest, std::abs(s.Samples[i] - whole[i]));
            EXPECT_EQ(silentLoud, 0) << "sound before the first sound";
            EXPECT_LE(largest, 2) << "from the first sound on";
        }
    }
}

TEST(StreamedSynthesis, StopsWhenTheCallerSaysStop) {
    const std::string paragraph = LongParagraph();
    for (int stopAfter : {1, 3, 40}) {
        SCOPED_TRACE(stopAfter);
        TStream s;
        s.StopAfter = stopAfter;
        Stream(paragraph.c_str(), s);
        EXPECT_EQ(static_cast<int>(s.Sizes.size()), stopAfter) << "no chunk after the stop";
        EXPECT_EQ(s.Lasts, 0);
        EXPECT_TRUE(s.Interrupted);
        EXPECT_EQ(s.WaveSamples, 0);
    }
}

}  // namespace
