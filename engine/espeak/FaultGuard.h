/* Runs a call into a C library so that a fault inside it (a bad memory access, a division by
   zero, an illegal instruction) ends the call instead of the process. One guarded call at a
   time in the process; the caller serialises them. */
#pragma once
#ifdef __cplusplus
extern "C" {
#endif

/* Calls call(context); 0 when it returned, -1 when it faulted. After a fault the library's
   state cannot be trusted: the caller gives it up. */
int fault_guard_run(void (*call)(void* context), void* context);

/* Around code of our own that the guarded call calls back (a callback), so that a fault there
   is not taken for the library's: it ends the process as any fault of ours would. */
void fault_guard_pause(void);
void fault_guard_resume(void);

#ifdef __cplusplus
}
#endif
