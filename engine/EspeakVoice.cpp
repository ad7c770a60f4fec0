#include "EspeakVoice.h"

#include "EspeakData.h"
#include "Resampler.h"
#include "SilenceTrim.h"
#include "TextPrep.h"
#include "espeak/FaultGuard.h"

#include <espeak-ng/espeak_ng.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <clocale>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// eSpeak NG hands its samples over in blocks of this length: about one of the engine's chunks.
constexpr int BlockMs = 30;

// The synthesiser of the process: eSpeak NG's globals, which folder and voice they hold.
struct TSynthesiser {
    std::mutex Lock;
    std::filesystem::path Folder;  // empty: not initialised
    std::string Voice;
    bool Faulted = false;
    std::filesystem::path CheckedFolder;  // the folder whose files in Shipped were found as shipped
    std::set<std::string> Shipped;
};

TSynthesiser& Synthesiser() {
    static TSynthesiser s;
    return s;
}

// eSpeak NG opens its files by 8-bit names: the folder in the system's code page, or its
// short form when the code page cannot spell it.
#ifdef _WIN32
std::string AnsiPath(const std::filesystem::path& folder) {
    const auto convert = [](const std::wstring& wide, std::string& out) {
        BOOL lossy = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &lossy);
        if (n <= 0 || lossy) return false;
        out.assign(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out.data(), n, nullptr, nullptr);
        out.resize(static_cast<std::size_t>(n - 1));
        return true;
    };
    std::string out;
    if (convert(folder.wstring(), out)) return out;
    std::wstring shortName(MAX_PATH, L'\0');
    const DWORD n = GetShortPathNameW(folder.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (n > 0 && n < shortName.size()) {
        shortName.resize(n);
        if (convert(shortName, out)) return out;
    }
    throw std::runtime_error("The folder of eSpeak NG's data has no 8-bit name");
}
#else
std::string AnsiPath(const std::filesystem::path& folder) { return folder.string(); }  // the fuzzing build
#endif

// Held by the lock: what the data file is, checked once per folder when it is the one shipped.
TEspeakFileState StateOf(TSynthesiser& s, const std::filesystem::path& folder, const std::string& name) {
    if (s.CheckedFolder != folder) {
        s.Shipped.clear();
        s.CheckedFolder = folder;
    }
    if (s.Shipped.count(name)) return TEspeakFileState::Shipped;
    const TEspeakFileState state = EspeakFileState(folder, name);
    if (state == TEspeakFileState::Shipped) s.Shipped.insert(name);
    return state;
}

bool IsShipped(TSynthesiser& s, const std::filesystem::path& folder, const std::string& name) {
    return StateOf(s, folder, name) == TEspeakFileState::Shipped;
}

// Held by the lock: true when nothing eSpeak NG reads as it starts is damaged (a file it can do
// without may be missing).
bool StartFilesAreShipped(TSynthesiser& s, const std::filesystem::path& folder) {
    const TEspeakStartFiles files = EspeakStartFiles();
    for (const std::string& name : files.Needed)
        if (!IsShipped(s, folder, name)) return false;
    for (const std::string& name : files.IfPresent)
        if (StateOf(s, folder, name) == TEspeakFileState::Other) return false;
    return true;
}

// Held by the lock: eSpeak NG made ready for `folder` and `voice`.
void Prepare(TSynthesiser& s, const std::filesystem::path& folder, const std::string& voice) {
    if (s.Folder != folder) {
        if (!s.Folder.empty()) espeak_ng_Terminate();
        s.Folder.clear();
        s.Voice.clear();
        const std::string path = AnsiPath(folder);
        // Far below eSpeak NG's own limit for the folder's name (it would cut a longer one).
        if (path.size() > 160) throw std::runtime_error("The folder of eSpeak NG's data has too long a name");
        // eSpeak NG takes its data on trust: a file cut short or overwritten would fault inside it.
        if (!StartFilesAreShipped(s, folder)) throw std::runtime_error("eSpeak NG's data is missing or damaged");
        espeak_ng_InitializePath(path.c_str());
        // eSpeak NG sets the C runtime's character type for the whole process; the host keeps its own.
        const char* was = std::setlocale(LC_CTYPE, nullptr);
        const std::string hostLocale = was ? was : "C";
        const espeak_ng_STATUS status = espeak_ng_Initialize(nullptr);
        std::setlocale(LC_CTYPE, hostLocale.c_str());
        if (status != ENS_OK) {
            espeak_ng_Terminate();
            throw std::runtime_error("eSpeak NG's data is damaged");
        }
        if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, BlockMs, nullptr) != ENS_OK ||
            espeak_ng_GetSampleRate() != TResampler::InputRate) {
            espeak_ng_Terminate();
            throw std::runtime_error("eSpeak NG cannot start");
        }
        s.Folder = folder;
    }
    if (s.Voice != voice) {
        s.Voice.clear();
        if (!IsShipped(s, folder, EspeakDictionaryOf(voice)))
            throw std::runtime_error("eSpeak NG's dictionary for " + voice + " is missing or damaged");
        if (espeak_ng_SetVoiceByName(voice.c_str()) != ENS_OK) throw std::runtime_error("eSpeak NG refused the voice " + voice);
        s.Voice = voice;
    }
}

