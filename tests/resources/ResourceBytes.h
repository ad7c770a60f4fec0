// The bytes of one resource of a module (this executable by default, or a file loaded as
// data), as the loader maps them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

inline std::span<const std::uint8_t> ResourceBytes(LPCWSTR name, LPCWSTR type, HMODULE module = nullptr) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return {};
    return {static_cast<const std::uint8_t*>(LockResource(loaded)), SizeofResource(module, found)};
}
