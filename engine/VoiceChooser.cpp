/*
 * Chooses the synthesiser for each paragraph from its guessed language, or from the user's
 * interface language when the guess is Unknown. German, French, Spanish and Italian get a Pico
 * voice, made on first use and kept; other languages, and those whose Pico voice fails, get flite.
 */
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

TLanguage InterfaceLanguage() {
    // The country part is dropped, so Austrian and Swiss German both count as German.
    switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
        case LANG_GERMAN: return TLanguage::German;
        case LANG_FRENCH: return TLanguage::French;
        case LANG_SPANISH: return TLanguage::Spanish;
        case LANG_ITALIAN: return TLanguage::Italian;
        default: return TLanguage::English;
    }
}

}  // namespace

TVoiceChooser::TVoiceChooser(std::filesystem::path languageFolder)
    : FDefault(TFliteVoice::Instance()), FFolder(std::move(languageFolder)), FInterfaceLanguage(InterfaceLanguage()) {}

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

TVoice& TVoiceChooser::VoiceOf(TLanguage language) {
    const char* pico = PicoLanguage(language);
    if (!pico) return FDefault;
    const auto i = static_cast<std::size_t>(language);
    if (!FTried[i]) {
        // Set before the attempt, so that a language whose files are missing is not tried again
        // for each paragraph.
        FTried[i] = true;
        try {
            FPico[i] = std::make_unique<TPicoVoice>(FFolder, pico);
        } catch (const std::exception&) {
            // Missing or damaged files: flite speaks this language, as before there was Pico.
        }
    }
    // Checked on each call, because a voice may fault after it was made; the object is kept, but
    // flite takes over.
    if (FPico[i] && !FPico[i]->Faulted()) return *FPico[i];
    return FDefault;
}
