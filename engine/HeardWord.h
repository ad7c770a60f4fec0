// A word of a spoken text, told to the listener once its first sample is heard.
#pragma once
#include <cstddef>

struct THeardWord {
    unsigned Generation;   // of the speech it belongs to
    unsigned TextNumber;   // the caller's number of the text
    std::size_t Position;  // UTF-16 units from the text's start
    std::size_t Length;    // UTF-16 units
    // Its first sample's place among all the samples written to the device, as the listener was
    // told of them (for measurements); set by the player.
    std::size_t Sample = 0;
};
