// The screen object: the cursor table shared by all windows of the program, and the display's
// pixels per inch that forms scale to when they are created.
#pragma once
#include <windows.h>

#include <map>
#include <string>

#include "Handles.h"

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The cursor number of a name used in descriptions ("crHandPoint"); throws for an unknown name.
TCursor CursorFromName(const std::string& name);

class TScreen {
public:
    TScreen() = default;
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    // The cursor for a number; the arrow for crDefault and for numbers without a cursor.
    HCURSOR Cursor(TCursor number);
    // Installs a cursor the program owns (destroyed when replaced or at exit); a null handle
    // leaves the number without a cursor, so it shows the arrow.
    void SetCursor(TCursor number, HCURSOR cursor);

    int PixelsPerInch();
    // Lets tests create forms as if the display had another setting.
    void SetPixelsPerInch(int value) { FPixelsPerInch = value; }

private:
    struct TEntry {
        HCURSOR Shared = nullptr;  // system cursors are shared and never destroyed
        TCursorHandle Owned;
    };
    void LoadStandardCursors();

    std::map<TCursor, TEntry> FCursors;
    bool FStandardLoaded = false;
    int FPixelsPerInch = 0;
};

extern TScreen* const Screen;
