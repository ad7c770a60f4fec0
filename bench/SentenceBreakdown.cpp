// Where the milliseconds go before a sentence's first sound: each of flite's steps on the
// utterance, the vocoder's wait for its first chunk and for the first loud one, and how soon
// a waiting worker thread wakes at each priority. Medians over the runs, all in this process.
#include "SentenceBreakdown.h"

#include "BenchClock.h"

#include <feature_path_cache.h>
#include <flite.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// Drives flite one synthesis module at a time over a single utterance and reads the clock around
// each. PrintSentenceBreakdown sets flite up, then has PrintSteps measure the same voice and
// sentence without and with a feature path cache. PrintSteps repeats TimeSteps and reduces its
// figures to medians. During the last module flite calls back into OnChunk, which fills the
// TWaveTimes passed along as the streaming info's userdata. WakeLatency stands apart from the
// synthesis and uses threads and events of its own.
extern "C" cst_voice* register_cmu_us_slt(const char* voxdir);

namespace {

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle value: 1,
// 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The steps flite's utt_synth applies, each timed on its own.
const cst_synth_module Steps[] = {
    {"tokenizer_func", default_tokenization},
    {"textanalysis_func", default_textanalysis},
    {"pos_tagger_func", default_pos_tagger},
    {"phrasing_func", default_phrasing},
    {"lexical_insertion_func", default_lexical_insertion},
    {"pause_insertion_func", default_pause_insertion},
    {"intonation_func", cart_intonation},
    {"postlex_func", nullptr},
    {"duration_model_func", cart_duration},
    {"f0_model_func", nullptr},
    {"wave_synth_func", nullptr},
};
constexpr std::size_t StepCount = sizeof Steps / sizeof Steps[0];
// Wave synthesis has to stay last in the table: TimeSteps starts the wave clock at this index, and
// PrintSteps sums all entries before it as the front end.
constexpr std::size_t WaveStep = StepCount - 1;

// Start is a clock reading, FirstChunk and FirstLoud are milliseconds after it. Zero in those two
// means not seen yet.
struct TWaveTimes {
    double Start = 0;
    double FirstChunk = 0;
    double FirstLoud = 0;
    long SamplesBeforeLoud = 0;
    long Samples = 0;
};

// FirstLoud is the arrival time of the chunk holding the loud sample, not of the sample itself.
// With chunks of 480 and the first loud sample at i = 100 of the third, SamplesBeforeLoud is 960 +
// 100 = 1060.
int OnChunk(const cst_wave* w, int start, int size, int /*last*/, cst_audio_streaming_info* asi) {
    auto& times = *static_cast<TWaveTimes*>(asi->userdata);
    const double now = Now();
    if (times.FirstChunk == 0) times.FirstChunk = now - times.Start;
    for (int i = 0; i < size && times.FirstLoud == 0; ++i) {
        if (std::abs(static_cast<int>(w->samples[start + i])) >= 80) {
            times.FirstLoud = now - times.Start;
            times.SamplesBeforeLoud = times.Samples + i;
        }
    }
    times.Samples += size;
    return CST_AUDIO_STREAM_CONT;
}

// One synthesis of `text` with every step timed; `chunk` samples per streamed chunk.
void TimeSteps(cst_voice* voice, cst_feature_path_cache* paths, const char* text, int chunk, std::vector<double> (&steps)[StepCount], TWaveTimes& wave) {
    cst_audio_streaming_info* asi = new_audio_streaming_info();
    asi->min_buffsize = chunk;
    asi->asc = OnChunk;
    asi->userdata = &wave;
    cst_utterance* u = new_utterance();
    utt_set_input_text(u, text);
    feat_set(u->features, "streaming_info", audio_streaming_info_val(asi));
    // The cache outlives the utterance: the caller owns it, so paths parsed in one run serve the
    // next.
    if (paths) feat_set(u->features, FEATURE_PATH_CACHE, userdata_val(paths));
    utt_init(u, voice);
    for (std::size_t s = 0; s < StepCount; ++s) {
        const double t0 = Now();
        if (s == WaveStep) wave.Start = t0;
        // A function the voice has set under the hook name goes before the table's own, so the
        // null entries depend on utt_init having run first.
        u = apply_synth_module(u, &Steps[s]);
        steps[s].push_back(Now() - t0);
        if (!u) return;
    }
    delete_utterance(u);
}

// How long a thread waiting on an event takes to run after SetEvent, at a given priority.
double WakeLatency(int priority, int runs) {
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE woke = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<double> ranAt{0};
    std::atomic<bool> quit{false};
    // Both events reset themselves, so each wake lets through one pass and one answer. ranAt is
    // stored before woke is set, so the reader gets this run's time.
    std::thread waiter([&] {
        SetThreadPriority(GetCurrentThread(), priority);
        for (;;) {
            WaitForSingleObject(wake, INFINITE);
            ranAt = Now();
            if (quit) break;
            SetEvent(woke);
        }
    });
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        // Gives the waiter time to be back in its wait, so that a real wake is measured.
        Sleep(5);
        const double setAt = Now();
        SetEvent(wake);
        WaitForSingleObject(woke, INFINITE);
        v.push_back(ranAt - setAt);
    }
    // Set before the last wake, so the waiter sees it and leaves its loop without answering.
    quit = true;
    SetEvent(wake);
    waiter.join();
    CloseHandle(wake);
    CloseHandle(woke);
    return Median(v);
}

}  // namespace

