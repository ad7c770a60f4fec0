/* The host of the translated Pico module: the nine functions it imports (memory copy, heap
   growth and a small file system holding the one file offered) and calls that catch traps. */
#include "PicoModule.h"

#include "pico.h"
#include "wasm-rt-impl.h"

#include <stdlib.h>
#include <string.h>

/* The module's own errno values. */
enum { ErrBadFile = 8, ErrInvalid = 28, ErrNoEntry = 44, ErrNotTty = 59 };

/* Heap growth stops here: Pico works in the memory it is given at start. */
enum { MaxMemoryBytes = 64u << 20, PageBytes = 65536 };

/* The one descriptor handed out for the offered file; 0 to 2 are the standard streams. */
enum { FileDescriptor = 3 };

/* The translated code hands each imported function a pointer to its namespace's instance struct.
   Both structs lead back to the one host object, which therefore must not be copied or moved once
   they are set. */
struct Z_env_instance_t {
    TPicoModule* Module;
};
struct Z_wasi_snapshot_preview1_instance_t {
    TPicoModule* Module;
};

/* One synthesiser instance with its host state. FileName and FileData are borrowed from the
   caller, and FilePos may lie beyond FileSize after a seek. Instantiated tells pico_module_delete
   whether the translated instance has anything to free. */
struct TPicoModule {
    Z_pico_instance_t Instance;
    struct Z_env_instance_t Env;
    struct Z_wasi_snapshot_preview1_instance_t Wasi;
    int Instantiated;
    const char* FileName;
    const uint8_t* FileData;
    uint32_t FileSize;
    uint64_t FilePos;
    int FileOpen;
};

static wasm_rt_memory_t* Memory(TPicoModule* m) { return &m->Instance.w2c_memory; }

/* A range of the module's memory, or a trap when it is not inside. */
static uint8_t* At(TPicoModule* m, uint32_t address, uint32_t length) {
    wasm_rt_memory_t* mem = Memory(m);
    /* The sum is taken in 64 bits so it cannot wrap: address 0xFFFFFFFC with length 8 gives
       0x100000004, not 4, and traps. The trap jumps to the latest wasm_rt_impl_try and does not
       return here. */
    if ((uint64_t)address + length > mem->size) wasm_rt_trap(WASM_RT_TRAP_OOB);
    return mem->data + address;
}

static uint32_t Load32(TPicoModule* m, uint32_t address) {
    uint32_t v;
    memcpy(&v, At(m, address, 4), 4);
    return v;
}

static void Store32(TPicoModule* m, uint32_t address, uint32_t v) { memcpy(At(m, address, 4), &v, 4); }

static void Store64(TPicoModule* m, uint32_t address, uint64_t v) { memcpy(At(m, address, 8), &v, 8); }

void Z_envZ__emscripten_memcpy_js(struct Z_env_instance_t* env, u32 dest, u32 src, u32 count) {
    uint8_t* to = At(env->Module, dest, count);
    /* Both ranges are checked before a byte is written, and memmove allows them to overlap. */
    memmove(to, At(env->Module, src, count), count);
}

/* Returns 1 when the heap is large enough or has grown, 0 when it cannot grow. Sizes round up to
   whole pages: a request for 1000000 bytes needs 16 pages, of which only those not yet present are
   added. */
u32 Z_envZ_emscripten_resize_heap(struct Z_env_instance_t* env, u32 requested) {
    wasm_rt_memory_t* mem = Memory(env->Module);
    if (requested <= mem->size) return 1;
    if (requested > MaxMemoryBytes) return 0;
    const uint32_t pages = (uint32_t)(((uint64_t)requested + PageBytes - 1) / PageBytes);
    return wasm_rt_grow_memory(mem, pages - mem->pages) != (uint32_t)-1;
}

u32 Z_envZ___syscall_openat(struct Z_env_instance_t* env, u32 dirfd, u32 path, u32 flags, u32 varargs) {
    (void)dirfd, (void)flags, (void)varargs;
    TPicoModule* m = env->Module;
    wasm_rt_memory_t* mem = Memory(m);
    /* The system calls report failure as a negated error number, unlike the fd_ functions below,
       which return it as a positive value. A second open is refused until the first is closed. */
    if (!m->FileName || m->FileOpen || path >= mem->size) return (u32)-ErrNoEntry;
    const size_t length = strlen(m->FileName);
    /* The name must match with its terminating zero, so a longer path that merely begins with it
       is refused. The size test ensures that all length + 1 bytes lie inside the memory; path is
       already known to be below its size. */
    if (mem->size - path <= length || memcmp(mem->data + path, m->FileName, length + 1) != 0)
        return (u32)-ErrNoEntry;
    m->FileOpen = 1;
    m->FilePos = 0;
    return FileDescriptor;
}

