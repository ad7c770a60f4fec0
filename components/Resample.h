// Smooth resizing of a decoded picture (bilinear), for a logo drawn at the display's scale.
#pragma once
#include "Jpeg.h"

TDecodedImage Resized(const TDecodedImage& picture, int width, int height);
