#!/usr/bin/env python3
"""Measures the music the way a player hears it: many random layouts placed like a
new adventure (8 bass, 1 pad, 8 hi, 2 duck; one item per column per kind, random
rows), rendered offline with every shipped pitch file, each one measured for its
sample peak and its integrated loudness (EBU R128, ffmpeg's ebur128 filter).
Then the crowded tables a player can build by carrying items around (every item
of a kind in neighbouring columns on one row), for the worst peak, and each
instrument alone, to show that all four can be heard.

usage: scripts/measure-mix.py [--render PATH] [--data DIR] [--layouts N] [--seed N]
                              [--seconds S] [--jobs N]
Needs ffmpeg. Prints one line per pitch file, one per instrument and a verdict; the
exit status is 1 when a peak reaches -1 dBFS.
"""
import argparse
import array
import concurrent.futures
import math
import os
import random
import re
import subprocess
import sys
import tempfile

KINDS = [("bass", 8), ("pad", 1), ("hi", 8), ("duck", 2)]
PEAK_LIMIT_DB = -1.0
TARGET_LUFS = -18.0


def place_items(rng, kinds):
    """Step table text: tracks 0-3 as a new adventure places them, drums empty."""
    table = [[-1] * 16 for _ in range(8)]
    for track, (_, count) in enumerate(KINDS):
        if track not in kinds:
            continue
        for column in rng.sample(range(16), count):
            table[track][column] = rng.randrange(8)
    return "".join(" ".join(str(v) for v in row) + "\n" for row in table)


def crowded_layout(row, offset):
    """The loudest table a player can build: every item of a kind in neighbouring
    columns (one per column is all the game allows), all on one row."""
    table = [[-1] * 16 for _ in range(8)]
    for track, (_, count) in enumerate(KINDS):
        for i in range(count):
            table[track][(offset + i) % 16] = row
    return "".join(" ".join(str(v) for v in row_) + "\n" for row_ in table)


def sample_peak_db(wav_path):
    with open(wav_path, "rb") as f:
        data = f.read()[58:]
    samples = array.array("f")
    samples.frombytes(data)
    peak = max((abs(s) for s in samples), default=0.0)
    return 20 * math.log10(peak) if peak > 0 else -math.inf


def integrated_lufs(wav_path):
    result = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-i", wav_path, "-af", "ebur128=framelog=verbose",
                             "-f", "null", "-"], capture_output=True, text=True)
    found = re.findall(r"I:\s+(-?[\d.]+|-inf) LUFS", result.stderr)
    if not found:
        sys.exit("ffmpeg gave no loudness for " + wav_path + ":\n" + result.stderr[-500:])
    return float(found[-1])


def measure(render, data_dir, steps_text, frames, work):
    fd, steps = tempfile.mkstemp(suffix=".txt", dir=work)
    with os.fdopen(fd, "w") as f:
        f.write(steps_text)
    out = steps[:-4] + ".wav"
    result = subprocess.run([render, "--data", data_dir, "--seed", "1", "--steps", steps,
                             "--frames", str(frames), "--out", out], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("render failed: " + result.stdout.strip())
    peak, loudness = sample_peak_db(out), integrated_lufs(out)
    os.remove(steps)
    os.remove(out)
    return peak, loudness


def data_with_one_pitch_file(data, pitch_file, work):
    """A data folder whose pitches/ holds only pitch_file, so the engine must pick it."""
    folder = tempfile.mkdtemp(dir=work)
    os.symlink(os.path.abspath(os.path.join(data, "synthPatches")), os.path.join(folder, "synthPatches"))
    os.mkdir(os.path.join(folder, "pitches"))
    os.symlink(os.path.abspath(os.path.join(data, "pitches", pitch_file)),
               os.path.join(folder, "pitches", pitch_file))
    return folder


def summary(values):
    finite = [v for v in values if math.isfinite(v)]
    if not finite:
        return "-inf", "-inf", "-inf"
    return (f"{min(finite):6.1f}", f"{sum(finite) / len(finite):6.1f}", f"{max(finite):6.1f}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--render", default=os.path.join(here, "..", "build", "tindlebay-render"))
    parser.add_argument("--data", help="folder with synthPatches/ and pitches/ (default: beside --render)")
    parser.add_argument("--layouts", type=int, default=20, help="random layouts per pitch file")
    parser.add_argument("--seed", type=int, default=1, help="seed of the layouts")
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each render")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    data = args.data or os.path.dirname(os.path.abspath(args.render))
    frames = int(args.seconds * 44100)
    pitch_files = sorted(p for p in os.listdir(os.path.join(data, "pitches")) if p.endswith(".txt"))
    if not pitch_files:
        sys.exit("no pitch files in " + os.path.join(data, "pitches"))

    rng = random.Random(args.seed)
    worst_peak = -math.inf
    all_loudness = []
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        folders = {p: data_with_one_pitch_file(data, p, work) for p in pitch_files}
        print(f"{args.layouts} layouts x {len(pitch_files)} pitch files, {args.seconds:g} s each "
              f"(peak dBFS and integrated LUFS as min / mean / max)")
        for pitch_file in pitch_files:
            layouts = [place_items(rng, {0, 1, 2, 3}) for _ in range(args.layouts)]
            results = list(pool.map(lambda s: measure(args.render, folders[pitch_file], s, frames, work), layouts))
            peaks = [r[0] for r in results]
            loudness = [r[1] for r in results]
            worst_peak = max(worst_peak, max(peaks))
            all_loudness += loudness
            print("mix  %-28s peak %s / %s / %s   loudness %s / %s / %s" %
                  ((pitch_file,) + summary(peaks) + summary(loudness)))
        crowded = [(folders[p], crowded_layout(row, 0)) for p in pitch_files for row in range(8)]
        results = list(pool.map(lambda j: measure(args.render, j[0], j[1], frames, work), crowded))
        crowded_peak = max(r[0] for r in results)
        worst_peak = max(worst_peak, crowded_peak)
        print("crowded tables (all rows, all pitch files)  peak %s / %s / %s   loudness %s / %s / %s" %
              (summary([r[0] for r in results]) + summary([r[1] for r in results])))
        for track, (name, _) in enumerate(KINDS):
            jobs = []
            for pitch_file in pitch_files:
                for _ in range(max(1, args.layouts // 4)):
                    jobs.append((folders[pitch_file], place_items(rng, {track})))
            results = list(pool.map(lambda j: measure(args.render, j[0], j[1], frames, work), jobs))
            print("solo %-28s peak %s / %s / %s   loudness %s / %s / %s" %
                  ((name,) + summary([r[0] for r in results]) + summary([r[1] for r in results])))
    mean = sum(all_loudness) / len(all_loudness)
    ok = worst_peak < PEAK_LIMIT_DB
    print(f"highest peak {worst_peak:.2f} dBFS (limit {PEAK_LIMIT_DB:g}), mean loudness {mean:.1f} LUFS "
          f"(aim {TARGET_LUFS:g}): {'OK' if ok else 'PEAK TOO HIGH'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