// Held by the lock, the voice prepared: true when it says a number aloud. eSpeak NG takes a
// voice whose dictionary is missing or unreadable and then says nothing at all.
int LoudestOfTest;
int OnTestSynth(short* wav, int count, espeak_EVENT*) {
    for (int i = 0; wav && i < count; ++i) LoudestOfTest = std::max(LoudestOfTest, std::abs(static_cast<int>(wav[i])));
    return 0;
}
bool SpeaksANumber() {
    static const char number[] = "12";
    LoudestOfTest = 0;
    espeak_SetSynthCallback(OnTestSynth);
    const espeak_ng_STATUS status = espeak_ng_Synthesize(number, sizeof number, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    return status == ENS_OK && LoudestOfTest > 1000;
}

// The scripts eSpeak NG reads here: Latin, Greek and Cyrillic (their dictionaries are shipped),
// with digits, punctuation and signs. A letter of another script makes it switch to that
// script's language, whose dictionary is not there: it then reads through memory it never
// loaded (found by fuzzing: Polish with CJK letters ended in a fault).
bool EspeakReads(char32_t c) {
    return c < 0x0370 ||                   // Latin and its extensions, IPA, combining marks
           (c >= 0x0370 && c < 0x0530) ||  // Greek, Cyrillic
           (c >= 0x1D00 && c < 0x2C00) ||  // phonetic extensions, Latin and Greek extended, punctuation, signs
           (c >= 0x2C60 && c < 0x2C80) || (c >= 0xA720 && c < 0xA800) || (c >= 0xFB00 && c < 0xFB07);  // more Latin
}

// The utterance as eSpeak NG reads it: UTF-8 (controls and markup characters as blanks, so a
// copied text cannot steer it, and letters of scripts it cannot read here as blanks too), and
// where each of its characters starts in the utterance, for the positions of word events
// (eSpeak counts characters, from 1).
struct TEspeakText {
    std::string Utf8;
    std::vector<std::size_t> Starts;  // one per character, and the utterance's length
};

TEspeakText ToEspeakText(std::u16string_view text) {
    std::u16string readable(text);
    for (std::size_t i = 0; i < readable.size(); ++i) {
        const char16_t c = readable[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < readable.size() && readable[i + 1] >= 0xDC00 && readable[i + 1] <= 0xDFFF) {
            readable[i] = readable[i + 1] = u' ';  // beyond the first plane: emoji, historic and CJK scripts
            ++i;
        } else if (!EspeakReads(c)) {
            readable[i] = u' ';
        }
    }
    textprep::TConverted converted = textprep::ToUtf8Mapped(readable);
    TEspeakText out;
    out.Starts.reserve(converted.Text.size() + 1);
    for (std::size_t i = 0; i < converted.Text.size(); ++i)
        if ((static_cast<unsigned char>(converted.Text[i]) & 0xC0) != 0x80) out.Starts.push_back(converted.Source[i]);
    out.Starts.push_back(text.size());
    out.Utf8 = std::move(converted.Text);
    return out;
}

// One utterance being synthesised: what the synth callback works with.
struct TSynthesis {
    const TVoice::TChunkSink& Sink;
    const TVoice::TWordSink& Words;
    const TEspeakText& Text;
    TResampler Resampler;
    std::vector<std::int16_t> Out;
    std::vector<TVoice::TWord> Pending;  // words whose first sample has not been handed on yet
    std::size_t Handed = 0;              // output samples handed to the sink
    std::size_t LastPosition = 0;
    bool Abandoned = false;
    espeak_ng_STATUS Status = ENS_OK;

    TSynthesis(const TVoice::TChunkSink& sink, const TVoice::TWordSink& words, const TEspeakText& text)
        : Sink(sink), Words(words), Text(text) {}

    void Word(const espeak_EVENT& e) {
        if (!Words || e.text_position < 1) return;
        const std::size_t first = static_cast<std::size_t>(e.text_position) - 1;
        if (first >= Text.Starts.size() - 1) return;
        const std::size_t last = std::min(first + static_cast<std::size_t>(std::max(e.length, 1)), Text.Starts.size() - 1);
        const std::size_t position = Text.Starts[first];
        if (position < LastPosition) return;  // a word told again (a number's parts): kept once, in order
        LastPosition = position + 1;
        std::size_t sample = TResampler::OutputIndex(static_cast<std::uint64_t>(std::max(e.sample, 0)));
        if (!Pending.empty()) sample = std::max(sample, Pending.back().Sample);
        Pending.push_back({position, Text.Starts[last] - position, std::max(sample, Handed)});
    }

    // The words that start before the end of `count` more samples, then those samples.
    bool Hand(const std::int16_t* samples, std::size_t count, bool last) {
        std::size_t told = 0;
        for (; told < Pending.size() && (last || Pending[told].Sample < Handed + count); ++told) {
            TVoice::TWord& w = Pending[told];
            const std::size_t limit = told + 1 < Pending.size() ? Pending[told + 1].Sample : SIZE_MAX;
            if (!MoveToFirstSound(w.Sample, samples, Handed, count, limit) && !last) break;  // in the next block
            if (last && count > 0) w.Sample = std::min(w.Sample, Handed + count - 1);
            Words(w);
        }
        Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(told));
        if (count == 0) return true;
        Handed += count;
        return Sink(samples, count);
    }
};

