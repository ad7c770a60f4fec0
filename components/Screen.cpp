/*
 * Keeps one table of cursors by number and the display's pixels per inch, both filled on first
 * use. Lookup and replacement each load the system cursors first, so a cursor the program installs
 * lands on top of the standard set.
 */
#include "Screen.h"

#include "Classes.h"

namespace {
TScreen GScreen;

struct TCursorName {
    const char* Name;
    TCursor Number;
    LPCWSTR SystemId;
};
// Rows with a null system id exist for name lookup only: they get no table entry, and Cursor falls
// back to the arrow.
const TCursorName KCursors[] = {
    {"crDefault", crDefault, nullptr},        {"crNone", crNone, nullptr},
    {"crArrow", crArrow, IDC_ARROW},          {"crCross", crCross, IDC_CROSS},
    {"crIBeam", crIBeam, IDC_IBEAM},          {"crSizeNESW", crSizeNESW, IDC_SIZENESW},
    {"crSizeNS", crSizeNS, IDC_SIZENS},       {"crSizeNWSE", crSizeNWSE, IDC_SIZENWSE},
    {"crSizeWE", crSizeWE, IDC_SIZEWE},       {"crUpArrow", crUpArrow, IDC_UPARROW},
    {"crHourGlass", crHourGlass, IDC_WAIT},   {"crNo", crNo, IDC_NO},
    {"crAppStart", crAppStart, IDC_APPSTARTING}, {"crHelp", crHelp, IDC_HELP},
    {"crHandPoint", crHandPoint, IDC_HAND},   {"crSizeAll", crSizeAll, IDC_SIZEALL},
};
}  // namespace

TScreen* const Screen = &GScreen;

TCursor CursorFromName(const std::string& name) {
    for (const TCursorName& c : KCursors)
        if (name == c.Name) return c.Number;
    throw Exception("Unknown cursor " + name);
}

void TScreen::LoadStandardCursors() {
    if (FStandardLoaded) return;
    FStandardLoaded = true;
    for (const TCursorName& c : KCursors)
        if (c.SystemId && !FCursors.count(c.Number)) FCursors[c.Number].Shared = LoadCursorW(nullptr, c.SystemId);
}

HCURSOR TScreen::Cursor(TCursor number) {
    LoadStandardCursors();
    auto found = FCursors.find(number);
    if (found != FCursors.end()) {
        if (found->second.Owned) return found->second.Owned.Get();
        if (found->second.Shared) return found->second.Shared;
    }
    return LoadCursorW(nullptr, IDC_ARROW);
}

// The shared system cursor is only forgotten, while an owned one is destroyed by Reset. Installing
// a cursor for crHandPoint and then null therefore ends with the arrow, not the system hand.
void TScreen::SetCursor(TCursor number, HCURSOR cursor) {
    LoadStandardCursors();
    TEntry& entry = FCursors[number];
    entry.Shared = nullptr;
    entry.Owned.Reset(cursor);
}

int TScreen::PixelsPerInch() {
    // Zero means not measured yet; a value set beforehand suppresses the measurement.
    if (!FPixelsPerInch) {
        HDC screen = GetDC(nullptr);
        FPixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return FPixelsPerInch;
}
