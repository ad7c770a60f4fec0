// Where the milliseconds go before a sentence's first sound (see SentenceBreakdown.cpp).
#pragma once

void PrintSentenceBreakdown(const char* sentence, int runs);