namespace {

void PrintSteps(cst_voice* voice, cst_feature_path_cache* paths, const char* sentence, int runs) {
    std::vector<double> steps[StepCount];
    std::vector<double> firstChunk, firstLoud, silence;
    for (int r = -1; r < runs; ++r) {
        std::vector<double> once[StepCount];
        TWaveTimes wave;
        TimeSteps(voice, paths, sentence, 480, once, wave);
        if (r < 0) continue;  // the first warms the voice's tables (and the cache) up
        // at(0) throws if TimeSteps stopped before this step.
        for (std::size_t s = 0; s < StepCount; ++s) steps[s].push_back(once[s].at(0));
        firstChunk.push_back(wave.FirstChunk);
        firstLoud.push_back(wave.FirstLoud);
        // 16 samples make a millisecond, so 1600 samples are 100 ms.
        silence.push_back(wave.SamplesBeforeLoud / 16.0);
    }
    std::printf("Where the time goes for \"%s\" (medians of %d, ms), %s:\n", sentence, runs,
                paths ? "feature paths cached, as the engine does" : "flite's own feature paths, parsed on each call");
    double front = 0;
    for (std::size_t s = 0; s < WaveStep; ++s) {
        const double m = Median(steps[s]);
        // A sum of medians, not the median of whole runs: steps taking 1, 2, 9 and 9, 2, 1 give 4,
        // though the runs total 10, 4, 10.
        front += m;
        std::printf("  flite %-26s %7.2f\n", Steps[s].hookname, m);
    }
    std::printf("  flite front end in all             %7.2f\n", front);
    std::printf("  wave synthesis to its first chunk  %7.2f  (durations, the first window of parameters; the silence before is zeros)\n",
                Median(firstChunk));
    std::printf("  wave synthesis to first |s| >= 80  %7.2f  (after %.0f ms of flite's own leading silence, most not vocoded)\n",
                Median(firstLoud), Median(silence));
    std::printf("  wave synthesis to its end          %7.2f\n", Median(steps[WaveStep]));
}

}  // namespace

void PrintSentenceBreakdown(const char* sentence, int runs) {
    flite_init();
    cst_voice* voice = register_cmu_us_slt(nullptr);
    PrintSteps(voice, nullptr, sentence, runs);
    cst_feature_path_cache* paths = new_feature_path_cache();
    PrintSteps(voice, paths, sentence, runs);
    delete_feature_path_cache(paths);
    std::printf("  waiting worker woken by SetEvent   %7.2f normal, %.2f highest, %.2f time-critical priority\n",
                WakeLatency(THREAD_PRIORITY_NORMAL, runs), WakeLatency(THREAD_PRIORITY_HIGHEST, runs),
                WakeLatency(THREAD_PRIORITY_TIME_CRITICAL, runs));
}

