# Starts the services the program needs under test: a virtual X display, a private PulseAudio
# with a null sink (so Wine's waveOut has a real-time device whose output can be recorded)
# and a persistent wineserver. Sourced; `stop_services` ends everything it started.

_started_pids=()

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
  _started_pids+=($!)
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
  "$LIRRATO_ROOT/scripts/wine" cmd /c exit >/dev/null 2>&1 || true  # creates the prefix once
  # The server that ran that command lingers a few seconds and would refuse a second one:
  # wait for it to end, then start the persistent one.
  wineserver -w
  wineserver -p
  # Start Wine's own services under it now, with no pipe of anyone's to inherit.
  "$LIRRATO_ROOT/scripts/wine" cmd /c exit >/dev/null 2>&1 </dev/null || true
}

stop_services() {
  wineserver -k >/dev/null 2>&1 || true
  local p
  for p in "${_started_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${_started_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "${LIRRATO_PULSE_DIR:-}" ] && rm -rf "$LIRRATO_PULSE_DIR"
  return 0
}
