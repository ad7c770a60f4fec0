#include "VoiceChooser.h"

#include "EspeakLanguages.h"
#include "EspeakVoice.h"
#include "FliteVoice.h"
#include "InterfaceLanguage.h"
#include "PicoVoice.h"

#include <windows.h>

#include <stdexcept>

namespace {

const char* PicoLanguage(TLanguage language) {
    switch (language) {
        case TLanguage::German: return "de-DE";
        case TLanguage::French: return "fr-FR";
        case TLanguage::Spanish: return "es-ES";
        case TLanguage::Italian: return "it-IT";
        default: return nullptr;  // English keeps flite's voice
    }
}

}  // namespace

TLanguage TVoiceChooser::UserInterfaceLanguage() { return LanguageOfLangId(GetUserDefaultUILanguage()); }

TVoiceChooser::TVoiceChooser(std::filesystem::path languageFolder, TLanguage interfaceLanguage)
    : FDefault(TFliteVoice::Instance()), FFolder(std::move(languageFolder)), FInterfaceLanguage(interfaceLanguage) {}

TVoiceChooser::~TVoiceChooser() = default;

std::filesystem::path TVoiceChooser::DefaultLanguageFolder() {
    HMODULE module = nullptr;
    // Looks up the module that contains this very function, so the folder is found beside a DLL
    // rather than beside the program that loaded it. The reference count is unchanged, so nothing
    // has to be freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&DefaultLanguageFolder), &module);
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A result equal to the buffer size means the path was cut off; the buffer then doubles,
        // from 260 to 520 and so on.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path() / L"lang";
}

TVoice& TVoiceChooser::VoiceFor(std::u16string_view paragraph) {
    const TLanguage guessed = GuessLanguage(paragraph);
    return VoiceOf(guessed == TLanguage::Unknown ? FInterfaceLanguage : guessed);
}

TVoice& TVoiceChooser::VoiceOf(TLanguage language) { return Load(language, {}); }

bool TVoiceChooser::Preload(const std::function<bool()>& keepGoing) {
    try {
        Load(FInterfaceLanguage, keepGoing);
        return true;
    } catch (const TPicoVoice::TGivenUp&) {
        return false;
    }
}

// A language without a voice of its own (or whose voice cannot speak) is spoken by the
// interface language's voice, else by flite's.
TVoice& TVoiceChooser::Load(TLanguage language, const std::function<bool()>& keepGoing) {
    if (TVoice* own = Own(language, keepGoing)) return *own;
    if (language != FInterfaceLanguage)
        if (TVoice* own = Own(FInterfaceLanguage, keepGoing)) return *own;
    return FDefault;
}

// The language's own voice, loaded on first use; null when it has none that can speak.
// Throws TPicoVoice::TGivenUp when `keepGoing` says no; the language is then tried again.
TVoice* TVoiceChooser::Own(TLanguage language, const std::function<bool()>& keepGoing) {
    if (language == TLanguage::English) return &FDefault;
    const char* pico = PicoLanguage(language);
    const char* espeak = EspeakVoiceName(language);
    if (!pico && !espeak) return nullptr;
    const auto i = static_cast<std::size_t>(language);
    if (!FTried[i]) {
        try {
            if (pico) FPico[i] = std::make_unique<TPicoVoice>(FFolder, pico, keepGoing);
            else FEspeak[i] = std::make_unique<TEspeakVoice>(TEspeakVoice::DataFolder(FFolder), espeak);
        } catch (const TPicoVoice::TGivenUp&) {
            throw;
        } catch (const std::exception&) {
            // Missing or damaged files: another voice speaks this language, without a word about it.
        }
        FTried[i] = true;
    }
    if (FPico[i] && !FPico[i]->Faulted()) return FPico[i].get();
    if (FEspeak[i] && !FEspeak[i]->Faulted()) return FEspeak[i].get();
    return nullptr;
}
