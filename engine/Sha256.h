// SHA-256 (FIPS 180-4), fed in pieces. Pure C++: built natively too.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TSha256 {
public:
    TSha256();
    void Add(const void* data, std::size_t size);
    // The digest of everything added, as 64 lowercase hex digits. Once.
    std::string FinishHex();

private:
    std::array<std::uint32_t, 8> FState;
    std::array<std::uint8_t, 64> FBlock{};
    std::size_t FInBlock = 0;
    std::uint64_t FLength = 0;  // bytes added

    void Compress(const std::uint8_t* block);
};
