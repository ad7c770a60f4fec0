// The bytes of one resource of this executable, as the loader maps them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

inline std::span<const std::uint8_t> ResourceBytes(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (!loaded) return {};
    return {static_cast<const std::uint8_t*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}
