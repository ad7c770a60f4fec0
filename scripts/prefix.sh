# Wine prefixes: one prepared template per Wine version, shared by all runs on the machine and
# made once, and cheap copies of it, one per run. Sourced, after env.sh.
#
# Both are made in a temporary folder and renamed when complete, so a half-made prefix is never
# taken for a finished one; a run that died half-way leaves only a temporary folder behind,
# which the next creation removes.

# Prints the template's path, preparing it first if needed (about 25 s; Wine's output goes to
# a log beside it, shown when the preparation fails).
wine_template() {
  local version template log
  version="$("$WINELOADER" --version 2>/dev/null)" \
    || { echo "prefix: $WINELOADER does not run (is wine64 installed? scripts/setup installs it)" >&2; return 1; }
  # One per Wine version: a prefix made by another version would be updated at every start.
  version="$(printf '%s' "$version" | tr -cs 'A-Za-z0-9.' '-')"
  template="$LIRRATO_CACHE/${version%-}-template"
  log="$template.log"
  if [ ! -d "$template" ]; then
    mkdir -p "$LIRRATO_CACHE" || return 1
    (
      flock 8
      [ -d "$template" ] && exit 0
      rm -rf "$template".tmp.*   # left by a preparation that died; we hold the lock
      local tmp
      tmp="$(mktemp -d "$template.tmp.XXXXXX")" || exit 1
      echo "prefix: preparing the Wine prefix template $template (once, about 25 s; log: $log)" >&2
      # Its own server: the temporary prefix is nobody else's.
      if ! { WINEPREFIX="$tmp" "$WINELOADER" wineboot -i && WINEPREFIX="$tmp" wineserver -w; } >"$log" 2>&1 \
         || [ ! -f "$tmp/system.reg" ] || [ ! -d "$tmp/drive_c/windows/system32" ]; then
        echo "prefix: wineboot did not make a complete prefix; the end of its log ($log):" >&2
        tail -n 30 "$log" >&2
        rm -rf "$tmp"
        exit 1
      fi
      mv "$tmp" "$template"
    ) 8>"$template.lock" || return 1
  fi
  echo "$template"
}

# Makes the prefix DIR (which must not exist yet) as a copy of the template.
make_prefix() {  # dir
  local template tmp
  template="$(wine_template)" || return 1
  mkdir -p "$(dirname "$1")" || return 1
  tmp="$(mktemp -d "$1.tmp.XXXXXX")" || return 1
  if ! cp -a --reflink=auto "$template/." "$tmp/"; then
    echo "prefix: could not copy the template $template to $tmp" >&2
    rm -rf "$tmp"
    return 1
  fi
  if ! mv -T "$tmp" "$1" 2>/dev/null; then
    rm -rf "$tmp"
    # Another process made it in the meantime: theirs is as good.
    [ -f "$1/system.reg" ] && return 0
    echo "prefix: could not create $1" >&2
    return 1
  fi
}
