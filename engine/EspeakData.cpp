/*
 * Checks installed data files against the generated table of names, sizes and hashes, and names
 * the files needed at start or by a voice. EspeakFileState looks a name up through
 * EspeakShippedFile and compares the cheap size before it reads and hashes the content.
 */
#include "EspeakData.h"

#include "Sha256.h"

#include <fstream>
#include <vector>

const TEspeakDataFile* EspeakShippedFile(std::string_view name) {
    for (std::size_t i = 0; i < EspeakShippedFileCount; ++i)
        if (name == EspeakShippedFiles[i].Name) return &EspeakShippedFiles[i];
    return nullptr;
}

// One open and one pass over the file: under Wine every query of a file's attributes costs.
TEspeakFileState EspeakFileState(const std::filesystem::path& folder, std::string_view name) {
    const TEspeakDataFile* shipped = EspeakShippedFile(name);
    const std::filesystem::path file = folder / std::filesystem::path(name).make_preferred();
    // Opened at its end, so that tellg gives the size without another query.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        std::error_code error;
        // Missing is answered only when the file is surely absent; one that exists but cannot be
        // opened, or an error while asking, counts as Other.
        return std::filesystem::exists(file, error) || error ? TEspeakFileState::Other : TEspeakFileState::Missing;
    }
    if (!shipped || in.tellg() != static_cast<std::streamoff>(shipped->Size)) return TEspeakFileState::Other;
    in.seekg(0);
    TSha256 sha;
    std::vector<char> buffer(64 * 1024);
    std::uint64_t read = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read comes up short and ends the loop, but its bytes still count: 100,000 bytes
        // arrive as 65,536 and then 34,464.
        const auto n = static_cast<std::size_t>(in.gcount());
        sha.Add(buffer.data(), n);
        read += n;
    }
    // A file that changed size since: not the one measured.
    return read == shipped->Size && sha.FinishHex() == shipped->Sha256 ? TEspeakFileState::Shipped : TEspeakFileState::Other;
}

TEspeakStartFiles EspeakStartFiles() {
    TEspeakStartFiles files{{"phontab", "phonindex", "phondata", "intonations", "en_dict"}, {"el_dict"}};
    // The voice files are taken from the table itself, so this list follows whatever was shipped.
    for (std::size_t i = 0; i < EspeakShippedFileCount; ++i)
        if (std::string_view(EspeakShippedFiles[i].Name).starts_with("lang/")) files.IfPresent.emplace_back(EspeakShippedFiles[i].Name);
    return files;
}

std::string EspeakDictionaryOf(const std::string& voice) {
    // Without a hyphen find returns npos, and substr then keeps the whole name.
    const std::string language = voice.substr(0, voice.find('-'));
    return (language == "nb" ? "no" : language) + "_dict";
}
