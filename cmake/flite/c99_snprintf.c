/* flite's cst_file.h defines these two as C99 inline functions under _WIN32, which makes
   no object file carry them; these extern declarations emit the one definition the
   library's callers link against. */
#include "cst_file.h"

extern int c99_vsnprintf(char *str, size_t size, const char *format, va_list ap);
extern int c99_snprintf(char *str, size_t size, const char *format, ...);
