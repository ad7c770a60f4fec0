// The program's version and the texts that name its maker, shared by the resource script and
// the code. Plain #defines only: the resource compiler reads this file too.
#pragma once

#define LIRRATO_VERSION_MAJOR 1
#define LIRRATO_VERSION_MINOR 0
#define LIRRATO_VERSION_RELEASE 0
#define LIRRATO_VERSION_BUILD 0
// FILEVERSION and PRODUCTVERSION take the numbers as a comma list.
#define LIRRATO_VERSION_NUMBERS 1, 0, 0, 0
#define LIRRATO_VERSION_STRING "1.0.0.0"

#define LIRRATO_MAKER "Quorvel"
#define LIRRATO_COPYRIGHT "Copyright (C) 2026 Quorvel"
#define LIRRATO_HOME_PAGE "https://www.quorvel.example/"
// The application title (taskbar button, error boxes) and the main window's caption.
#define LIRRATO_TITLE "Quorvel Lirrato 1.0"
#define LIRRATO_CAPTION "Lirrato 1.0"
