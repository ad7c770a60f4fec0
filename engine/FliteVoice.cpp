#include "FliteVoice.h"

#include "SilenceTrim.h"
#include "TextPrep.h"

#include <feature_path_cache.h>
#include <flite.h>

#include <mutex>
#include <stdexcept>
#include <vector>

extern "C" cst_voice* register_cmu_us_slt(const char* voxdir);

namespace {

std::mutex& SynthesisLock() {
    static std::mutex lock;
    return lock;
}

// About 30 ms at 16 kHz: small enough for a quick first chunk, large enough to keep the
// number of device blocks down.
constexpr int ChunkSamples = 480;

struct TStreamState {
    const TVoice::TChunkSink* Sink;
    const TVoice::TWordSink* Words;
    const textprep::TConverted* Text;
    std::vector<TVoice::TWord> Found;
    std::size_t Told = 0;
    bool Looked = false;
    bool Abandoned = false;
};

// Where the sound of a word starts: the end of the segment before its first one.
const cst_item* FirstSegment(const cst_item* word) {
    const cst_item* syllable = item_daughter(item_as(word, "SylStructure"));
    return syllable ? item_daughter(syllable) : nullptr;
}

// Each token said as words, at its first word's first segment (a number said in several words
// is one word of the text), in the utterance's UTF-16 units. A token's name is found in the
// text flite was given, each after the one before.
void FindWords(const cst_utterance* utt, int sampleRate, TStreamState& state) {
    const std::string& text = state.Text->Text;
    const auto& source = state.Text->Source;
    std::size_t from = 0;
    for (const cst_item* token = relation_head(utt_relation(utt, "Token")); token; token = item_next(token)) {
        const std::string name = item_feat_string(token, "name");
        const std::size_t at = name.empty() ? std::string::npos : text.find(name, from);
        if (at == std::string::npos) continue;
        from = at + name.size();
        for (const cst_item* word = item_daughter(token); word; word = item_next(word)) {
            const cst_item* segment = FirstSegment(word);
            if (!segment) continue;
            const cst_item* before = item_prev(item_as(segment, "Segment"));
            const float start = before ? item_feat_float(before, "end") : 0.0f;
            const std::size_t first = source[at], end = source[from - 1] + 1;
            state.Found.push_back({first, end - first, static_cast<std::size_t>(start * sampleRate + 0.5f)});
            break;
        }
    }
}

// Words before the chunk that holds their first sound; the last chunk takes any left.
void TellWordsIn(TStreamState& state, const std::int16_t* samples, std::size_t start, std::size_t size, bool last) {
    for (; state.Told < state.Found.size() && (last || state.Found[state.Told].Sample < start + size); ++state.Told) {
        TVoice::TWord& w = state.Found[state.Told];
        const std::size_t limit = state.Told + 1 < state.Found.size() ? state.Found[state.Told + 1].Sample : SIZE_MAX;
        if (!MoveToFirstSound(w.Sample, samples, start, size, limit) && !last) break;  // in the next chunk
        if (last && size > 0) w.Sample = std::min(w.Sample, start + size - 1);
        (*state.Words)(w);
    }
}

int StreamChunk(const cst_wave* w, int start, int size, int last, cst_audio_streaming_info* asi) {
    auto* state = static_cast<TStreamState*>(asi->userdata);
    try {
        if (*state->Words) {
            // The whole utterance's words and durations are made before its first sample.
            if (!state->Looked) FindWords(asi->utt, w->sample_rate, *state);
            state->Looked = true;
            TellWordsIn(*state, w->samples + start, static_cast<std::size_t>(start), static_cast<std::size_t>(size),
                        last && size > 0);
        }
        if (size > 0 && !(*state->Sink)(w->samples + start, static_cast<std::size_t>(size))) {
            state->Abandoned = true;
            return CST_AUDIO_STREAM_STOP;
        }
        return CST_AUDIO_STREAM_CONT;
    } catch (...) {
        state->Abandoned = true;
        return CST_AUDIO_STREAM_STOP;
    }
}

}  // namespace

struct TFliteVoice::TState {
    cst_voice* Voice;
    // Kept for the process, like the voice; used under the synthesis lock only.
    cst_feature_path_cache* Paths;
};

TFliteVoice& TFliteVoice::Instance() {
    static TFliteVoice voice;
    return voice;
}

TFliteVoice::TFliteVoice() {
    flite_init();
    cst_voice* v = register_cmu_us_slt(nullptr);
    if (!v) throw std::runtime_error("The voice cannot be loaded");
    FState = new TState{v, new_feature_path_cache()};
    FSampleRate = flite_get_param_int(v->features, "sample_rate", 16000);
}

bool TFliteVoice::Speak(std::u16string_view utterance, const TChunkSink& sink, const TWordSink& words) {
    const textprep::TConverted spelled = textprep::SpellUtteranceMapped(utterance);
    const std::string& text = spelled.Text;
    if (!textprep::HasSomethingToSay(text)) return true;  // nothing this voice can read
    std::lock_guard<std::mutex> lock(SynthesisLock());
    TStreamState state{&sink, &words, &spelled};
    cst_audio_streaming_info* asi = new_audio_streaming_info();
    asi->min_buffsize = ChunkSamples;
    asi->asc = StreamChunk;
    asi->userdata = &state;

    cst_utterance* u = new_utterance();
    utt_set_input_text(u, text.c_str());
    // Set on the utterance (not the shared voice); the utterance frees it.
    feat_set(u->features, "streaming_info", audio_streaming_info_val(asi));
    // The voice's trees ask the same feature paths thousands of times per sentence.
    feat_set(u->features, FEATURE_PATH_CACHE, userdata_val(FState->Paths));
    cst_utterance* done = flite_do_synth(u, FState->Voice, utt_synth);
    if (done) delete_utterance(done);  // flite_do_synth frees it itself on failure
    return done && !state.Abandoned;
}
