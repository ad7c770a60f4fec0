# Shared environment of the scripts: where caches, builds and the Wine prefix live.
# Sourced, not run.
#
# The product is a 32-bit (i686) program. The kernels of our Linux machines cannot execute
# 32-bit code, so Wine here runs only 64-bit Windows programs: the same sources are also
# built for x86_64, and that build is the one run and tested under Wine.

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
export WINEARCH=win64
export WINELOADER=/usr/lib/wine/wine64
export WINEDEBUG="${WINEDEBUG:--all}"
# No prompts for the .NET and HTML runtimes, which the program does not use.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
