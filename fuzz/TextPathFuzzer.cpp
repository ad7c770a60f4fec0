// Drives any text the engine can be handed through the engine's own text path: spelling as
// ASCII, the text for Pico and the UTF-8 text (with their maps back to the utterance), cutting
// into utterances, then flite's tokenizer and synthesis, streamed as the engine streams it; or,
// for a text in one of Pico's languages, Pico's text analysis and synthesis.
//
// Input: the first byte picks the utterance limits (the engine's, or small ones that force hard
// cuts), whether the first utterance is synthesised to audio, and whether the voice is the one
// the language guess picks (as in the engine) or a Pico or eSpeak NG voice whatever the text; the
// rest is UTF-16LE text, so unpaired surrogates come for free; or, when an odd number of bytes
// follows the first, the bytes of a text file, made into the editor's text as the program reads
// a file (byte-order marks, UTF-8 or the code page, line breaks, the first zero).
// Synthesis under the sanitizers takes seconds per utterance, so what one input costs is bounded:
// every utterance goes through our text preparation, the first few through flite's text front
// end (tokenizer, text analysis, lexicon and letter-to-sound, phrasing), and only the first one,
// for a quarter of the inputs, through the whole synthesis as the engine streams it, abandoned
// after a few seconds of audio (abandoning is itself what the engine does on a stop). Pico is
// quicker: each of the first few utterances is synthesised through it, abandoned the same way,
// and a trap inside it (the voice faulted) is a finding as much as a crash. eSpeak NG is quick
// too: each of the first few utterances through it, its words checked against the utterance.
#include "EspeakLanguages.h"
#include "EspeakVoice.h"
#include "FliteVoice.h"
#include "LanguageGuess.h"
#include "PicoText.h"
#include "PicoVoice.h"
#include "SilenceTrim.h"
#include "TextDecoding.h"
#include "TextPrep.h"

#include <flite.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FrontEndUtterances = 8;
constexpr std::size_t MaxSecondsPerUtterance = 2;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "textpath_fuzzer: %s: [%s]\n", what, detail.c_str());
    std::abort();
}

bool IsPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

void CheckSpelling(const std::u16string& text) {
    const std::string spelled = textprep::ToSpeakable(text);
    for (const char c : spelled)
        if (c != '\n' && !IsPrintableAscii(c)) Fail("spelling left a character the voice cannot take", spelled);
}

// Empty only when the utterance holds letters of a script the spelling cannot say (for a voice
// of that script to read).
void CheckUtterance(const std::string& u, std::size_t limit) {
    if (u.size() > limit) Fail("utterance over its limit", u);
    if (!u.empty() && (u.front() == ' ' || u.back() == ' ')) Fail("utterance not trimmed", u);
    for (const char c : u)
        if (!IsPrintableAscii(c)) Fail("utterance holds a character the voice cannot take", u);
}

// Every byte of a converted text points into the utterance, in order.
void CheckMap(const textprep::TConverted& c, std::size_t length, const char* what) {
    if (c.Source.size() != c.Text.size()) Fail(what, "map and text of different lengths");
    for (std::size_t i = 0; i < c.Source.size(); ++i)
        if (c.Source[i] >= length || (i > 0 && c.Source[i] < c.Source[i - 1])) Fail(what, c.Text);
}

