#include "VoiceChooser.h"

#include "FliteVoice.h"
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

TLanguage TVoiceChooser::UserInterfaceLanguage() {
    switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
        case LANG_GERMAN: return TLanguage::German;
        case LANG_FRENCH: return TLanguage::French;
        case LANG_SPANISH: return TLanguage::Spanish;
        case LANG_ITALIAN: return TLanguage::Italian;
        default: return TLanguage::English;
    }
}

TVoiceChooser::TVoiceChooser(std::filesystem::path languageFolder, TLanguage interfaceLanguage)
    : FDefault(TFliteVoice::Instance()), FFolder(std::move(languageFolder)), FInterfaceLanguage(interfaceLanguage) {}

TVoiceChooser::~TVoiceChooser() = default;

std::filesystem::path TVoiceChooser::DefaultLanguageFolder() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&DefaultLanguageFolder), &module);
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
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

// Throws TPicoVoice::TGivenUp when `keepGoing` says no; the language is then tried again.
TVoice& TVoiceChooser::Load(TLanguage language, const std::function<bool()>& keepGoing) {
    const char* pico = PicoLanguage(language);
    if (!pico) return FDefault;
    const auto i = static_cast<std::size_t>(language);
    if (!FTried[i]) {
        try {
            FPico[i] = std::make_unique<TPicoVoice>(FFolder, pico, keepGoing);
        } catch (const TPicoVoice::TGivenUp&) {
            throw;
        } catch (const std::exception&) {
            // Missing or damaged files: flite speaks this language, as before there was Pico.
        }
        FTried[i] = true;
    }
    if (FPico[i] && !FPico[i]->Faulted()) return *FPico[i];
    return FDefault;
}
