/* The few settings eSpeak NG's sources ask of their configure step, for a library that is
   linked into the engine: synchronous synthesis only, no audio output of its own (the engine
   plays what the synth callback hands it), no MBROLA, no speechPlayer, no sonic. */
#define PACKAGE_VERSION "1.51"
#define PACKAGE "espeak-ng"
#define HAVE_STDINT_H 1
#ifndef _WIN32
/* The native build (fuzzing) has the system's own. */
#define HAVE_ENDIAN_H 1
#define HAVE_UNISTD_H 1
#define HAVE_MKSTEMP 1
#endif
