# Starts the services the program needs under test: a run folder with a Wine prefix of its own,
# a virtual X display, a private PulseAudio with a null sink (so Wine's waveOut has a real-time
# device whose output can be recorded) and a persistent wineserver for that prefix. Sourced,
# after env.sh; `stop_services` ends everything it started, and only that.

source "$LIRRATO_ROOT/scripts/prefix.sh"
_started_pids=()
_run_root=

# A fresh folder for this run, exported as LIRRATO_RUN_DIR (tests name their files in it; under
# Wine it is Z:\ followed by the path), and this run's own Wine prefix in it, copied from the
# template: runs at the same time never share a wineserver. A WINEPREFIX the caller set is kept.
start_prefix() {
  _run_root="$(mktemp -d "${TMPDIR:-/tmp}/lirrato-run.XXXXXX")" \
    || { echo "services: could not make a run folder in ${TMPDIR:-/tmp}" >&2; return 1; }
  export LIRRATO_RUN_DIR="$_run_root"
  if [ -z "${LIRRATO_PREFIX_GIVEN:-}" ]; then
    export WINEPREFIX="$_run_root/wineprefix"
    make_prefix "$WINEPREFIX" || { echo "services: could not make this run's Wine prefix" >&2; return 1; }
  fi
}

start_display() {
  # Xvfb picks a free display number itself and writes it to fd 3: no race with other runs
  # choosing numbers at the same time.
  local numfile pid n
  numfile="$(mktemp /tmp/lirrato-display.XXXXXX)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  pid=$!
  _started_pids+=($pid)
  for _ in $(seq 1 200); do
    n="$(tr -dc 0-9 <"$numfile")"
    if [ -n "$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
      rm -f "$numfile"
      export DISPLAY=":$n"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  echo "services: Xvfb did not come up" >&2
  return 1
}

start_audio() {
  export LIRRATO_PULSE_DIR
  LIRRATO_PULSE_DIR="$(mktemp -d /tmp/lirrato-pulse.XXXXXX)"
  mkdir -p "$LIRRATO_PULSE_DIR/home" "$LIRRATO_PULSE_DIR/run"
  export LIRRATO_SINK=lirrato_sink
  HOME="$LIRRATO_PULSE_DIR/home" XDG_RUNTIME_DIR="$LIRRATO_PULSE_DIR/run" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=$LIRRATO_SINK rate=16000" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$LIRRATO_PULSE_DIR/native" \
    >"$LIRRATO_PULSE_DIR/pulse.log" 2>&1 &
  LIRRATO_PULSE_PID=$!
  _started_pids+=($LIRRATO_PULSE_PID)
  export PULSE_SERVER="unix:$LIRRATO_PULSE_DIR/native"
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && { pactl set-default-sink "$LIRRATO_SINK" >/dev/null 2>&1 || true; return 0; }
    sleep 0.1
  done
  echo "services: PulseAudio did not come up" >&2
  cat "$LIRRATO_PULSE_DIR/pulse.log" >&2
  return 1
}

start_wineserver() {
  [ -n "$_run_root" ] || start_prefix || return 1
  # The server of a prefix (this run's own, unless the caller gave one) ends a few seconds after
  # its last program and would refuse a second one: wait for it, then start the persistent one.
  wineserver -w
  wineserver -p || { echo "services: wineserver -p failed for $WINEPREFIX" >&2; return 1; }
  # Start Wine's own services under it now, with no pipe of anyone's to inherit.
  "$LIRRATO_ROOT/scripts/wine" cmd /c exit >/dev/null 2>&1 </dev/null \
    || { echo "services: Wine could not run a command in $WINEPREFIX" >&2; return 1; }
}

# The pids of the processes named NAME (as ps shows them) that run in this run's Wine prefix:
# the program, its wineserver. Never another run's processes of the same name.
prefix_pids() {  # name
  local p
  for p in /proc/[0-9]*; do
    [ "$(cat "$p/comm" 2>/dev/null)" = "$1" ] || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "${p#/proc/}"
  done
  return 0
}

stop_services() {
  if [ -n "$_run_root" ]; then
    # This run's prefix: its server and programs only (with a caller's prefix, the server this
    # run started, as before).
    wineserver -k >/dev/null 2>&1 || true
    [ -z "${LIRRATO_PREFIX_GIVEN:-}" ] && wineserver -w >/dev/null 2>&1
  fi
  local p
  for p in "${_started_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${_started_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "${LIRRATO_PULSE_DIR:-}" ] && rm -rf "$LIRRATO_PULSE_DIR"
  [ -n "$_run_root" ] && rm -rf "$_run_root"
  return 0
}
