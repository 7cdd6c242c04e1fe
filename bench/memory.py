#!/usr/bin/env python3
"""Memory of the desktop programs over a long play: peak resident memory (VmHWM) and
VmRSS after the first 500 commands and at the end, with a verdict whether each stayed
flat (the end within 5 % of the 500-command mark).

  game: the real game on a private Xvfb display with a JACK dummy sound device, driven
        by tools/longplay/longplay.py (title screen, then a seeded random adventure with
        trips back to the title); memory sampled once a second.
  text: tindlebay-text --nosound fed a long seeded command script through a pipe;
        memory read after the 500th command was answered and after the last.

Usage: bench/memory.py [--build DIR] [--minutes M] [--commands N] [--only game|text]
The default game run is 3 minutes. The tool types like a person (10 minutes gave 242
commands on a busy 2-core machine), so a run with fewer than 500 commands compares
its end with its half-way mark instead. Exit status 1 when a program's memory did not
stay flat or a run failed.
"""

import argparse
import csv
import os
import random
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tools", "longplay"))
import longplay  # noqa: E402  (the game's vocabulary and the memory reader)

MARK = 500
FLAT = 0.05


def verdict(name, mark_commands, mark_kib, end_commands, end_kib, peak_kib):
    change = (end_kib - mark_kib) / mark_kib
    flat = abs(change) <= FLAT
    print(f"{name}: peak VmHWM {peak_kib} KiB; VmRSS {mark_kib} KiB after {mark_commands} commands, "
          f"{end_kib} KiB after {end_commands} ({change:+.1%}): "
          + ("flat (within 5 %)" if flat else "NOT flat (more than 5 % apart)"), flush=True)
    return flat


def measure_game(args):
    out = tempfile.mkdtemp(prefix="tindlebay-memory-")
    # Memory and callback timing are judged here, not by the tool: on a busy machine a
    # late callback says nothing about memory.
    run = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "longplay", "longplay.py"),
                          "--game", os.path.join(args.build, "tindlebay"), "--seconds", str(args.minutes * 60),
                          "--seed", str(args.seed), "--rss-bound", "1000000", "--overrun-share", "1", "--out", out],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    with open(os.path.join(out, "timeline.csv")) as timeline:
        rows = [{key: float(value) for key, value in row.items()} for row in csv.DictReader(timeline)]
    if run.returncode != 0 or not rows:
        print(run.stdout)
        print(f"game: the long play failed (files in {out})")
        return False
    commands = int(rows[-1]["commands"])
    # The first sample after the mark; a shorter run than that compares its halves.
    reference = min(MARK, max(1, commands // 2))
    mark = next(row for row in rows if row["commands"] >= reference)
    if reference < MARK:
        print(f"game: only {commands} commands in {args.minutes} minutes; comparing with the half-way mark")
    print(f"game: {rows[-1]['seconds']:.0f} s, {int(rows[-1]['actions'])} actions; files in {out}")
    return verdict("game", int(mark["commands"]), int(mark["rss_kib"]), commands, int(rows[-1]["rss_kib"]),
                   int(max(row["hwm_kib"] for row in rows)))


def script(count, seed):
    """count command lines in the game's vocabulary, with trips out of the adventure and back."""
    rng = random.Random(seed)
    lines = []
    while len(lines) < count:
        r = rng.random()
        if r < 0.35:
            lines.append(f"{rng.choice(longplay.MOVE_VERBS)} {rng.choice(longplay.DIRECTIONS)}")
        elif r < 0.6:
            lines.append(f"{rng.choice(longplay.TAKE_VERBS)} {rng.choice(longplay.KINDS)}")
        elif r < 0.8:
            lines.append(f"{rng.choice(longplay.DROP_VERBS)} {rng.choice(longplay.KINDS)}")
        elif r < 0.9:
            lines.append(rng.choice(longplay.WORDS))
        elif r < 0.98:
            lines.append("".join(rng.choice(longplay.TYPEABLE) for _ in range(rng.randint(1, 240))))
        else:
            lines += ["exit", ""]  # the empty line starts a new adventure
    return lines[:count]


def memory_of(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key] = value.split()
    return int(fields["VmRSS"][0]), int(fields["VmHWM"][0])


def measure_text(args):
    program = os.path.join(args.build, "tindlebay-text")
    lines = script(args.commands, args.seed)
    proc = subprocess.Popen([program, "--nosound", "--seed", str(args.seed), "--echo"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    answered = threading.Semaphore(0)

    def read_answers():
        # --echo writes each command after "> " as it is read: one mark a command.
        for line in proc.stdout:
            if line.startswith("> "):
                answered.release()

    reader = threading.Thread(target=read_answers, daemon=True)
    reader.start()
    rss_mark = peak = rss_end = 0
    mark = min(MARK, len(lines))
    for index, line in enumerate(lines, start=1):
        proc.stdin.write(line + "\n")
        if index == mark or index == len(lines):
            proc.stdin.flush()
            # Every command so far answered, so the memory is that of the program at rest.
            for _ in range(index - (mark if index == len(lines) and index != mark else 0)):
                answered.acquire()
            rss, peak = memory_of(proc.pid)
            if index == mark:
                rss_mark = rss
            if index == len(lines):
                rss_end = rss
    proc.stdin.close()
    status = proc.wait()
    reader.join()
    if status != 0:
        print(f"text: exit status {status}")
        return False
    return verdict("text", mark, rss_mark, len(lines), rss_end, peak)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--minutes", type=float, default=3.0, help="length of the game's play")
    parser.add_argument("--commands", type=int, default=50000, help="commands fed to tindlebay-text")
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("--only", choices=["game", "text"])
    args = parser.parse_args()
    flat = True
    if args.only != "game":
        flat = measure_text(args) and flat
    if args.only != "text":
        flat = measure_game(args) and flat
    return 0 if flat else 1


if __name__ == "__main__":
    sys.exit(main())
