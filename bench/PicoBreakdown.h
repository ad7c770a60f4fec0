// Where the milliseconds go before a Pico voice's first sound (see PicoBreakdown.cpp).
#pragma once

void PrintPicoBreakdown(int runs);
