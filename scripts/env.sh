# Shared environment of the scripts: where caches, the build and the Wine prefix live.
# Sourced, not run.
LIRRATO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export LIRRATO_ROOT
export LIRRATO_CACHE="${LIRRATO_CACHE:-$HOME/.cache/lirrato}"
export LIRRATO_BUILD="${LIRRATO_BUILD:-$LIRRATO_ROOT/build}"
export WINEPREFIX="${WINEPREFIX:-$LIRRATO_CACHE/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# No prompts for the .NET and HTML runtimes, which the program does not use.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
