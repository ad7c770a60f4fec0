// Hiding into the tray and coming back go through the action table, as every user command
// does; the tray icon does the window work.
#include "MainForm.h"

void TformMain::actShowFormExecute(TObject*) { TrayIcon->ShowMainWindow(); }

void TformMain::actHideFormExecute(TObject*) { TrayIcon->HideMainWindow(); }

void TformMain::ApplicationEventsMinimize(TObject*) { actHideForm->Execute(); }

void TformMain::TrayIconDblClick(TObject*) { actShowForm->Execute(); }
