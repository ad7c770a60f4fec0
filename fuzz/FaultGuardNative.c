/* The fuzzing build runs guarded calls plainly: a fault inside eSpeak NG is what the
   sanitizers are there to report. */
#include "espeak/FaultGuard.h"

int fault_guard_run(void (*call)(void* context), void* context) {
    call(context);
    return 0;
}

void fault_guard_pause(void) {}
void fault_guard_resume(void) {}
