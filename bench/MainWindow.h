// The program's application object and main window in a benchmark's process: made as the
// program makes them, shown as the launcher would.
#pragma once
#include <memory>

#include "Application.h"
#include "MainForm.h"
#include "Version.h"

inline std::unique_ptr<TApplication> NewApplication() {
    auto application = std::make_unique<TApplication>();
    application->Initialize();
    application->SetTitle(LIRRATO_TITLE);
    application->SetShowCommand(SW_SHOWNORMAL);
    return application;
}

// Throws what making the window throws (an engine that cannot be created, say).
inline TformMain& OpenMainForm(TApplication& application) {
    TformMain* form = nullptr;
    application.CreateForm(form);
    application.ShowMainForm();
    return *form;
}
