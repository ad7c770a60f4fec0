// Sizes that depend on the display's pixels per inch.
#pragma once
#include <windows.h>

// A system metric (SM_CXSMICON, SM_CYSMICON, ...) for a display of `dpi` pixels per inch.
int MetricForDpi(int index, int dpi);
