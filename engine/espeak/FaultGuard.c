/* A vectored handler, present only during a guarded call and acting only for the thread that
   made it, turns a fault into a jump back to fault_guard_run. It does not jump from inside the
   handler: it lets the system finish dispatching the exception by resuming the thread at
   Recover, on the faulting stack, and Recover jumps. */
#include "FaultGuard.h"

#include <windows.h>

static void* JumpBuffer[5];      /* __builtin_setjmp's */
static volatile DWORD GuardedThread;  /* 0 when no guarded code runs */
static volatile DWORD PausedThread;

static void __attribute__((noreturn, used)) Recover(void) { __builtin_longjmp(JumpBuffer, 1); }

static int IsFault(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_IN_PAGE_ERROR:
            return 1;
        default:
            return 0;
    }
}

static LONG CALLBACK OnException(EXCEPTION_POINTERS* e) {
    if (GuardedThread == 0 || GuardedThread != GetCurrentThreadId() || !IsFault(e->ExceptionRecord->ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;
    GuardedThread = 0;
    CONTEXT* c = e->ContextRecord;
    /* Below the faulting frame and its red zone, aligned as at a function's entry. */
#if defined(__x86_64__)
    c->Rsp = ((c->Rsp - 256) & ~(DWORD64)15) - 8;
    c->Rip = (DWORD64)(ULONG_PTR)&Recover;
#elif defined(__i386__)
    c->Esp = ((c->Esp - 256) & ~(DWORD)15) - 4;
    c->Eip = (DWORD)(ULONG_PTR)&Recover;
#else
#error "fault guard: unknown processor"
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

struct TRun {
    void (*Call)(void*);
    void* Context;
};

/* Not inlined: __builtin_setjmp's frame must be this function's own. */
static int __attribute__((noinline)) RunGuarded(struct TRun* volatile run) {
#if defined(__i386__)
    /* Windows' own exception chain, as the jump will find it restored. */
    void* volatile chain = ((NT_TIB*)NtCurrentTeb())->ExceptionList;
#endif
    if (__builtin_setjmp(JumpBuffer)) {
#if defined(__i386__)
        ((NT_TIB*)NtCurrentTeb())->ExceptionList = chain;
#endif
        return -1;
    }
    GuardedThread = GetCurrentThreadId();
    run->Call(run->Context);
    GuardedThread = 0;
    return 0;
}

int fault_guard_run(void (*call)(void* context), void* context) {
    struct TRun run = {call, context};
    PVOID handler = AddVectoredExceptionHandler(1, OnException);
    if (!handler) {
        call(context);
        return 0;
    }
    const int result = RunGuarded(&run);
    GuardedThread = 0;
    PausedThread = 0;
    RemoveVectoredExceptionHandler(handler);
    return result;
}

void fault_guard_pause(void) {
    PausedThread = GuardedThread;
    GuardedThread = 0;
}

void fault_guard_resume(void) {
    GuardedThread = PausedThread;
    PausedThread = 0;
}
