// What the DLL as a whole keeps: its instance and the count of live objects and locks
// that decides whether it may be unloaded.
#pragma once
#include <windows.h>

HINSTANCE ModuleInstance();
void ModuleAddRef();
void ModuleRelease();
bool ModuleInUse();