// The ANSI code page of the fuzzing build: every byte its own character, as in Latin-1.
std::u16string FromLatin1(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

// What the editor holds: no zero, and every line break a CR LF.
std::u16string FileText(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = EditorTextOf({reinterpret_cast<const char*>(data), size}, FromLatin1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\0') Fail("the editor's text holds a zero", "");
        const bool pairedCr = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        const bool pairedLf = text[i] == u'\n' && i > 0 && text[i - 1] == u'\r';
        if ((text[i] == u'\r' && !pairedCr) || (text[i] == u'\n' && !pairedLf)) Fail("a line break not CR LF", "");
    }
    return text;
}

extern "C" cst_voice* register_cmu_us_slt(const char* voxdir);
extern "C" cst_utterance* utt_synth_text2segs(cst_utterance* u);  // defined by flite, not in its headers

// flite's text front end alone, on the voice the engine uses.
void Analyse(const std::string& utterance) {
    TFliteVoice::Instance();  // flite_init and the voice, as the engine sets them up
    static cst_voice* const voice = register_cmu_us_slt(nullptr);  // registered already: the same voice
    cst_utterance* u = new_utterance();
    utt_set_input_text(u, utterance.c_str());
    cst_utterance* done = flite_do_synth(u, voice, utt_synth_text2segs);
    if (!done) Fail("flite's front end failed", utterance);
    delete_utterance(done);
}

void Synthesise(const std::u16string& utterance, const std::string& spelled) {
    TFliteVoice& voice = TFliteVoice::Instance();
    const std::size_t budget = static_cast<std::size_t>(voice.SampleRate()) * MaxSecondsPerUtterance;
    std::size_t received = 0, kept = 0;
    TLeadingSilenceTrim trim(SpeechSilenceThreshold, static_cast<std::size_t>(voice.SampleRate()) * SpeechLeadInMs / 1000);
    std::vector<std::int16_t> trimmed;
    voice.Speak(utterance, [&](const std::int16_t* samples, std::size_t count) {
        if (samples == nullptr || count == 0) Fail("empty chunk from the voice", spelled);
        received += count;
        if (!trim.SoundStarted()) {
            trimmed.clear();
            trim.Feed(samples, count, trimmed);
            kept += trimmed.size();
            if (kept > received) Fail("trimming made audio", spelled);
        }
        return received < budget;
    });
}

// One voice per language, loaded once, as the engine keeps them.
TPicoVoice& Pico(TLanguage language) {
    static std::unique_ptr<TPicoVoice> voices[4];
    static const char* const names[] = {"de-DE", "fr-FR", "es-ES", "it-IT"};
    const int i = static_cast<int>(language) - static_cast<int>(TLanguage::German);
    if (!voices[i]) voices[i] = std::make_unique<TPicoVoice>(PICO_LANG_DIR, names[i]);
    return *voices[i];
}

void SpeakWithPico(TPicoVoice& voice, const std::u16string& utterance) {
    const std::size_t budget = static_cast<std::size_t>(voice.SampleRate()) * MaxSecondsPerUtterance;
    std::size_t received = 0;
    voice.Speak(utterance, [&](const std::int16_t* samples, std::size_t count) {
        if (samples == nullptr || count == 0) Fail("empty chunk from Pico", textprep::SpellUtterance(utterance));
        received += count;
        return received < budget;
    });
    if (voice.Faulted()) Fail("Pico trapped", textprep::SpellUtterance(utterance));
}

// eSpeak NG's languages in the order of TLanguage, each voice loaded once: one synthesiser,
// switched per utterance.
const std::vector<TLanguage>& EspeakLanguages() {
    static const std::vector<TLanguage> languages = [] {
        std::vector<TLanguage> v;
        for (std::size_t i = 0; i < LanguageCount; ++i)
            if (EspeakVoiceName(static_cast<TLanguage>(i))) v.push_back(static_cast<TLanguage>(i));
        return v;
    }();
    return languages;
}

TEspeakVoice& Espeak(TLanguage language) {
    static std::unique_ptr<TEspeakVoice> voices[LanguageCount];
    auto& voice = voices[static_cast<std::size_t>(language)];
    if (!voice) voice = std::make_unique<TEspeakVoice>(ESPEAK_DATA_DIR, EspeakVoiceName(language));
    return *voice;
}

void SpeakWithEspeak(TEspeakVoice& voice, const std::u16string& utterance) {
    const std::size_t budget = static_cast<std::size_t>(voice.SampleRate()) * MaxSecondsPerUtterance;
    std::size_t received = 0, position = 0, sample = 0;
    bool any = false;
    voice.Speak(
        utterance,
        [&](const std::int16_t* samples, std::size_t count) {
            if (samples == nullptr || count == 0) Fail("empty chunk from eSpeak NG", textprep::SpellUtterance(utterance));
            received += count;
            return received < budget;
        },
        [&](const TVoice::TWord& w) {
            if (w.Length == 0 || w.Position + w.Length > utterance.size()) Fail("a word outside the utterance", textprep::SpellUtterance(utterance));
            if (any && (w.Position <= position || w.Sample < sample)) Fail("words out of order", textprep::SpellUtterance(utterance));
            if (w.Sample < received) Fail("a word told after its first sample", textprep::SpellUtterance(utterance));
            any = true;
            position = w.Position;
            sample = w.Sample;
        });
    if (voice.Faulted()) Fail("eSpeak NG faulted", textprep::SpellUtterance(utterance));
}

bool IsPicoLanguage(TLanguage language) {
    return language == TLanguage::German || language == TLanguage::French || language == TLanguage::Spanish ||
           language == TLanguage::Italian;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t first = textprep::UtteranceChars, firstBare = textprep::FirstBareUtteranceChars,
                rest = textprep::UtteranceChars;
    if (data[0] & 1) {
        first = firstBare = 1 + (data[0] >> 1) % 40;
        rest = 1 + (data[0] >> 3) % 20;
    }
    const bool toAudio = (data[0] & 6) == 0;
    // 0x80: a Pico voice (bits 5 and 6 pick it) whatever the text says; with 0x10 too, an eSpeak
    // NG voice instead (bits 1 to 3 and 5 to 6 pick it).
    const bool forcePico = (data[0] & 0x90) == 0x80;
    const bool forceEspeak = (data[0] & 0x90) == 0x90;
    const auto forced = static_cast<TLanguage>(static_cast<int>(TLanguage::German) + ((data[0] >> 5) & 3));
    const TLanguage forcedEspeak = EspeakLanguages()[(((data[0] >> 1) & 7) | (((data[0] >> 5) & 3) << 3)) % EspeakLanguages().size()];
    ++data;
    --size;

    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (size % 2) text = FileText(data, size);

    CheckSpelling(text);
    const TLanguage guessed = GuessLanguage(text);
    const TLanguage language = forcePico ? forced : guessed;
    TPicoVoice* pico = !forceEspeak && IsPicoLanguage(language) ? &Pico(language) : nullptr;
    const TLanguage espeakLanguage = forceEspeak ? forcedEspeak : language;
    TEspeakVoice* espeak = !pico && EspeakVoiceName(espeakLanguage) ? &Espeak(espeakLanguage) : nullptr;

    textprep::TUtteranceSplitter splitter(text);
    std::u16string utterance;
    std::size_t count = 0;
    for (;;) {
        const std::size_t limit = count == 0 ? first : rest;
        if (!splitter.Next(limit, utterance, count == 0 ? firstBare : rest)) break;
        const textprep::TConverted mapped = textprep::SpellUtteranceMapped(utterance);
        const std::string& spelled = mapped.Text;
        CheckUtterance(spelled, limit);
        CheckMap(mapped, utterance.size(), "spelling's map out of place");
        CheckMap(textprep::ToPicoTextMapped(utterance, "fr-FR"), utterance.size(), "Pico text's map out of place");
        CheckMap(textprep::ToUtf8Mapped(utterance), utterance.size(), "UTF-8 text's map out of place");
        // Each utterance consumes at least one character of the text.
        if (++count > text.size()) Fail("more utterances than characters", spelled);
        if (pico) {
            if (count <= FrontEndUtterances) SpeakWithPico(*pico, utterance);
        } else if (espeak) {
            if (count <= FrontEndUtterances) SpeakWithEspeak(*espeak, utterance);
        } else if (count == 1 && toAudio) {
            Synthesise(utterance, spelled);
        } else if (count <= FrontEndUtterances) {
            Analyse(spelled);
        }
    }
    return 0;
}
