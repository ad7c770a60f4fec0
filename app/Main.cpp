// The program's entry: start-up in its fixed order, the message loop, shutdown.
#include <windows.h>

#include "Application.h"
#include "MainForm.h"
#include "Version.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TApplication application;
    InstallHandPointCursor();
    try {
        Application->Initialize();
        Application->SetTitle(LIRRATO_TITLE);
        TformMain* formMain = nullptr;
        Application->CreateForm(formMain);
    } catch (...) {
        return ReportStartupFailure();
    }
    Application->Run();
    return 0;
}
