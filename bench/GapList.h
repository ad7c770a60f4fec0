// The engine's audio for a few everyday sentences, saved as WAV files into `folder`, with every
// pause over 80 ms listed (see GapList.cpp).
#pragma once

int PrintGapList(const char* folder);
