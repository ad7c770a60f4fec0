# Wine prefixes: one prepared template per Wine version, shared by all runs on the machine and
# made once, and cheap copies of it, one per run. Sourced, after env.sh.
#
# Both are made in a temporary folder and renamed when complete, so a half-made prefix is never
# taken for a finished one; a run that died half-way leaves only a temporary folder behind,
# which the next creation removes.

# Whether Wine's 32-bit half is installed: then 64-bit prefixes get syswow64 (32-bit programs
# run in them as under WoW64) and 32-bit prefixes can be made.
wine32_installed() { [ -x /usr/lib/wine/wine ] && [ -d /usr/lib/i386-linux-gnu/wine ]; }

# Prints the template's path for WINEARCH (win64 or win32), preparing it first if needed
# (about 25 s; Wine's output goes to a log beside it, shown when the preparation fails).
wine_template() {
  local version template log loader="$WINELOADER" arch="${WINEARCH:-win64}" suffix complete
  version="$("$loader" --version 2>/dev/null)" \
    || { echo "prefix: $loader does not run (is Wine installed? scripts/setup installs it)" >&2; return 1; }
  # One per Wine version: a prefix made by another version would be updated at every start.
  version="$(printf '%s' "$version" | tr -cs 'A-Za-z0-9.' '-')"
  # Each kind under a name of its own, so a template made before the 32-bit half was installed
  # (no syswow64) is never taken for one made with it.
  case "$arch" in
    win32) suffix=win32-template complete=drive_c/windows/system32 ;;
    *) if wine32_installed; then suffix=wow64-template complete=drive_c/windows/syswow64
       else suffix=template complete=drive_c/windows/system32; fi ;;
  esac
  template="$LIRRATO_CACHE/${version%-}-$suffix"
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
      if ! { WINEPREFIX="$tmp" "$loader" wineboot -i && WINEPREFIX="$tmp" wineserver -w; } >"$log" 2>&1 \
         || [ ! -f "$tmp/system.reg" ] || [ ! -d "$tmp/$complete" ]; then
        echo "prefix: wineboot did not make a complete $arch prefix (no $complete?); the end of its log ($log):" >&2
        tail -n 30 "$log" >&2
        rm -rf "$tmp"
        exit 1
      fi
      mv "$tmp" "$template"
    ) 8>"$template.lock" || return 1
  fi
  echo "$template"
}

# Makes the prefix DIR (which must not exist yet) as a copy of the template. Wine's own
# binaries (system32, syswow64, winsxs: 1.2 of a 64-bit prefix's 1.3 GB) are hard links to the
# template's, which nothing run in a prefix writes to; everything else (registry, user folders,
# win.ini, which Wine rewrites in place) is copied. Tests run side by side, each in a prefix
# of its own, so a full copy each would write gigabytes per run.
linked_dirs=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
copy_template() {  # template dir
  local d excludes=()
  for d in "${linked_dirs[@]}"; do excludes+=(--exclude="./$d"); done
  tar -C "$1" "${excludes[@]}" -cf - . | tar -C "$2" -xf - || return 1
  for d in "${linked_dirs[@]}"; do
    [ -d "$1/$d" ] || continue
    # Another file system than the cache's: a real copy.
    cp -al "$1/$d" "$2/$d" 2>/dev/null || { rm -rf "${2:?}/$d"; cp -a "$1/$d" "$2/$d"; } || return 1
  done
}
make_prefix() {  # dir
  local template tmp
  template="$(wine_template)" || return 1
  mkdir -p "$(dirname "$1")" || return 1
  tmp="$(mktemp -d "$1.tmp.XXXXXX")" || return 1
  if ! copy_template "$template" "$tmp"; then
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
