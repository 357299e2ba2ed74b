#!/usr/bin/env python3
"""Whole-process figures of kwcommit on large generated fonts, next to Git on the same files.

Every command runs as a fresh process (a user's process starts cold), several times; the table
shows medians of wall time and of CPU time (user + system) and the peak resident memory. The
machines are shared, so wall time can include waiting for a core: compare CPU times too, and
compare figures only within one run (ratios are computed from the same run).

    bench/cli_vs_git.py BUILD [--shape cjk|kerning|noto-cjk|dejavu] [--glyphs N] [--runs N]
                        [--data DIR]

--glyphs makes a smaller font of the same shape for quick iterations (e.g. --glyphs 16000).
Generated fonts are kept in DIR (default /tmp/kw-bench) and reused by later runs.

The shapes noto-cjk (Noto Sans CJK Regular: 65,535 glyphs) and dejavu (DejaVu Sans) are real
fonts: the Debian font package is installed with apt when missing (with python3-fonttools) and
its OpenType font converted by otf_to_kernwright.py. --glyphs does not apply to them.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

GIT_ENV = dict(os.environ, GIT_AUTHOR_NAME="Bench", GIT_AUTHOR_EMAIL="bench@example.com",
               GIT_COMMITTER_NAME="Bench", GIT_COMMITTER_EMAIL="bench@example.com",
               GIT_CONFIG_NOSYSTEM="1", HOME="/nonexistent")


# Real fonts: shape -> (Debian packages, OpenType font in them).
REAL_FONTS = {
    "noto-cjk": (["fonts-noto-cjk"], "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
    "dejavu": (["fonts-dejavu-core"], "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
}
# Debian's fontTools is seen by the system Python only (not by a pyenv one).
SYSTEM_PYTHON = "/usr/bin/python3"


class Figure:
    def __init__(self, wall, cpu, rss):
        self.wall, self.cpu, self.rss = wall, cpu, rss


def run_once(argv, cwd=None, ok=(0,)):
    # A user's file was saved a while before: its pages are on the disk, and no write of the
    # setup or of an earlier run is still pending (a file copied just before loads at half the
    # rate, and the next fsync would wait for them).
    os.sync()
    start = time.perf_counter()
    p = subprocess.Popen(argv, cwd=cwd, env=GIT_ENV, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    err = p.stderr.read().decode(errors="replace")
    p.stderr.close()
    if p.returncode not in ok:
        sys.exit(f"failed ({p.returncode}): {' '.join(argv)}\n{err}")
    return Figure(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024)


def measure(argv, runs, cwd=None, ok=(0,), setup=None):
    figures = []
    for _ in range(runs):
        if setup:
            setup()
        figures.append(run_once(argv, cwd, ok))
    return Figure(statistics.median(f.wall for f in figures),
                  statistics.median(f.cpu for f in figures), max(f.rss for f in figures))


def sh(argv, cwd=None):
    subprocess.run(argv, cwd=cwd, env=GIT_ENV, check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--shape", default="cjk")
    parser.add_argument("--glyphs", type=int)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--data", default="/tmp/kw-bench")
    parser.add_argument("--only", help="comma-separated: load,normalize,compare,status,diff,"
                        "commit,discard (default all)")
    a = parser.parse_args()
    kw = os.path.abspath(os.path.join(a.build, "kwcommit"))
    bare = os.path.abspath(os.path.join(a.build, "bench", "kw_bare_parse"))
    name = a.shape + (f"-{a.glyphs}" if a.glyphs else "")
    data = os.path.join(a.data, name)
    os.makedirs(data, exist_ok=True)
    font = os.path.join(data, "font.kernwright")
    edited = os.path.join(data, "edited.kernwright")
    copy = os.path.join(data, "copy.kernwright")
    if not os.path.exists(edited):
        if a.shape in REAL_FONTS:
            convert_real_font(kw, a.shape, font)
        else:
            sh([kw, "generate", "--shape", a.shape, "-o", font] +
               (["--glyphs", str(a.glyphs)] if a.glyphs else []))
        sh([kw, "generate", "--from", font, "--edit-percent", "1", "--edit-seed", "7", "-o",
            edited])
        shutil.copyfile(font, copy)
    size = os.path.getsize(font)

    # A repository whose HEAD holds the font and whose working copy the edited version.
    repo = os.path.join(data, "repo")
    tracked = os.path.join(repo, "font.kernwright")
    if not os.path.exists(os.path.join(repo, ".git")):
        shutil.rmtree(repo, ignore_errors=True)
        os.makedirs(repo)
        sh(["git", "init", "-q"], repo)
        shutil.copyfile(font, tracked)
        sh(["git", "add", "font.kernwright"], repo)
        sh(["git", "commit", "-qm", "base"], repo)
        sh(["git", "tag", "base"], repo)
    # libgit2 reads the identity from the configuration only.
    sh(["git", "config", "user.name", "Bench"], repo)
    sh(["git", "config", "user.email", "bench@example.com"], repo)

    def as_after_checkout():
        # The index knows the file's size and times, as after a checkout, so a modified file is
        # told apart without reading it; after `git reset` only a full read can tell, which a
        # user who edited a checked-out font never pays (`git add` reads it either way).
        sh(["git", "reset", "-q", "--hard", "base"], repo)
        shutil.copyfile(edited, tracked)

    as_after_checkout()

    listing = subprocess.run([kw, "diff", "-C", repo, "font.kernwright"], capture_output=True,
                             text=True, env=GIT_ENV).stdout
    # The first row two levels deep other than the glyph order: one change (a kerning pair, a
    # glyph's field).
    row = next(m.group(1) for m in re.finditer(r"^ *(\d+) [~+-]   (?!glyphOrder)\S", listing,
                                               re.M))

    def forget_written_objects():
        # A user's commit or discard writes bytes the repository has never seen: objects left by
        # an earlier run would turn the next run's write into a mere existence check.
        sh(["git", "update-ref", "-d", "refs/kernwright/discards"], repo)
        sh(["git", "reflog", "expire", "--expire=now", "--all"], repo)
        sh(["git", "prune", "--expire=now"], repo)
        # A user's edit was saved a while before, and the system has written it out since: no
        # copy made by this setup, nor any write of an earlier run, still waits for the disk
        # (the next fsync would wait for them).
        os.sync()

    def reset_head():
        as_after_checkout()
        forget_written_objects()

    def restore_working_copy():
        shutil.copyfile(edited, tracked)
        forget_written_objects()

    out = os.path.join(data, "out.kernwright")
    r = a.runs
    rows = []

    def add(title, figure, note=""):
        rows.append((title, figure, note))
        print(f"{title:44} {figure.wall:8.3f} s {figure.cpu:8.3f} s {figure.rss / 2**20:8.0f} MB"
              f"  {note}", flush=True)

    only = set(a.only.split(",")) if a.only else None

    def wanted(group):
        return only is None or group in only

    mb = size / 2**20
    print(f"{name}: {mb:.0f} MB, {r} runs each; medians: wall, CPU (user+sys), peak memory")
    # Loading and writing are the yardsticks of the other figures.
    if wanted("load") or wanted("compare"):
        parse = measure([bare, font], r)
        add("bare JSON parse (fresh process)", parse)
    load = measure([kw, "summary", font], r)
    add("summary (load)", load, f"{mb / load.wall:.0f} MB/s wall, {mb / load.cpu:.0f} MB/s CPU, "
        f"peak {load.rss / size:.2f}x file" +
        (f", {load.wall / parse.wall:.2f}x bare parse" if wanted("load") else ""))
    norm = measure([kw, "normalize", font, "-o", out], r)
    add("normalize", norm, f"{mb / norm.wall:.0f} MB/s wall, {mb / norm.cpu:.0f} MB/s CPU")
    if wanted("compare"):
        compare(kw, edited, font, copy, load, r, add)
    if wanted("status"):
        as_after_checkout()
        status = measure([kw, "status", "-C", repo], r)
        gstatus = measure(["git", "status", "--porcelain"], r, cwd=repo)
        add("status (font modified)", status)
        add("git status", gstatus, f"status/git status {status.wall / gstatus.wall:.1f}x")
    if wanted("diff"):
        diff = measure([kw, "diff", "-C", repo, "font.kernwright"], r)
        gd = measure(["git", "diff"], r, cwd=repo)
        add("diff", diff)
        add("git diff", gd, f"diff/git diff {diff.wall / gd.wall:.2f}x (wall), "
            f"{diff.cpu / gd.cpu:.2f}x (CPU)")
    if wanted("commit"):
        commit = measure([kw, "commit", "-C", repo, "font.kernwright", "-m", "one row", row], r,
                         setup=reset_head)
        gcommit = measure(["sh", "-c", "git add font.kernwright && git commit -qm all"], r,
                          cwd=repo, setup=reset_head)
        reset_head()
        add(f"commit of one row ({row})", commit, f"peak {commit.rss / size:.2f}x file")
        add("git add + git commit", gcommit, f"commit/git {commit.wall / gcommit.wall:.2f}x "
            f"(wall), {commit.cpu / gcommit.cpu:.2f}x (CPU)")
    if wanted("discard"):
        discard = measure([kw, "discard", "-C", repo, "font.kernwright", row, "--yes"], r,
                          setup=restore_working_copy)
        # What Git pays to keep the overwritten bytes before writing the file: hashing them
        # into the object database.
        ghash = measure(["git", "hash-object", "-w", "font.kernwright"], r, cwd=repo,
                        setup=restore_working_copy)
        restore_working_copy()
        write = Figure(norm.wall - load.wall, norm.cpu - load.cpu, 0)
        if write.wall <= 0 or write.cpu <= 0:
            # On a loaded machine the two medians can cross: then no write estimate is usable.
            add(f"discard of one row ({row})", discard, "no write estimate: normalize was not "
                "slower than loading (other work on the machine); run again with more --runs")
            add("git hash-object -w", ghash,
                f"discard/hash-object -w {discard.wall / ghash.wall:.2f}x (wall), "
                f"{discard.cpu / ghash.cpu:.2f}x (CPU)")
            return
        add(f"discard of one row ({row})", discard,
            f"{discard.wall / write.wall:.2f}x (wall), {discard.cpu / write.cpu:.2f}x (CPU) "
            f"writing once (normalize - load: {write.wall:.3f} s, {write.cpu:.3f} s CPU), "
            f"peak {discard.rss / size:.2f}x file")
        add("git hash-object -w", ghash,
            f"discard/(hash-object -w + one write) {discard.wall / (ghash.wall + write.wall):.2f}x "
            f"(wall), {discard.cpu / (ghash.cpu + write.cpu):.2f}x (CPU)")


def convert_real_font(kw, shape, font):
    packages, source = REAL_FONTS[shape]
    missing = subprocess.run([SYSTEM_PYTHON, "-c", "import fontTools"],
                             stderr=subprocess.DEVNULL).returncode != 0 or not os.path.exists(source)
    if missing:
        # Bench-only dependencies: CI never installs them.
        sh(["apt-get", "install", "-y", "-q", "python3-fonttools"] + packages)
    converter = os.path.join(os.path.dirname(os.path.abspath(__file__)), "otf_to_kernwright.py")
    print(f"converting {source} ...", flush=True)
    sh([SYSTEM_PYTHON, converter, source, "-o", font])
    # Canonical bytes, as a save by the application leaves them.
    sh([kw, "normalize", font, "-o", font])


def compare(kw, edited, font, copy, load, r, add):
    cmp_ = measure([kw, "compare", edited, font], r, ok=(1,))
    gdiff = measure(["git", "diff", "--no-index", edited, font], r, ok=(1,))
    add("compare edited | font", cmp_)
    add("git diff --no-index", gdiff, f"compare is {gdiff.wall / cmp_.wall:.2f}x faster (wall), "
        f"{gdiff.cpu / cmp_.cpu:.2f}x (CPU)")
    same = measure([kw, "compare", copy, font], r)
    add("compare of identical files", same, f"{same.wall / (2 * load.wall):.2f}x loading both "
        f"(wall), {same.cpu / (2 * load.cpu):.2f}x (CPU)")


if __name__ == "__main__":
    main()
