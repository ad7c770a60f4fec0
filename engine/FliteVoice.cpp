#include "FliteVoice.h"

#include "TextPrep.h"

#include <feature_path_cache.h>
#include <flite.h>

#include <mutex>
#include <stdexcept>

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
    bool Abandoned = false;
};

int StreamChunk(const cst_wave* w, int start, int size, int /*last*/, cst_audio_streaming_info* asi) {
    auto* state = static_cast<TStreamState*>(asi->userdata);
    try {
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

bool TFliteVoice::Speak(std::u16string_view utterance, const TChunkSink& sink, const TWordSink& /*words*/) {
    const std::string text = textprep::SpellUtterance(utterance);
    if (!textprep::HasSomethingToSay(text)) return true;  // nothing this voice can read
    std::lock_guard<std::mutex> lock(SynthesisLock());
    TStreamState state{&sink};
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
