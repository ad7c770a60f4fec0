/* The Pico synthesiser, translated from its WebAssembly build to C, with the host it imports.
   Every access to the module's memory is bounds-checked in the generated code; a fault
   inside the module (a trap) ends the call that met it and leaves the instance unusable.
   The module is one per process state (the translated runtime keeps globals): calls must
   be taken one at a time. */
#ifndef LIRRATO_PICO_MODULE_H
#define LIRRATO_PICO_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TPicoModule TPicoModule;

/* The exports the engine calls. */
typedef enum {
    PICO_MALLOC,                  /* size */
    PICO_FREE,                    /* ptr */
    PICO_INITIALIZE,              /* memory, size, &system */
    PICO_TERMINATE,               /* &system */
    PICO_LOAD_RESOURCE,           /* system, fileName, &resource */
    PICO_UNLOAD_RESOURCE,         /* system, &resource */
    PICO_GET_RESOURCE_NAME,       /* system, resource, name */
    PICO_CREATE_VOICE_DEFINITION, /* system, voiceName */
    PICO_ADD_RESOURCE_TO_VOICE,   /* system, voiceName, resourceName */
    PICO_RELEASE_VOICE_DEFINITION,/* system, voiceName */
    PICO_NEW_ENGINE,              /* system, voiceName, &engine */
    PICO_DISPOSE_ENGINE,          /* system, &engine */
    PICO_PUT_TEXT_UTF8,           /* engine, text, textSize, &bytesPut */
    PICO_GET_DATA,                /* engine, buffer, bufferSize, &bytesReceived, &dataType */
    PICO_RESET_ENGINE             /* engine, mode */
} TPicoFunction;

/* A new instance, or NULL when memory is short or the module traps while starting. */
TPicoModule* pico_module_new(void);
void pico_module_delete(TPicoModule* module);

/* The one file the module may open (by exactly this name) until it is replaced; the bytes
   stay the caller's and must outlive every read. NULL closes the door. */
void pico_module_offer_file(TPicoModule* module, const char* name, const void* data, uint32_t size);

/* The module's memory; valid until the next call into the module. */
uint8_t* pico_module_memory(TPicoModule* module, uint32_t* size);

/* Calls an export with its arguments. Returns 0 and the export's result, or else the trap's
   code, after which the instance must only be deleted. */
int pico_module_call(TPicoModule* module, TPicoFunction function, const uint32_t* args, int32_t* result);

#ifdef __cplusplus
}
#endif

#endif
