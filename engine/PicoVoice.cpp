/*
 * Runs the Pico synthesiser in a module instance with memory of its own: text, names, handles and
 * sound pass through addresses in that memory. The constructor sets aside the scratch, text and
 * output areas, starts Pico, loads two language files, joins them into a voice and makes an
 * engine. Speak prepares the text, and Synthesise feeds it in and fetches sound until both run
 * out. One lock, shared by every voice, is held while an instance is used. A fault deletes the
 * instance and leaves FModule null, after which the voice stays silent.
 */
#include "PicoVoice.h"

#include "PicoText.h"
#include "TextPrep.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// The translated runtime catches faults through process-wide state: one call at a time.
std::mutex& ModuleLock() {
    static std::mutex lock;
    return lock;
}

// Pico's working memory per language, its resources included.
constexpr std::uint32_t SystemBytes = 2500000;
// The longest utterance handed over, in UTF-8 bytes, with its terminating zero: the splitter's
// longest utterance with its words' marks, even if every sign in it became words.
constexpr std::uint32_t TextBytes = 16384;
// The most one fetch brings: 128 samples of 16 bits, or 8 ms at 16 kHz.
constexpr std::uint32_t OutputBytes = 256;
// About 30 ms at 16 kHz, as flite's chunks.
constexpr std::size_t ChunkSamples = 480;

// What PICO_GET_DATA returns when all is well: busy means fetch again, idle means it is ready for
// more text. Synthesise gives up on anything else.
constexpr std::int32_t StepIdle = 200;
constexpr std::int32_t StepBusy = 201;
// An abandoned utterance needs a full reset: after a soft one the signal generator still holds
// the abandoned sound, and the next text comes out mixed with it.
constexpr std::uint32_t ResetFull = 0;

// Scratch layout: handles, then results, then a name.
constexpr std::uint32_t SystemSlot = 0, TextResourceSlot = 4, SignalResourceSlot = 8, EngineSlot = 12;
// The voice's name and the file names take turns in the name slot. Each must fit its 96 bytes with
// the terminating zero, as PutString checks against the module's whole memory, not this slot.
constexpr std::uint32_t CountSlot = 16, TypeSlot = 20, NameSlot = 32, NameBytes = 96;
constexpr std::uint32_t ScratchBytes = NameSlot + NameBytes;
constexpr const char* VoiceName = "voice";

struct TLanguageFiles {
    const char* Language;
    const char* Signal;
};
constexpr TLanguageFiles Files[] = {
    {"de-DE", "de-DE_gl0_sg.bin"}, {"en-GB", "en-GB_kh0_sg.bin"}, {"en-US", "en-US_lh0_sg.bin"},
    {"es-ES", "es-ES_zl0_sg.bin"}, {"fr-FR", "fr-FR_nk0_sg.bin"}, {"it-IT", "it-IT_cm0_sg.bin"},
};

// An empty file is an error too, so Load never offers Pico zero bytes.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("A language file is missing: " + file.filename().string());
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || data.empty()) throw std::runtime_error("A language file cannot be read: " + file.filename().string());
    return data;
}

}  // namespace

std::string TPicoVoice::TextAnalysisFile(const std::string& language) {
    return SignalFile(language).empty() ? std::string() : language + "_ta.bin";
}

// The match is exact: "de-DE" gives its file, while "de" or "de-de" gives an empty string, which
// the constructor takes as no voice.
std::string TPicoVoice::SignalFile(const std::string& language) {
    for (const auto& f : Files)
        if (language == f.Language) return f.Signal;
    return {};
}

