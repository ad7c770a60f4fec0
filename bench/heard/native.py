"""Native espeak-ng and flite on the same sentence, heard through the same null sink, and the
ratios to our figures. Run by bench/heard-bench with the services already started.

Alignment with the recording is the one of the Windows side: each chunk read from parec is
stamped on arrival; a sample cannot have been played later than the stamp of a chunk that ends
with or after it, less the samples that follow it; the smallest such bound is its time, at the
latest."""
import os, statistics, struct, subprocess, sys, tempfile, threading, time

runs, threshold, sentence, results_path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
RATE = 16000
WINDOW = 1.0


class Recorder:
    def __init__(self):
        self.proc = subprocess.Popen(
            ["parec", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=1", "--latency-msec=10",
             "-d", os.environ["LIRRATO_SINK"] + ".monitor"], stdout=subprocess.PIPE)
        self.data = bytearray()
        self.stamps = []  # (samples so far, arrival time)
        self.lock = threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 640)
            if not chunk:
                return
            at = time.monotonic()
            with self.lock:
                self.data += chunk
                self.stamps.append((len(self.data) // 2, at))

    def mark(self):
        with self.lock:
            return len(self.data) // 2

    def time_of(self, index, limit=30):
        """The latest time sample `index` can have been played at, from the chunks after it."""
        give_up = time.monotonic() + limit
        while time.monotonic() < give_up:
            with self.lock:
                later = [(end, at) for end, at in self.stamps if end > index]
                if later and self.stamps[-1][1] >= later[0][1] + WINDOW:
                    return min(at - (end - 1 - index) / RATE for end, at in later if at < later[0][1] + WINDOW)
            time.sleep(0.01)
        raise SystemExit("the recording stopped")

    def wait_quiet(self, seconds, limit=30):
        span = int(seconds * RATE)
        give_up = time.monotonic() + limit
        while time.monotonic() < give_up:
            with self.lock:
                n = len(self.data) // 2
                if n >= span:
                    tail = struct.unpack("<%dh" % span, bytes(self.data[2 * (n - span):2 * n]))
                    if max(abs(s) for s in tail) < threshold:
                        return True
            time.sleep(0.01)
        raise SystemExit("the sink never fell quiet")

    def first_loud(self, mark, limit=10):
        """Time of the first sample after `mark` that reaches the threshold."""
        give_up = time.monotonic() + limit
        scanned = mark
        while time.monotonic() < give_up:
            with self.lock:
                n = len(self.data) // 2
                part = struct.unpack_from("<%dh" % (n - scanned), self.data, 2 * scanned) if n > scanned else ()
            for i, s in enumerate(part):
                if abs(s) >= threshold:
                    return self.time_of(scanned + i)
            scanned += len(part)
            time.sleep(0.002)
        return None

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def wav_leading_silence(wav):
    """(sample rate, seconds of leading silence, byte offset of the first loud sample) of a WAV stream."""
    rate = struct.unpack_from("<I", wav, 24)[0]
    data = wav.find(b"data") + 8
    n = (len(wav) - data) // 2
    pcm = struct.unpack_from("<%dh" % n, wav, data)
    for i, s in enumerate(pcm):
        if abs(s) >= threshold:
            return rate, i / rate, data + 2 * i
    return rate, n / rate, len(wav)


def stdout_figures(cmd, env):
    """Process start -> first audio bytes, -> the first loud sample written; leading silence."""
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    wav, arrivals = bytearray(), []
    while True:
        chunk = p.stdout.read1(4096)
        if not chunk:
            break
        wav += chunk
        arrivals.append((len(wav), time.monotonic() - t0))
    p.wait()
    first_bytes = next(at for size, at in arrivals if size > 44)
    rate, silence, loud_at = wav_leading_silence(bytes(wav))
    written = next(at for size, at in arrivals if size > loud_at)
    return first_bytes * 1000, written * 1000, silence * 1000


def median_spread(v):
    v = sorted(v)
    q = lambda f: v[int(f * (len(v) - 1) + 0.5)]
    return "median %7.1f ms  p10..p90 %6.1f .. %6.1f  min..max %6.1f .. %6.1f  (n=%d)" % (
        q(0.5), q(0.1), q(0.9), v[0], v[-1], len(v))


# Our figures per build: "RESULT build:key value".
ours_by_build = {}
with open(results_path) as f:
    for line in f:
        parts = line.split()
        if len(parts) == 3 and parts[0] == "RESULT":
            build, _, key = parts[1].rpartition(":")
            ours_by_build.setdefault(build, {})[key] = float(parts[2])

# flite plays through ALSA: point its default device at the same PulseAudio.
alsa_home = tempfile.mkdtemp(prefix="lirrato-alsa.")
with open(os.path.join(alsa_home, ".asoundrc"), "w") as f:
    f.write("pcm.!default { type pulse }\nctl.!default { type pulse }\n")
flite_env = dict(os.environ, HOME=alsa_home)
natives = [
    ("espeak-ng", ["espeak-ng", sentence], ["espeak-ng", "--stdout", sentence], dict(os.environ)),
    ("flite (slt)", ["flite", "-voice", "slt", "-t", sentence], ["flite", "-voice", "slt", "-t", sentence, "-o", "/dev/stdout"], flite_env),
]

rec = Recorder()
heard = {}
print("Native programs, same sentence, %d runs each:" % runs)
for name, play, to_stdout, env in natives:
    times = []
    for _ in range(runs):
        rec.wait_quiet(0.4)
        mark = rec.mark()
        t0 = time.monotonic()
        p = subprocess.Popen(play, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        first = rec.first_loud(mark)
        p.wait()
        if first is None:
            print("  %-12s nothing heard (its audio output does not reach the sink)" % name)
            break
        times.append((first - t0) * 1000)
    if times:
        heard[name] = statistics.median(times)
        print("  %-12s process start -> first audible sample   %s" % (name, median_spread(times)))
    figures = [stdout_figures(to_stdout, env) for _ in range(runs)]
    print("  %-12s to stdout, not played: first audio bytes %s" % (name, median_spread([f[0] for f in figures])))
    print("  %-12s                        first loud sample written %s" % ("", median_spread([f[1] for f in figures])))
    print("  %-12s                        own leading silence %s" % ("", median_spread([f[2] for f in figures])))
rec.stop()

for build, ours in ours_by_build.items():
    print("Ratios and targets (medians), the %s build:" % build)
    targets = [("speak", "SpeakText -> first audible, device open", 45),
               ("speak_cold", "SpeakText -> first audible, device given back", 60),
               ("clipboard", "clipboard change -> first audible, device open", 80),
               ("clipboard_cold", "clipboard change -> first audible, device given back", 80),
               ("stop", "StopSpeech -> last audible", 20), ("pause", "PauseAudio -> last audible", 20)]
    for key, what, limit in targets:
        if key in ours:
            print("  %-52s %7.1f ms  target <= %d ms: %s" % (what, ours[key], limit, "met" if ours[key] <= limit else "MISSED"))
        else:
            print("  %-52s not measured" % what)
    if "clipboard" in ours and "speak" in ours:
        extra = ours["clipboard"] - ours["speak"]
        print("  %-52s %7.1f ms  target <= 10 ms: %s" % ("clipboard change beyond SpeakText, device open", extra,
                                                           "met" if extra <= 10 else "MISSED"))
    for key, what in [("million_prose", "1,000,000 chars of prose"), ("million_bare", "1,000,000 chars, no punctuation")]:
        for part, name in [("heard", "first audible"), ("return", "SpeakText returns")]:
            k = "%s_%s" % (key, part)
            if k in ours and ours.get("sentence_" + part):
                ratio = ours[k] / ours["sentence_" + part]
                print("  %-52s %7.2f x the sentence's  target <= 1.2: %s" % ("%s, %s" % (what, name), ratio,
                                                                             "met" if ratio <= 1.2 else "MISSED"))
    # A native program starts a process and opens its device each time: the fair match is our
    # figure with the device given back.
    for name, ms in heard.items():
        for key, what in [("speak", "SpeakText, device open"), ("speak_cold", "SpeakText, device given back"),
                          ("clipboard", "clipboard change, device open"),
                          ("clipboard_cold", "clipboard change, device given back")]:
            if key in ours:
                ratio = ours[key] / ms
                note = "  target <= 1.0: %s" % ("met" if ratio <= 1.0 else "MISSED") if name == "espeak-ng" and key == "speak" else ""
                print("  %s / native %s (first audible): %.2f%s" % (what, name, ratio, note))
