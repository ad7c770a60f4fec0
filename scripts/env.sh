# Shared environment of the scripts: where caches, builds and the Wine prefix live.
# Sourced, not run.
#
# The product is a 32-bit (i686) program; the same sources are also built for x86_64 (its
# twin). Both run under Wine: in a 64-bit prefix (WINEARCH=win64, the default; 32-bit programs
# run there as under WoW64 on 64-bit Windows) or in a 32-bit one (WINEARCH=win32, as on 32-bit
# Windows). A machine that cannot run 32-bit code runs the twin alone.

# A command that fails under `set -e` names itself, with its file and line: no script that
# sources this one ends without saying why.
set -E
trap 'echo "${BASH_SOURCE[0]##*/}: line $LINENO: \"$BASH_COMMAND\" failed (exit status $?)" >&2' ERR

LIRRATO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export LIRRATO_ROOT
export LIRRATO_CACHE="${LIRRATO_CACHE:-$HOME/.cache/lirrato}"
export LIRRATO_BUILD="${LIRRATO_BUILD:-$LIRRATO_ROOT/build}"   # the x86_64 build, run under Wine
export LIRRATO_BUILD32="${LIRRATO_BUILD32:-$LIRRATO_BUILD/i686}"  # the 32-bit product build
# The commands that start Wine (scripts/test, scripts/run, the benchmarks) each run in a prefix
# of their own, copied from a shared template (services.sh: start_prefix). A WINEPREFIX set by
# the caller is honoured instead; LIRRATO_PREFIX_GIVEN remembers that it was the caller's.
# Without either, scripts/wine and scripts/register-engine called by hand use one default.
if [ -n "${WINEPREFIX:-}" ] && [ -z "${LIRRATO_RUN_DIR:-}" ]; then
  export LIRRATO_PREFIX_GIVEN=1
fi
export WINEPREFIX="${WINEPREFIX:-$LIRRATO_CACHE/wineprefix}"
export WINEARCH="${WINEARCH:-win64}"
# The 64-bit loader starts 32-bit programs in a 64-bit prefix too; a 32-bit prefix has only
# the 32-bit one.
if [ "$WINEARCH" = win32 ]; then
  export WINELOADER=/usr/lib/wine/wine
else
  export WINELOADER=/usr/lib/wine/wine64
fi
export WINEDEBUG="${WINEDEBUG:--all}"
# No prompts for the .NET and HTML runtimes, which the program does not use.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