int OnSynth(short* wav, int count, espeak_EVENT* events) {
    fault_guard_pause();
    int result = 0;
    auto* s = static_cast<TSynthesis*>(events ? events->user_data : nullptr);
    try {
        if (s && !s->Abandoned) {
            for (const espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e)
                if (e->type == espeakEVENT_WORD) s->Word(*e);
            s->Out.clear();
            if (wav && count > 0) s->Resampler.Feed(wav, static_cast<std::size_t>(count), s->Out);
            if (!s->Hand(s->Out.data(), s->Out.size(), false)) s->Abandoned = true;
        }
    } catch (...) {
        s->Abandoned = true;
    }
    if (s && s->Abandoned) result = 1;  // eSpeak NG stops at once
    fault_guard_resume();
    return result;
}

void Synthesise(void* context) {
    auto* s = static_cast<TSynthesis*>(context);
    s->Status = espeak_ng_Synthesize(s->Text.Utf8.c_str(), s->Text.Utf8.size() + 1, 0, POS_CHARACTER, 0,
                                     espeakCHARS_UTF8, nullptr, s);
}

void Fault(TSynthesiser& s) {
    // Its globals are in an unknown state: left as they are, never called again.
    s.Faulted = true;
}

}  // namespace

TEspeakVoice::TEspeakVoice(std::filesystem::path dataFolder, std::string voiceName)
    : FFolder(std::move(dataFolder)), FName(std::move(voiceName)) {
    TSynthesiser& s = Synthesiser();
    std::lock_guard<std::mutex> lock(s.Lock);
    if (s.Faulted) throw std::runtime_error("eSpeak NG has faulted");
    // The data is read now, so that a damaged file is found before the voice is chosen.
    struct TCall {
        TSynthesiser& S;
        TEspeakVoice& Voice;
        std::string Error;
    } call{s, *this, {}};
    const int r = fault_guard_run(
        [](void* context) {
            auto* c = static_cast<TCall*>(context);
            try {
                Prepare(c->S, c->Voice.FFolder, c->Voice.FName);
                if (!SpeaksANumber()) {
                    c->S.Voice.clear();
                    c->Error = "eSpeak NG's data for " + c->Voice.FName + " says nothing";
                }
            } catch (const std::exception& e) {
                c->Error = e.what();
            }
        },
        &call);
    if (r != 0) {
        Fault(s);
        throw std::runtime_error("eSpeak NG faulted on its data");
    }
    if (!call.Error.empty()) throw std::runtime_error(call.Error);
}

bool TEspeakVoice::Faulted() const {
    TSynthesiser& s = Synthesiser();
    std::lock_guard<std::mutex> lock(s.Lock);
    return s.Faulted;
}

bool TEspeakVoice::Speak(std::u16string_view utterance, const TChunkSink& sink, const TWordSink& words) {
    const TEspeakText text = ToEspeakText(utterance);
    TSynthesiser& s = Synthesiser();
    std::lock_guard<std::mutex> lock(s.Lock);
    if (s.Faulted) return false;
    TSynthesis synthesis(sink, words, text);
    struct TCall {
        TSynthesiser& S;
        const TEspeakVoice& Voice;
        TSynthesis& Synthesis;
        bool Ready = false;
    } call{s, *this, synthesis};
    const int r = fault_guard_run(
        [](void* context) {
            auto* c = static_cast<TCall*>(context);
            try {
                Prepare(c->S, c->Voice.FFolder, c->Voice.FName);
                c->Ready = true;
            } catch (const std::exception&) {
                return;
            }
            espeak_SetSynthCallback(OnSynth);
            Synthesise(&c->Synthesis);
        },
        &call);
    if (r != 0) {
        Fault(s);
        return false;
    }
    if (!call.Ready || synthesis.Abandoned) return false;
    if (synthesis.Status != ENS_OK) return false;
    try {
        synthesis.Out.clear();
        synthesis.Resampler.Finish(synthesis.Out);
        return synthesis.Hand(synthesis.Out.data(), synthesis.Out.size(), true);
    } catch (...) {
        return false;
    }
}
