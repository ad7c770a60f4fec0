// A file in the temporary folder holding given bytes, removed when this goes: under a name of
// its own making, or under `leaf` where the name itself matters (a dialog shows it). Names are
// UTF-8; `folder`, when given, is made (with its parents) and removed again if it was made here.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Utf8.h"

namespace testing_support {

class TTempFile {
public:
    explicit TTempFile(const std::string& bytes, const std::string& leaf = "", const std::string& folder = "") {
        wchar_t temp[MAX_PATH] = {}, name[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        if (leaf.empty()) GetTempFileNameW(temp, L"lrt", 0, name);
        std::wstring parent = temp;
        if (!folder.empty()) {
            for (size_t at = 0; at != std::string::npos;) {
                at = folder.find('\\', at + 1);
                const std::wstring step = parent + Wide(folder.substr(0, at));
                if (CreateDirectoryW(LongPath(step).c_str(), nullptr)) FMadeFolders.push_back(step);
            }
            parent += Wide(folder) + L"\\";
        }
        FName = Utf8(leaf.empty() ? std::wstring(name) : parent + Wide(leaf));
        HANDLE file = CreateFileW(LongPath(Wide(FName)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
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
    ~TTempFile() {
        DeleteFileW(LongPath(Wide(FName)).c_str());
        for (auto f = FMadeFolders.rbegin(); f != FMadeFolders.rend(); ++f) RemoveDirectoryW(LongPath(*f).c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Name() const { return FName; }

    // A path of any length as the file functions take it.
    static std::wstring LongPath(const std::wstring& path) { return path.size() < MAX_PATH ? path : L"\\\\?\\" + path; }

private:
    std::string FName;
    std::vector<std::wstring> FMadeFolders;
};

}  // namespace testing_support
