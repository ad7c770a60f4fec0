// Hiding into the tray goes through the action table, as every user command does.
#include "MainForm.h"

void TformMain::ApplicationEventsMinimize(TObject*) { actHideForm->Execute(); }
