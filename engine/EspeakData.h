// The files of eSpeak NG's data that the engine was built with, each by its size and SHA-256
// (a table generated when the build is configured), and the check of an installed file against
// them. eSpeak NG trusts its data: a file cut short or overwritten makes it read through memory
// it never loaded. Pure C++: built natively too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TEspeakDataFile {
    const char* Name;  // its path in the data folder, with '/'
    std::uint64_t Size;
    const char* Sha256;  // 64 lowercase hex digits
};

// Generated.
extern const TEspeakDataFile EspeakShippedFiles[];
extern const std::size_t EspeakShippedFileCount;

// The shipped file of that name, or null.
const TEspeakDataFile* EspeakShippedFile(std::string_view name);

// What `folder`'s file `name` is: the one shipped (its size first, then its SHA-256), missing,
// or another (damaged, unreadable, or a name that was not shipped).
enum class TEspeakFileState { Shipped, Missing, Other };
TEspeakFileState EspeakFileState(const std::filesystem::path& folder, std::string_view name);
inline bool EspeakFileIsShipped(const std::filesystem::path& folder, std::string_view name) {
    return EspeakFileState(folder, name) == TEspeakFileState::Shipped;
}

// What eSpeak NG reads when it starts and a first voice is chosen, whatever the language: the
// files it needs (its phoneme tables, and English's dictionary, to which every other hands the
// words it marks as English), and those it reads when they are there (every voice file, as it
// lists its voices, and Greek's dictionary, to which every language hands words in Greek letters).
struct TEspeakStartFiles {
    std::vector<std::string> Needed, IfPresent;
};
TEspeakStartFiles EspeakStartFiles();

// The dictionary a voice reads ("pl" -> pl_dict, "pt-BR" -> pt_dict, "nb" -> no_dict).
std::string EspeakDictionaryOf(const std::string& voice);
