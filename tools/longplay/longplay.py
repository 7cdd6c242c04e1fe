#!/usr/bin/env python3
"""Long headless play of the real game.

Starts a private Xvfb display and a sound device without hardware (a JACK server
with its dummy driver, paced like a sound card; or ALSA's null device, unpaced),
runs the game with TINDLEBAY_STATS, and types a long random stream at it through
xdotool: commands, junk, Backspace, keys that type nothing, and many trips out of
the adventure (Escape, "exit", "quit", "goodbye", "go home") and back in (any key
or a click on the title screen). Meanwhile it samples the game's memory from
/proc/<pid>/status once a second. At the end it presses Escape until the game
quits, then reports memory over time, frames drawn and the audio callback timing,
and checks them against the pass criteria (exit status 1 on any failure).

Which screen is showing is checked now and then with a screenshot: the title
screen is perfectly still, so it must match the one taken at start-up pixel for
pixel, and the adventure must not. A mismatch means a key was lost on the way
(or the game went wrong); the tool counts it and carries on from what it saw.
"""

import argparse
import hashlib
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

XVFB_SCREEN = ["-screen", "0", "1920x1080x24", "+extension", "GLX", "+extension", "RANDR",
               "-nolisten", "tcp", "-noreset"]

MOVE_VERBS = ["go", "walk", "move", "run", "saunter", "jump"]
TAKE_VERBS = ["pick up", "take", "loot", "steal", "grab", "pluck"]
DROP_VERBS = ["drop", "place", "put down", "erect", "play", "throw"]
DIRECTIONS = ["north", "south", "west", "east"]
KINDS = ["bass", "pad", "hi", "duck"]
WORDS = ["hello", "time", "help", "?", ""]
LEAVING_WORDS = ["exit", "quit", "goodbye"]
TYPEABLE = "abcdefghijklmnopqrstuvwxyz0123456789 ().-"
UNTYPEABLE = "ABCXYZ!@#,;:'/?*+=_"
# The game reads the unshifted key: these enter a character too (A as a, ! as 1, _ as -).
ENTERING = set(TYPEABLE) | set("ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#*_")


def entered(text):
    """How many characters typing text puts into the adventure's line."""
    return sum(1 for c in text if c in ENTERING)
# Keys that type nothing in the adventure; on the title screen any of them starts one.
SILENT_KEYS = ["Up", "Down", "Left", "Right", "F1", "F5", "Tab", "Home", "End", "Prior", "Next",
               "Insert", "Delete", "Shift_L", "Control_L", "Alt_L", "KP_5", "bracketleft"]
TITLE_KEYS = SILENT_KEYS + ["Return", "space", "a", "q", "7", "BackSpace", "minus"]


def log(text):
    print(text, flush=True)


def split_at_repeats(sequence):
    """Cuts a sequence before each element that repeats the one before it."""
    parts = []
    start = 0
    for i in range(1, len(sequence) + 1):
        if i == len(sequence) or sequence[i] == sequence[i - 1]:
            parts.append(sequence[start:i])
            start = i
    return parts


class Failure(Exception):
    pass


class RssSampler(threading.Thread):
    """Reads VmRSS (and friends) of one process once a second until it ends."""

    def __init__(self, pid, start, counts=None):
        super().__init__(daemon=True)
        self.pid = pid
        self.start_time = start
        self.samples = []  # (seconds, rss KiB, hwm KiB, threads)
        # Beside each sample: (actions, commands) sent so far, where the memory was read.
        self.counts = counts if counts is not None else {}
        self.progress = []
        self.stopping = threading.Event()

    def read(self):
        fields = {}
        try:
            with open(f"/proc/{self.pid}/status") as status:
                for line in status:
                    key, _, value = line.partition(":")
                    fields[key] = value.split()
        except OSError:
            return None
        if "VmRSS" not in fields:  # a zombie has no memory lines
            return None
        return (int(fields["VmRSS"][0]), int(fields["VmHWM"][0]), int(fields["Threads"][0]))

    def run(self):
        while not self.stopping.is_set():
            values = self.read()
            if values is None:
                return
            self.samples.append((time.monotonic() - self.start_time,) + values)
            self.progress.append((self.counts.get("actions", 0), self.counts.get("commands", 0)))
            self.stopping.wait(1.0)