TPicoVoice::TPicoVoice(const std::filesystem::path& folder, const std::string& language,
                       const std::function<bool()>& keepGoing)
    : FLanguage(language) {
    const std::string ta = TextAnalysisFile(language), sg = SignalFile(language);
    if (sg.empty()) throw std::runtime_error("Pico has no voice for " + language);
    // Asked between the slow steps. Inside the try block TGivenUp takes the same way out as a
    // failure, so a half-built instance is deleted. Without a keepGoing the work runs to its end.
    const auto step = [&] {
        if (keepGoing && !keepGoing()) throw TGivenUp();
    };
    // Asked before the lock, so that a voice no longer wanted need not wait for another one
    // speaking.
    step();
    std::lock_guard<std::mutex> lock(ModuleLock());
    FModule = pico_module_new();
    if (!FModule) throw std::runtime_error("The synthesiser module cannot start");
    try {
        std::int32_t r = 0;
        // Tells two failures apart: a fault in the module throws here, while a status or address
        // from Pico goes back to the caller to judge.
        const auto call = [&](TPicoFunction f, std::initializer_list<std::uint32_t> args, const char* what) {
            if (!Call(f, args, r)) throw std::runtime_error(std::string("The synthesiser faulted: ") + what);
            return r;
        };
        FScratch = static_cast<std::uint32_t>(call(PICO_MALLOC, {ScratchBytes}, "memory"));
        FText = static_cast<std::uint32_t>(call(PICO_MALLOC, {TextBytes}, "memory"));
        FOutput = static_cast<std::uint32_t>(call(PICO_MALLOC, {OutputBytes}, "memory"));
        const auto area = static_cast<std::uint32_t>(call(PICO_MALLOC, {SystemBytes}, "memory"));
        if (!FScratch || !FText || !FOutput || !area) throw std::runtime_error("The synthesiser has no memory");
        if (call(PICO_INITIALIZE, {area, SystemBytes, FScratch + SystemSlot}, "start") != 0)
            throw std::runtime_error("The synthesiser cannot start");
        step();
        Load(folder / ta, ta, TextResourceSlot);
        step();
        Load(folder / sg, sg, SignalResourceSlot);
        step();
        const std::uint32_t system = Word(FScratch + SystemSlot);
        // Load leaves its file name in this slot, so the voice's name is written only after both
        // loads.
        const std::uint32_t voice = PutString(FScratch + NameSlot, VoiceName);
        if (call(PICO_CREATE_VOICE_DEFINITION, {system, voice}, "voice") != 0) throw std::runtime_error("Pico refused the voice");
        // Resources are added to the voice by the names their files carry.
        for (const std::uint32_t slot : {TextResourceSlot, SignalResourceSlot}) {
            const std::uint32_t resource = Word(FScratch + slot);
            const std::uint32_t name = FText;  // free until the first utterance
            if (call(PICO_GET_RESOURCE_NAME, {system, resource, name}, "resource name") != 0 ||
                call(PICO_ADD_RESOURCE_TO_VOICE, {system, voice, name}, "voice") != 0)
                throw std::runtime_error("Pico refused a language file");
        }
        if (call(PICO_NEW_ENGINE, {system, voice, FScratch + EngineSlot}, "engine") != 0)
            throw std::runtime_error("Pico cannot make its engine");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the instance has
        // to go here.
        pico_module_delete(FModule);
        FModule = nullptr;
        throw;
    }
}

TPicoVoice::~TPicoVoice() {
    std::lock_guard<std::mutex> lock(ModuleLock());
    // The instance's memory holds all of Pico's: deleting it frees everything at once.
    pico_module_delete(FModule);
}

// Call with ModuleLock held. FScratch, FText and FOutput mean nothing afterwards; the null FModule
// makes Call and Speak return false, and the instance is not made again.
void TPicoVoice::Fault() {
    pico_module_delete(FModule);
    FModule = nullptr;
}

// False means a fault or no instance; Pico's own status is in `result`, and may be an error even
// when this returns true.
bool TPicoVoice::Call(TPicoFunction function, std::initializer_list<std::uint32_t> args, std::int32_t& result) {
    if (!FModule) return false;
    // At most five arguments, as PICO_GET_DATA takes; those not given are zero.
    std::uint32_t a[5] = {};
    std::size_t n = 0;
    for (const std::uint32_t v : args) a[n++] = v;
    if (pico_module_call(FModule, function, a, &result) != 0) {
        Fault();
        return false;
    }
    return true;
}

std::uint8_t* TPicoVoice::MemoryAt(std::uint32_t address, std::size_t size) {
    std::uint32_t total = 0;
    std::uint8_t* data = pico_module_memory(FModule, &total);
    // Subtracting keeps the sum from wrapping round. With 1000 bytes in all, 4 bytes at 996 pass
    // and 4 at 998 throw.
    if (address > total || size > total - address) throw std::runtime_error("The synthesiser's memory is damaged");
    return data + address;
}

std::uint32_t TPicoVoice::Engine() { return Word(FScratch + EngineSlot); }

std::uint32_t TPicoVoice::Word(std::uint32_t address) {
    std::uint32_t v;
    std::memcpy(&v, MemoryAt(address, 4), 4);
    return v;
}

std::int16_t TPicoVoice::Short(std::uint32_t address) {
    std::int16_t v;
    std::memcpy(&v, MemoryAt(address, 2), 2);
    return v;
}

std::uint32_t TPicoVoice::PutString(std::uint32_t address, const std::string& s) {
    std::uint8_t* at = MemoryAt(address, s.size() + 1);
    std::copy(s.begin(), s.end(), at);
    at[s.size()] = 0;
    return address;
}