u32 Z_envZ___syscall_fcntl64(struct Z_env_instance_t* env, u32 fd, u32 cmd, u32 varargs) {
    (void)env, (void)fd, (void)cmd, (void)varargs;
    return 0;
}

u32 Z_envZ___syscall_ioctl(struct Z_env_instance_t* env, u32 fd, u32 op, u32 varargs) {
    (void)env, (void)fd, (void)op, (void)varargs;
    /* No descriptor is a terminal, whatever is asked about it. */
    return (u32)-ErrNotTty;
}

static int IsOpenFile(TPicoModule* m, u32 fd) { return fd == FileDescriptor && m->FileOpen; }

/* Fills the buffers in order from the current position. Each entry at iovs takes 8 bytes: an
   address, then a length. With 10 bytes left and two buffers of 8, the first gets 8, the second 2,
   and the total is 10. At the end of the file the total is 0 and the call still succeeds. */
u32 Z_wasi_snapshot_preview1Z_fd_read(struct Z_wasi_snapshot_preview1_instance_t* wasi, u32 fd, u32 iovs, u32 count, u32 readOut) {
    TPicoModule* m = wasi->Module;
    if (!IsOpenFile(m, fd)) return ErrBadFile;
    uint32_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t buffer = Load32(m, iovs + 8 * i), length = Load32(m, iovs + 8 * i + 4);
        /* A position past the end leaves nothing to read; a plain subtraction would wrap to a huge
           count. */
        const uint64_t left = m->FilePos < m->FileSize ? m->FileSize - m->FilePos : 0;
        const uint32_t n = left < length ? (uint32_t)left : length;
        memcpy(At(m, buffer, n), m->FileData + m->FilePos, n);
        m->FilePos += n;
        total += n;
        if (n < length) break;
    }
    Store32(m, readOut, total);
    return 0;
}

u32 Z_wasi_snapshot_preview1Z_fd_seek(struct Z_wasi_snapshot_preview1_instance_t* wasi, u32 fd, u32 low, u32 high, u32 whence, u32 positionOut) {
    TPicoModule* m = wasi->Module;
    if (!IsOpenFile(m, fd)) return ErrBadFile;
    /* The offset arrives as two 32-bit halves and is signed: both halves all ones mean -1. */
    const int64_t offset = (int64_t)(((uint64_t)high << 32) | low);
    int64_t base;
    switch (whence) {
        case 0: base = 0; break;
        case 1: base = (int64_t)m->FilePos; break;
        case 2: base = m->FileSize; break;
        default: return ErrInvalid;
    }
    /* The result may not fall before the start. In a file of 100 bytes, -10 from the end gives 90,
       while -101 is refused. A position beyond the end is accepted. */
    if (offset < -base || offset > INT32_MAX) return ErrInvalid;
    m->FilePos = (uint64_t)(base + offset);
    Store64(m, positionOut, m->FilePos);
    return 0;
}

u32 Z_wasi_snapshot_preview1Z_fd_close(struct Z_wasi_snapshot_preview1_instance_t* wasi, u32 fd) {
    TPicoModule* m = wasi->Module;
    if (!IsOpenFile(m, fd)) return ErrBadFile;
    m->FileOpen = 0;
    return 0;
}

/* Pico's messages to the standard streams are not shown anywhere: they are taken as written. */
u32 Z_wasi_snapshot_preview1Z_fd_write(struct Z_wasi_snapshot_preview1_instance_t* wasi, u32 fd, u32 iovs, u32 count, u32 writtenOut) {
    TPicoModule* m = wasi->Module;
    if (fd > 2) return ErrBadFile;
    uint32_t total = 0;
    /* The full length is reported as written, so the caller sees no short write to retry. */
    for (uint32_t i = 0; i < count; ++i) total += Load32(m, iovs + 8 * i + 4);
    Store32(m, writtenOut, total);
    return 0;
}

/* The runtime and the module's shared tables are set up once per process, before the first
   instance is made. */