class Session:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.rng = random.Random(args.seed)
        self.procs = []  # helpers we started, stopped in reverse order
        self.env = dict(os.environ)
        self.game = None
        self.window = None
        self.on_title = True
        self.title_hash = None
        self.counts = {"actions": 0, "commands": 0, "entries": 0, "exits": 0, "checks": 0,
                       "mismatches": 0, "verified entries": 0}
        self.last_check_entries = -1
        self.first_adventure_seen = None  # seconds after the start
        self.last_switch = ""
        self.pending = 0  # characters left in the adventure's typed line

    # ---- helpers we start and stop ourselves ----
    def spawn(self, command, log_name, **kwargs):
        out = open(os.path.join(self.work, log_name), "w")
        proc = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=self.env, **kwargs)
        self.procs.append(proc)
        return proc

    def stop_helpers(self):
        for proc in reversed(self.procs):
            if proc is self.game or proc.poll() is not None:
                continue
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()

    def start_display(self):
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end)] + XVFB_SCREEN,
                                pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(self.work, "xvfb.log"), "w"))
        self.procs.append(proc)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise Failure("Xvfb did not start (see xvfb.log)")
        self.env["DISPLAY"] = ":" + number

    def start_audio(self):
        home = os.path.join(self.work, "home")
        os.makedirs(home, exist_ok=True)
        # A private home: the null ALSA device below, and nothing of the user's own set-up.
        self.env["HOME"] = home
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.work, "config")
        if self.args.audio == "none":
            return ["-ns"]
        if self.args.audio == "null":
            with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
                asoundrc.write("pcm.!default { type null }\n")
            return ["-aa", "ALSA"]
        name = f"longplay{os.getpid()}"
        self.env["JACK_DEFAULT_SERVER"] = name
        self.env["JACK_NO_START_SERVER"] = "1"
        self.env["JACK_NO_AUDIO_RESERVATION"] = "1"
        server = self.spawn(["jackd", "--no-realtime", "--name", name, "-d", "dummy", "-r", "44100",
                             "-p", str(self.args.period)], "jackd.log")
        for _ in range(100):
            if server.poll() is not None:
                raise Failure("jackd ended at start (see jackd.log)")
            if subprocess.run(["jack_lsp"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return ["-aa", "JACK"]
            time.sleep(0.1)
        raise Failure("jackd did not accept clients (see jackd.log)")

    # ---- the game ----
    def start_game(self, audio_flags):
        self.stats_path = os.path.join(self.work, "stats.txt")
        # The game appends; a folder used before must not mix two runs.
        if os.path.exists(self.stats_path):
            os.remove(self.stats_path)
        self.env["TINDLEBAY_STATS"] = self.stats_path
        self.env.pop("TINDLEBAY_QUIT_AFTER_FRAMES", None)
        self.start_time = time.monotonic()
        self.game = self.spawn([self.args.game, "-win", "-w", "1280", "-h", "720"] + audio_flags, "game.log")
        self.sampler = RssSampler(self.game.pid, self.start_time, self.counts)
        self.sampler.start()
        # No window manager here: keys reach only the focused window, which can be
        # focused only once it is mapped.
        for _ in range(300):
            self.ensure_running()
            found = self.xdotool(["search", "--onlyvisible", "--name", "^Tindlebay$"], check=False)
            if found:
                self.window = found.split()[0]
                if self.xdotool(["windowfocus", "--sync", self.window], check=False) is not None:
                    return
            time.sleep(0.1)
        raise Failure("no visible window titled Tindlebay")

    def ensure_running(self):
        if self.game.poll() is not None:
            raise Failure(f"the game ended on its own with status {self.game.returncode} "
                          f"after {self.counts['actions']} actions")

    def xdotool(self, arguments, check=True):
        result = subprocess.run(["xdotool"] + arguments, env=self.env, capture_output=True, text=True)
        if result.returncode != 0:
            if check:
                self.ensure_running()
                raise Failure(f"xdotool {' '.join(arguments)}: {result.stderr.strip()}")
            return None
        return result.stdout

    def type_text(self, text):
        # SDL 1.2 takes a key that is released and pressed again within 2 ms of X server
        # time for key repeat and drops it. On a busy machine Xvfb may handle both
        # events of a doubled letter in one go however long xdotool waits between
        # them, so doubled letters go in separate calls with a pause between.
        for index, part in enumerate(split_at_repeats(text)):
            if index:
                time.sleep(0.15)
            self.xdotool(["type", "--delay", "40", "--", part])

    def keys(self, *names):
        # The same goes for a key pressed again, such as a run of BackSpace.
        for index, part in enumerate(split_at_repeats(names)):
            if index:
                time.sleep(0.15)
            self.xdotool(["key", "--delay", "40"] + list(part))

    def screen_hash(self):
        shot = subprocess.run(["import", "-silent", "-window", "root", "rgb:-"], env=self.env,
                              capture_output=True)
        if shot.returncode != 0:
            raise Failure("screenshot failed: " + shot.stderr.decode(errors="replace").strip())
        return hashlib.sha1(shot.stdout).hexdigest()

    def check_screen(self):
        """Compares the screen with the title's; trusts the screen over the model."""
        self.counts["checks"] += 1
        for attempt in range(3):
            time.sleep(0.6 + attempt)  # let a few frames land, longer when the box is busy
            seen_title = self.screen_hash() == self.title_hash
            if seen_title == self.on_title:
                if not seen_title and self.counts["entries"] != self.last_check_entries:
                    self.counts["verified entries"] += 1
                    self.last_check_entries = self.counts["entries"]
                    if self.first_adventure_seen is None:
                        self.first_adventure_seen = time.monotonic() - self.start_time
                return
        self.counts["mismatches"] += 1
        log(f"note: after action {self.counts['actions']} ({self.last_switch}) the screen shows the "
            f"{'title' if seen_title else 'adventure'}, expected the {'title' if self.on_title else 'adventure'}")
        self.on_title = seen_title

    # ---- the random stream ----
    def command(self):
        r = self.rng.random()
        if r < 0.30:
            return f"{self.rng.choice(MOVE_VERBS)} {self.rng.choice(DIRECTIONS)}"
        if r < 0.50:
            return f"{self.rng.choice(TAKE_VERBS)} {self.rng.choice(KINDS)}"
        if r < 0.68:
            return f"{self.rng.choice(DROP_VERBS)} {self.rng.choice(KINDS)}"
        if r < 0.78:
            return self.rng.choice(WORDS)
        if r < 0.85:  # near misses: refusals and odd objects
            return self.rng.choice(["take the bass", "grab that duck", "go  north", "go north ", "take ",
                                    "go to north", "drop banana", "pick up", "hello ", "walk"])
        if r < 0.97:
            length = self.rng.randint(1, 24)
            return "".join(self.rng.choice(TYPEABLE + UNTYPEABLE) for _ in range(length))
        # Far longer than a screen line: it wraps.
        return "".join(self.rng.choice(TYPEABLE) for _ in range(self.rng.randint(80, 240)))

    def adventure_action(self):
        r = self.rng.random()
        if r < 0.07:
            self.keys("Escape")
            self.last_switch = "Escape"
            self.pending = 0
            return True
        if r < 0.13:
            word = self.rng.choice(LEAVING_WORDS + ["go home", "walk home", "saunter home"])
            self.type_text(word)
            self.keys("Return")
            # After a half-deleted line the word is no longer the whole line.
            leaves = self.pending == 0
            self.pending = 0
            if leaves:
                self.last_switch = word
            return leaves
        if r < 0.78:
            self.type_text(self.command())
            self.keys("Return")
            self.pending = 0
            self.counts["commands"] += 1
        elif r < 0.88:
            text = self.command()
            self.type_text(text)
            backspaces = self.rng.randint(1, len(text) + 2)
            self.keys(*["BackSpace"] * backspaces)
            self.pending = max(0, self.pending + entered(text) - backspaces)
        elif r < 0.95:
            self.keys(*self.rng.sample(SILENT_KEYS, self.rng.randint(1, 3)))
        else:
            self.keys("Return")
            self.pending = 0
        return False

    def title_action(self):
        r = self.rng.random()
        if r < 0.1:
            button = self.rng.choice([1, 2, 3])
            self.xdotool(["mousemove", "--window", self.window, str(self.rng.randint(0, 1279)),
                          str(self.rng.randint(0, 719)), "click", str(button)])
            self.last_switch = f"click {button}"
        elif r < 0.15:
            # The wheel does not start the adventure.
            self.xdotool(["mousemove", "--window", self.window, "640", "360", "click", str(self.rng.choice([4, 5]))])
            return False
        else:
            self.last_switch = self.rng.choice(TITLE_KEYS)
            self.keys(self.last_switch)
        return True

    def play(self, seconds):
        self.title_hash = self.screen_hash_settled()
        deadline = time.monotonic() + seconds
        last_focus = time.monotonic()
        while time.monotonic() < deadline:
            self.ensure_running()
            if time.monotonic() - last_focus > 30:
                self.xdotool(["windowfocus", "--sync", self.window], check=False)
                last_focus = time.monotonic()
            self.counts["actions"] += 1
            if self.on_title:
                switched = self.title_action()
                if switched:
                    self.counts["entries"] += 1
            else:
                switched = self.adventure_action()
                if switched:
                    self.counts["exits"] += 1
            if switched:
                self.on_title = not self.on_title
                self.pending = 0
                # Every early switch is checked, later ones now and then.
                if self.counts["checks"] < 6 or self.rng.random() < self.args.check_rate:
                    self.check_screen()
            time.sleep(self.rng.uniform(0.0, 0.25))

    def screen_hash_settled(self):
        """The title's picture, once two screenshots a while apart agree."""
        previous = None
        for _ in range(30):
            time.sleep(0.5)
            self.ensure_running()
            current = self.screen_hash()
            if current == previous:
                return current
            previous = current
        raise Failure("the title screen never settled into a still picture")

    def quit_with_escape(self):
        """Escape leaves the adventure, and on the title screen ends the game."""
        expected = 1 if self.on_title else 2
        # Memory while playing only: tearing down frees it again.
        self.sampler.stopping.set()
        self.sampler.join()
        for pressed in range(1, 5):
            self.keys("Escape")
            try:
                # Escape in the adventure only goes back to the title.
                status = self.game.wait(2 if pressed < expected else 10)
            except subprocess.TimeoutExpired:
                continue
            if pressed != expected:
                log(f"note: the game quit after {pressed} Escape presses, expected {expected}")
            return status
        raise Failure("the game did not quit after four Escape presses")


def read_stats(path):
    rows = []
    try:
        with open(path) as stats:
            for line in stats:
                if line.startswith("#") or not line.strip():
                    continue
                fields = line.split()
                rows.append({"seconds": float(fields[0]), "frames": int(fields[1]),
                             "callbacks": int(fields[2]), "audioFrames": int(fields[3]),
                             "maxEngineUs": float(fields[4]), "maxLoad": float(fields[5]),
                             "overruns": int(fields[6]), "maxCpuLoad": float(fields[7]),
                             "cpuOverruns": int(fields[8])})
    except (OSError, ValueError, IndexError) as error:
        raise Failure(f"unreadable statistics file {path}: {error}")
    return rows


def slope_per_minute(points):
    """Least-squares slope of (seconds, value) points, per minute."""
    if len(points) < 2:
        return 0.0
    mean_t = statistics.fmean(t for t, _ in points)
    mean_v = statistics.fmean(v for _, v in points)
    spread = sum((t - mean_t) ** 2 for t, _ in points)
    if spread == 0:
        return 0.0
    return 60.0 * sum((t - mean_t) * (v - mean_v) for t, v in points) / spread


def analyse(args, session, status, work):
    stats = read_stats(session.stats_path)
    samples = session.sampler.samples
    failures = []
    lines = []

    def add(text):
        lines.append(text)

    played = samples[-1][0] if samples else 0.0
    add(f"longplay: seed {args.seed}, audio {args.audio}"
        + (f" (JACK dummy, {args.period} frames at 44100 Hz)" if args.audio == "jack" else "")
        + f", {played:.0f} s of play")
    c = session.counts
    add(f"input: {c['actions']} actions, {c['commands']} commands, {c['entries']} entries into the adventure, "
        f"{c['exits']} exits; {c['checks']} screen checks, {c['verified entries']} entries seen on screen, "
        f"{c['mismatches']} mismatches")

    # Memory: the warm-up covers the first adventure's textures, font and allocator growth.
    # It lasts at least until the first adventure was seen on screen: on a busy machine
    # that comes later than usual.
    warmup = max(args.warmup, session.first_adventure_seen or 0.0)
    after = [(t, rss) for t, rss, _, _ in samples if t >= warmup]
    if session.first_adventure_seen is None:
        failures.append("no adventure seen on screen, so no warm-up to measure memory after")
    elif not after:
        failures.append(f"no memory samples after the {warmup:.0f} s warm-up")
    else:
        base = after[0][1]
        top = max(rss for _, rss in after)
        final = after[-1][1]
        growth = top - base
        add(f"memory (VmRSS): {samples[0][1]} KiB at start, {base} KiB after warm-up ({warmup:.0f} s), "
            f"max {top} KiB, final {final} KiB; growth after warm-up {growth} KiB "
            f"(bound {args.rss_bound} KiB); slope {slope_per_minute(after):+.1f} KiB/min; "
            f"peak VmHWM {max(s[2] for s in samples)} KiB; threads {samples[-1][3]}")
        late = after[len(after) // 2:]
        add(f"memory in the second half after warm-up: {late[-1][1] - late[0][1]:+d} KiB from {late[0][0]:.0f} s, "
            f"slope {slope_per_minute(late):+.1f} KiB/min")
        step = max(1, len(samples) // 10)
        add("memory over time (s: KiB): " + ", ".join(f"{t:.0f}: {rss}" for t, rss, _, _ in samples[::step]))
        if growth > args.rss_bound:
            failures.append(f"memory grew {growth} KiB after warm-up, bound {args.rss_bound} KiB")

    if not stats:
        failures.append("no statistics lines")
    else:
        last = stats[-1]
        seconds = max(last["seconds"] - stats[0]["seconds"], 1e-9)
        add(f"frames: {last['frames']} presented in {last['seconds']:.1f} s "
            f"({last['frames'] / last['seconds']:.1f} per second overall)")
        if last["frames"] <= 0:
            failures.append("no frames drawn")
        if args.audio != "none":
            callbacks = last["callbacks"]
            if callbacks <= 0:
                failures.append("no audio callbacks (is the device open? see game.log)")
            else:
                playing = [row for row in stats if row["callbacks"] > 0]
                per_second = [row["maxEngineUs"] for row in playing]
                loads = [row["maxLoad"] for row in playing]
                cpu_loads = [row["maxCpuLoad"] for row in playing]
                add(f"audio: {callbacks} callbacks, {last['audioFrames']} frames "
                    f"({last['audioFrames'] / callbacks:.1f} per callback, "
                    f"{(last['audioFrames'] - stats[0]['audioFrames']) / seconds:.0f} per second)")
                add(f"engine time per callback (wall clock): longest {max(per_second):.1f} us, "
                    f"median of the per-second longest {statistics.median(per_second):.1f} us; "
                    f"engine time / buffer duration: max {max(loads):.4f}, "
                    f"median of the per-second max {statistics.median(loads):.4f}")
                add(f"engine CPU time / buffer duration: max {max(cpu_loads):.4f}, "
                    f"median of the per-second max {statistics.median(cpu_loads):.4f}")
                add(f"dropouts caused by the engine (engine CPU time > buffer duration): {last['cpuOverruns']}; "
                    f"callbacks whose wall-clock engine time outlasted the buffer, preemption included: "
                    f"{last['overruns']}")
                allowed = int(callbacks * args.overrun_share)
                if last["cpuOverruns"] > allowed:
                    failures.append(f"{last['cpuOverruns']} callbacks needed more engine time than their buffer lasts"
                                    + (f" (allowed: {allowed})" if allowed else ""))

    if status != 0:
        failures.append(f"exit status {status}")
    add(f"exit status {status} after Escape on the title screen")

    with open(os.path.join(work, "timeline.csv"), "w") as timeline:
        timeline.write("seconds,rss_kib,hwm_kib,threads,actions,commands\n")
        for sample, progress in zip(samples, session.sampler.progress):
            timeline.write("%.1f,%d,%d,%d,%d,%d\n" % (sample + progress))
    for line in lines:
        log(line)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the tindlebay executable")
    length = parser.add_mutually_exclusive_group()
    length.add_argument("--seconds", type=float)
    length.add_argument("--minutes", type=float)
    parser.add_argument("--seed", type=int, default=None, help="seed of the random stream (default: the clock)")
    parser.add_argument("--audio", choices=["jack", "null", "none"], default="jack")
    parser.add_argument("--period", type=int, default=256, help="JACK frames per buffer")
    parser.add_argument("--warmup", type=float, default=None, help="seconds before memory must stay flat")
    parser.add_argument("--rss-bound", type=int, default=4096, help="allowed VmRSS growth after warm-up, KiB")
    # On a busy virtual machine a thread's CPU clock also counts time the thread did not
    # compute (the host stopping the CPU unreported, interrupts): a callback of 0.1 ms
    # once read as 19 ms. An engine that is too slow overruns again and again.
    parser.add_argument("--overrun-share", type=float, default=0.0,
                        help="share of callbacks allowed more engine CPU time than their buffer lasts")
    parser.add_argument("--check-rate", type=float, default=0.3, help="share of later screen switches checked")
    parser.add_argument("--out", help="folder for logs, statistics and the memory timeline (kept)")
    args = parser.parse_args()
    seconds = args.seconds if args.seconds is not None else 60.0 * (args.minutes or 1.0)
    if args.seed is None:
        args.seed = int(time.time())
    if args.warmup is None:
        args.warmup = min(30.0, seconds / 3)
    for tool in ["Xvfb", "xdotool", "import"] + (["jackd", "jack_lsp"] if args.audio == "jack" else []):
        if not shutil.which(tool):
            log(f"longplay: {tool} is missing (scripts/deps.sh test installs it)")
            return 1

    work = args.out or tempfile.mkdtemp(prefix="longplay-")
    os.makedirs(work, exist_ok=True)
    session = Session(args, work)
    # A terminating harness still tears down the helpers.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    failures = []
    try:
        session.start_display()
        flags = session.start_audio()
        session.start_game(flags)
        session.play(seconds)
        status = session.quit_with_escape()
        failures = analyse(args, session, status, work)
        if args.audio == "jack":
            with open(os.path.join(work, "game.log")) as output:
                if any("not available" in line for line in output):
                    failures.append("the game did not get the JACK host API (see game.log)")
    except Failure as failure:
        failures.append(str(failure))
    finally:
        if session.game and session.game.poll() is None:
            session.game.kill()
            session.game.wait()
        session.stop_helpers()
    log(f"files: {work}")
    for failure in failures:
        log("FAIL: " + failure)
    if failures:
        try:
            with open(os.path.join(work, "game.log"), errors="replace") as output:
                log("--- game output (without ALSA's noise) ---")
                for line in output:
                    if not line.startswith("ALSA lib"):
                        log(line.rstrip())
        except OSError:
            pass
        return 1
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
