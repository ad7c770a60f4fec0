// Reading the registry in tests: a missing key or value reads as empty or 0.
#pragma once
#include <windows.h>

#include <string>

namespace registry_test {

// `view`: KEY_WOW64_32KEY or KEY_WOW64_64KEY for that view of the registry, 0 for the process's own.
inline bool KeyExists(HKEY root, const std::wstring& key, REGSAM view = 0) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

inline std::wstring ReadString(HKEY root, const std::wstring& key, const wchar_t* name) {
    // RegGetValueW takes and returns the size in bytes. A value too long for these 2048 characters
    // fails the call and so reads as empty, as does one that is not REG_SZ.
    wchar_t buffer[2048] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return L"";
    return buffer;
}

inline DWORD ReadDword(HKEY root, const std::wstring& key, const wchar_t* name) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) return 0;
    return value;
}

}  // namespace registry_test
