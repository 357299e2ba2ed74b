#!/usr/bin/env python3
"""Whole-process figures of the structural merge next to `git merge-file` on the same three files.

A generated font (the "cjk" shape: 65,000 glyphs unless --glyphs says otherwise) is the common
version; two edited copies with about 1 % of their objects changed each (different seeds) are
ours and theirs. Each command runs as a fresh process on a fresh copy of ours, several times;
the table shows medians of wall and CPU time and the peak resident memory, and the ratio of the
merge driver to git merge-file. Compare figures only within one run: the machines are shared.

    bench/merge_vs_git.py BUILD [--glyphs N] [--runs N] [--data DIR]
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_vs_git import measure, sh  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--glyphs", type=int, default=65000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--data", default="/tmp/kw-bench-merge")
    args = parser.parse_args()
    kwcommit = os.path.join(os.path.abspath(args.build), "kwcommit")
    os.makedirs(args.data, exist_ok=True)
    base = os.path.join(args.data, f"base-{args.glyphs}.kernwright")
    sides = {}
    if not os.path.exists(base):
        sh([kwcommit, "generate", "--shape", "cjk", "--glyphs", str(args.glyphs), "-o", base])
    for name, seed in (("ours", "1"), ("theirs", "2")):
        sides[name] = os.path.join(args.data, f"{name}-{args.glyphs}.kernwright")
        if not os.path.exists(sides[name]):
            sh([kwcommit, "generate", "--from", base, "--edit-percent", "1", "--edit-seed", seed,
                "-o", sides[name]])
    result = os.path.join(args.data, "result.kernwright")

    def fresh_ours():
        shutil.copyfile(sides["ours"], result)

    # Git's status is the number of conflicts; the driver's is 0 clean, 1 conflicted.
    git = measure(["git", "merge-file", result, base, sides["theirs"]], args.runs,
                  ok=tuple(range(0, 128)), setup=fresh_ours)
    ours = measure([kwcommit, "merge-driver", base, result, sides["theirs"], "Font.kernwright"],
                   args.runs, ok=(0, 1), setup=fresh_ours)
    print(f"{'command':<28}{'wall s':>10}{'cpu s':>10}{'peak MB':>10}")
    for name, figure in (("git merge-file", git), ("kwcommit merge-driver", ours)):
        print(f"{name:<28}{figure.wall:>10.2f}{figure.cpu:>10.2f}{figure.rss / 2**20:>10.0f}")
    print(f"ratio (wall): {ours.wall / git.wall:.2f}x, (cpu): {ours.cpu / git.cpu:.2f}x; "
          f"target <= 3x")


if __name__ == "__main__":
    main()
