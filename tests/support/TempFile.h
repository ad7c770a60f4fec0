// A file in the temporary folder holding given bytes, removed when this goes: under a name of
// its own making, or under `leaf` where the name itself matters (a dialog shows it).
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>

namespace testing_support {

class TTempFile {
public:
    explicit TTempFile(const std::string& bytes, const std::string& leaf = "") {
        char folder[MAX_PATH] = {}, name[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        if (leaf.empty()) GetTempFileNameA(folder, "lrt", 0, name);
        FName = leaf.empty() ? std::string(name) : std::string(folder) + leaf;
        HANDLE file = CreateFileA(FName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        // In pieces: WriteFile takes a 32-bit count.
        for (size_t at = 0; at < bytes.size();) {
            const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1 << 24));
            DWORD written = 0;
            if (!WriteFile(file, bytes.data() + at, piece, &written, nullptr) || written == 0) break;
            at += written;
        }
        CloseHandle(file);
    }
    ~TTempFile() { DeleteFileA(FName.c_str()); }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Name() const { return FName; }

private:
    std::string FName;
};

}  // namespace testing_support