static void StartRuntime(void) {
    static int started;
    if (started) return;
    wasm_rt_init();
    Z_pico_init_module();
    started = 1;
}

TPicoModule* pico_module_new(void) {
    TPicoModule* m = (TPicoModule*)calloc(1, sizeof *m);
    if (!m) return NULL;
    StartRuntime();
    m->Env.Module = m;
    m->Wasi.Module = m;
    /* The try returns 0 at first, and returns a second time with the trap's code if anything below
       traps. m is not changed after this point, so its value still holds on that second return. */
    if (wasm_rt_impl_try() != 0) {
        pico_module_delete(m);
        return NULL;
    }
    Z_pico_instantiate(&m->Instance, &m->Env, &m->Wasi);
    m->Instantiated = 1;
    /* Instantiated is already set, so the cleanup reached through this trap also frees the
       instance. */
    if (!m->Instance.w2c_memory.data) wasm_rt_trap(WASM_RT_TRAP_OOB);
    /* The stack must be set up before the constructors run on it. */
    Z_picoZ_emscripten_stack_init(&m->Instance);
    Z_picoZ___wasm_call_ctors(&m->Instance);
    return m;
}

void pico_module_delete(TPicoModule* m) {
    if (!m) return;
    if (m->Instantiated) Z_pico_free(&m->Instance);
    free(m);
}

/* The name is kept as a pointer too, so it must live as long as the bytes. A file still open from
   an earlier offer is closed, and its descriptor stops working until the new one is opened. */
void pico_module_offer_file(TPicoModule* m, const char* name, const void* data, uint32_t size) {
    m->FileName = name;
    m->FileData = (const uint8_t*)data;
    m->FileSize = data ? size : 0;
    m->FileOpen = 0;
    m->FilePos = 0;
}

uint8_t* pico_module_memory(TPicoModule* m, uint32_t* size) {
    *size = Memory(m)->size;
    return Memory(m)->data;
}

/* The function decides how many entries of a are read, from one to five. On a trap, *result is
   left unwritten. */
int pico_module_call(TPicoModule* m, TPicoFunction function, const uint32_t* a, int32_t* result) {
    Z_pico_instance_t* p = &m->Instance;
    const int trap = wasm_rt_impl_try();
    if (trap != 0) return trap;
    uint32_t r = 0;
    switch (function) {
        case PICO_MALLOC: r = Z_picoZ_malloc(p, a[0]); break;
        /* This export returns nothing, so the result stays 0. */
        case PICO_FREE: Z_picoZ_free(p, a[0]); break;
        case PICO_INITIALIZE: r = Z_picoZ_pico_initialize(p, a[0], a[1], a[2]); break;
        case PICO_TERMINATE: r = Z_picoZ_pico_terminate(p, a[0]); break;
        case PICO_LOAD_RESOURCE: r = Z_picoZ_pico_loadResource(p, a[0], a[1], a[2]); break;
        case PICO_UNLOAD_RESOURCE: r = Z_picoZ_pico_unloadResource(p, a[0], a[1]); break;
        case PICO_GET_RESOURCE_NAME: r = Z_picoZ_pico_getResourceName(p, a[0], a[1], a[2]); break;
        case PICO_CREATE_VOICE_DEFINITION: r = Z_picoZ_pico_createVoiceDefinition(p, a[0], a[1]); break;
        case PICO_ADD_RESOURCE_TO_VOICE: r = Z_picoZ_pico_addResourceToVoiceDefinition(p, a[0], a[1], a[2]); break;
        case PICO_RELEASE_VOICE_DEFINITION: r = Z_picoZ_pico_releaseVoiceDefinition(p, a[0], a[1]); break;
        case PICO_NEW_ENGINE: r = Z_picoZ_pico_newEngine(p, a[0], a[1], a[2]); break;
        case PICO_DISPOSE_ENGINE: r = Z_picoZ_pico_disposeEngine(p, a[0], a[1]); break;
        case PICO_PUT_TEXT_UTF8: r = Z_picoZ_pico_putTextUtf8(p, a[0], a[1], a[2], a[3]); break;
        case PICO_GET_DATA: r = Z_picoZ_pico_getData(p, a[0], a[1], a[2], a[3], a[4]); break;
        case PICO_RESET_ENGINE: r = Z_picoZ_pico_resetEngine(p, a[0], a[1]); break;
    }
    *result = (int32_t)r;
    return 0;
}
