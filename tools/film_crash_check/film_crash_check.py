#!/usr/bin/env python3
"""Kills makefilm at random moments of writing a film and checks that the
film on disk is then the older one or the new one, whole, never a mix.

For each kind (a multi-part AVI, a picture series, an SWF with its page) it
writes a reference film once, then repeatedly puts an older film of other
files in a folder (more parts or pictures than the new one, so surplus files
must go), starts makefilm on it, kills it with SIGKILL at a random moment
after its run record appears, lets `makefilm --settle` finish or undo what the
killed run left, and compares every file of the folder (hidden ones too) with
the older and the new film. It also runs two makefilm processes at once on one
target with different part sizes: both must succeed and the film must be one of
theirs, whole.

  python3 tools/film_crash_check/film_crash_check.py --build build --runs 100

Exit status 0 when no run left a mixed film or a stray file.
"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOCUMENT = os.path.join(REPO, "tests", "fuzz", "corpus", "fuzz_animation_document", "map-video.OLA")
FRAME_BYTES = 8 * 6 * 3  # the document's film is 8 x 6


def program_folder(build, into):
    """A program folder with makefilm and a Data folder of the fixture world."""
    os.makedirs(os.path.join(into, "Data"), exist_ok=True)
    shutil.copy2(os.path.join(build, "bin", "makefilm"), into)
    for sub in ("Math", "Topo", "Vec", "Veg"):
        os.symlink(os.path.join(build, "fixture", "Data", sub), os.path.join(into, "Data", sub))
    os.symlink(os.path.join(build, "bin", "Data", "Locale"), os.path.join(into, "Data", "Locale"))
    shutil.copy2(DOCUMENT, os.path.join(into, "film.OLA"))
    return os.path.join(into, "makefilm")


def kinds():
    # name, makefilm arguments, the older film's files
    avi_old = {"film.AVI": b"older part 1"}
    avi_old.update({"film-%d.AVI" % n: b"older part %d" % n for n in range(2, 8)})
    series_old = None  # 30 pictures of the new series' type, made once its type is known
    swf_old = {"film.SWF": b"older movie", "film.HTML": b"older page"}
    return [
        ("multi-part AVI", ["--format", "avi", "--codec", "uncompressed", "--part-bytes", str(FRAME_BYTES * 5)], avi_old),
        ("picture series", ["--format", "pictures"], series_old),
        ("SWF and page", ["--format", "swf"], swf_old),
    ]


def folder_state(folder):
    state = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            state[name] = hashlib.sha1(f.read()).hexdigest()
    return state


def which(state, films, otherwise):
    """The name of the film the folder state is, else `otherwise`."""
    for name, film in films.items():
        if state == film:
            return name
    return otherwise


def put(folder, files):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def makefilm_args(makefilm, program, folder, extra):
    return [makefilm, os.path.join(program, "film.OLA"), "--output", os.path.join(folder, "film")] + extra


def has_record(folder):
    try:
        return any(n.endswith(".film-run") for n in os.listdir(folder))
    except FileNotFoundError:
        return False


def committing(folder):
    """True once a run record holds its decision: the renames are under way."""
    try:
        for n in os.listdir(folder):
            if n.endswith(".film-run"):
                with open(os.path.join(folder, n), "rb") as f:
                    if f.read().endswith(b"\ncommit\n"):
                        return True
    except OSError:
        pass
    return False


RENAME_DELAY_US = 3000
RENAMES = "rename,renameat,renameat2"


def record_pid(folder):
    """The process of the run whose record is in the folder (its name holds it)."""
    try:
        for n in os.listdir(folder):
            if n.endswith(".film-run"):
                return int(n[:-len(".film-run")].rsplit(".", 1)[1].split("-")[0])
    except (OSError, ValueError, IndexError):
        pass
    return None


def run_killed(args, folder, window, rng, at_commit=False):
    """Starts makefilm, kills it a random moment after its run record appears;
    answers whether it was killed (False: it had finished). A kill aimed at the
    commit runs makefilm under strace with every rename slowed down, and comes
    a random moment after the run decided to commit, among its renames."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if at_commit:
        args = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + RENAMES,
                "-e", "inject=%s:delay_enter=%d" % (RENAMES, RENAME_DELAY_US), "--"] + args
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    while p.poll() is None and not (committing(folder) if at_commit else has_record(folder)):
        pass
    victim = record_pid(folder)
    delay = rng.uniform(0, window)
    end = time.perf_counter() + delay
    while time.perf_counter() < end and p.poll() is None:
        pass
    killed = p.poll() is None and victim is not None
    if killed:
        try:
            os.kill(victim, signal.SIGKILL)
        except ProcessLookupError:
            killed = False
    p.wait()
    return killed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--runs", type=int, default=100, help="killed runs per kind")
    ap.add_argument("--pairs", type=int, default=20, help="runs of two writers at once")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="film-crash-")
    bad = 0
    try:
        program = os.path.join(work, "program")
        makefilm = program_folder(build, program)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for name, extra, old in kinds():
            ref = os.path.join(work, "reference")
            put(ref, {})
            # The reference run, timed from its run record to its end.
            p = subprocess.Popen(makefilm_args(makefilm, program, ref, extra), env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            while p.poll() is None and not has_record(ref):
                pass
            t0 = time.perf_counter()
            if p.wait() != 0:
                raise SystemExit("makefilm failed on the reference film of " + name)
            took = time.perf_counter() - t0
            new_state = folder_state(ref)
            if old is None:
                ext = os.path.splitext(sorted(new_state)[0])[1]
                old = {"film%04d%s" % (n, ext): b"older picture %d" % n for n in range(1, 31)}
            folder = os.path.join(work, "films")
            put(folder, old)
            old_state = folder_state(folder)
            # Kills spread over the film's writing and a little beyond (some
            # runs then finish).
            window = took * 1.2
            counts = {"old": 0, "new": 0, "mixed": 0, "torn before settling": 0, "work files": 0, "killed": 0,
                      "finished": 0}
            for run in range(a.runs):
                put(folder, old)
                # Every other kill is aimed at the commit itself.
                at_commit = run % 2 == 1
                renames = sum(1 for n in new_state if not n.startswith("."))
                killed = run_killed(makefilm_args(makefilm, program, folder, extra), folder,
                                    (renames + 1) * RENAME_DELAY_US * 1e-6 if at_commit else window, rng, at_commit)
                counts["killed" if killed else "finished"] += 1
                before = folder_state(folder)
                visible = {n: h for n, h in before.items() if not n.startswith(".")}
                if visible != old_state and visible != new_state:
                    counts["torn before settling"] += 1
                if len(visible) != len(before):
                    counts["work files"] += 1
                subprocess.run([makefilm, "--settle", folder], check=True, env=env, stdout=subprocess.DEVNULL)
                after = folder_state(folder)
                verdict = which(after, {"old": old_state, "new": new_state}, "mixed")
                counts[verdict] += 1
                if verdict == "mixed":
                    bad += 1
                    print("  mixed: %s" % sorted(after), file=sys.stderr)
            print("%-15s runs %d, killed %d (finished first %d): old %d, new %d, mixed %d; before settling: "
                  "killed inside the commit (film torn) %d, work files left %d (window %.1f ms)"
                  % (name, a.runs, counts["killed"], counts["finished"], counts["old"], counts["new"],
                     counts["mixed"], counts["torn before settling"], counts["work files"], window * 1000))

        # Two writers on one target, parts of different sizes: both succeed and
        # the film is one of theirs, whole.
        extras = [["--format", "avi", "--codec", "uncompressed", "--part-bytes", str(FRAME_BYTES * n)] for n in (5, 12)]
        refs = []
        for i, extra in enumerate(extras):
            ref = os.path.join(work, "reference-%d" % i)
            put(ref, {})
            subprocess.run(makefilm_args(makefilm, program, ref, extra), check=True, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            refs.append(folder_state(ref))
        pair = {"first": 0, "second": 0, "other": 0, "failed": 0}
        for _ in range(a.pairs):
            folder = os.path.join(work, "films")
            put(folder, kinds()[0][2])
            ps = [subprocess.Popen(makefilm_args(makefilm, program, folder, e), env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL) for e in extras]
            codes = [p.wait() for p in ps]
            state = folder_state(folder)
            if any(codes):
                pair["failed"] += 1
                bad += 1
            verdict = which(state, {"first": refs[0], "second": refs[1]}, "other")
            pair[verdict] += 1
            if verdict == "other":
                bad += 1
                print("  two writers left: %s" % sorted(state), file=sys.stderr)
        print("two writers     runs %d: both succeeded %d, film of the 5-frame parts %d, of the 12-frame parts %d, "
              "neither %d" % (a.pairs, a.pairs - pair["failed"], pair["first"], pair["second"], pair["other"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