void TPicoVoice::Load(const std::filesystem::path& file, const std::string& name, std::uint32_t resourceSlot) {
    const std::vector<std::uint8_t> data = ReadFile(file);
    // Pico asks for the file by name and gets these bytes, so `data` must outlive the call below.
    pico_module_offer_file(FModule, name.c_str(), data.data(), static_cast<std::uint32_t>(data.size()));
    const std::uint32_t system = Word(FScratch + SystemSlot);
    std::int32_t r = 0;
    const bool called = Call(PICO_LOAD_RESOURCE, {system, PutString(FScratch + NameSlot, name), FScratch + resourceSlot}, r);
    // The offer is withdrawn before `data` goes; after a fault there is no instance left to
    // withdraw it from.
    if (FModule) pico_module_offer_file(FModule, nullptr, nullptr, 0);
    if (!called) throw std::runtime_error("The synthesiser faulted on " + name);
    if (r != 0) throw std::runtime_error("Pico refused the language file " + name);
}

// True also when there is nothing to say, without calling the sink; false after a fault, a refusal
// by Pico or a sink that wants no more.
bool TPicoVoice::Speak(std::u16string_view utterance, const TChunkSink& sink, const TWordSink& words) {
    const textprep::TConverted pico = textprep::ToPicoTextMapped(utterance, FLanguage);
    if (!textprep::HasSomethingToSay(pico.Text)) return true;  // nothing this voice can read
    std::optional<TPicoWords> placed;
    if (words) placed.emplace(utterance, pico);
    // Marks only where they fit whole (a tag cut in two would be read out); the splitter keeps
    // far below either length.
    std::string text = placed && placed->MarkedText().size() < TextBytes ? placed->MarkedText() : pico.Text;
    if (text.size() + 1 > TextBytes) text.resize(TextBytes - 1);
    std::lock_guard<std::mutex> lock(ModuleLock());
    if (!FModule) return false;
    try {
        return Synthesise(text, sink, placed ? &*placed : nullptr, words);
    } catch (const std::runtime_error&) {
        // A runtime_error from the sink or the word callback ends up here as well, and costs the
        // voice its instance.
        Fault();
        return false;
    }
}

bool TPicoVoice::Synthesise(const std::string& text, const TChunkSink& sink, TPicoWords* words, const TWordSink& tell) {
    const std::uint32_t engine = Engine();
    PutString(FText, text);
    std::uint32_t at = FText, left = static_cast<std::uint32_t>(text.size() + 1);  // the zero ends the text
    std::vector<std::int16_t> chunk;
    // Fewer than 480 samples are held when up to 128 are added, so 608 are enough without
    // reallocating.
    chunk.reserve(ChunkSamples + OutputBytes / 2);
    std::int32_t r = 0;
    std::size_t steps = 0, produced = 0;  // calls that gave nothing since the last sound; samples so far
    const auto abandon = [&] {
        Call(PICO_RESET_ENGINE, {engine, ResetFull}, r);
        return false;
    };
    while (left > 0) {
        // Pico may take only part of the text: the inner loop then drains the sound, and the rest
        // is offered again.
        if (!Call(PICO_PUT_TEXT_UTF8, {engine, at, left, FScratch + CountSlot}, r) || r != 0) return abandon();
        const std::int16_t put = Short(FScratch + CountSlot);
        if (put < 0 || static_cast<std::uint32_t>(put) > left) return abandon();
        at += static_cast<std::uint32_t>(put);
        left -= static_cast<std::uint32_t>(put);
        do {
            // No reset here: the engine went with the instance.
            if (!Call(PICO_GET_DATA, {engine, FOutput, OutputBytes, FScratch + CountSlot, FScratch + TypeSlot}, r)) return false;
            if (r != StepBusy && r != StepIdle) return abandon();
            const std::int16_t bytes = Short(FScratch + CountSlot);
            if (bytes < 0 || bytes > static_cast<std::int16_t>(OutputBytes)) return abandon();
            if (bytes == 0) {
                ++steps;
                // In a do loop this goes to the condition: busy fetches again, idle leaves.
                continue;
            }
            // A full chunk goes on once more sound follows it: the last one is kept for after
            // the loop, so that the words left go before it.
            if (chunk.size() >= ChunkSamples) {
                if (words) words->Feed(chunk.data(), chunk.size(), tell);
                if (!sink(chunk.data(), chunk.size())) return abandon();
                chunk.clear();
            }
            // Called before `produced` grows, so it gets the position where this sound starts:
            // three empty fetches after 1280 samples give Steps(3, 1280).
            if (words) words->Steps(steps, produced);
            steps = 0;
            produced += static_cast<std::size_t>(bytes) / 2;
            const std::uint8_t* samples = MemoryAt(FOutput, static_cast<std::size_t>(bytes));
            const std::size_t old = chunk.size();
            chunk.resize(old + static_cast<std::size_t>(bytes) / 2);
            std::memcpy(chunk.data() + old, samples, (static_cast<std::size_t>(bytes) / 2) * 2);
        } while (r == StepBusy);
    }
    if (words && !chunk.empty()) {
        words->Feed(chunk.data(), chunk.size(), tell);
        words->Finish(tell);
    }
    // The chunk is empty only if no sound came at all, which counts as success.
    return chunk.empty() || sink(chunk.data(), chunk.size()) || abandon();
}
