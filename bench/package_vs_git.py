#!/usr/bin/env python3
"""Whole-process figures of kwcommit on a large package font, next to Git on the same files.

A generated font (65,000 glyphs by default) is kept as a `.kernwrightpackage` in a repository;
the working copy changes one glyph file. Shown: `kwcommit status` next to `git status`,
`kwcommit diff` of the package next to `git diff`, and a commit of that one glyph next to
`git add` of its file plus `git commit`. Medians of fresh processes, as in cli_vs_git.py, with
the ratios of one run.

    bench/package_vs_git.py BUILD [--glyphs N] [--runs N] [--data DIR]
"""

import argparse
import os
import re
import shutil
import subprocess

from cli_vs_git import GIT_ENV, measure, sh


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--glyphs", type=int)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--data", default="/tmp/kw-bench")
    a = parser.parse_args()
    kw = os.path.abspath(os.path.join(a.build, "kwcommit"))
    data = os.path.join(a.data, "package" + (f"-{a.glyphs}" if a.glyphs else ""))
    repo = os.path.join(data, "repo")
    package = "font.kernwrightpackage"
    if not os.path.exists(os.path.join(repo, ".git")):
        shutil.rmtree(repo, ignore_errors=True)
        os.makedirs(repo)
        sh([kw, "generate", "--shape", "cjk", "-o", os.path.join(repo, package)] +
           (["--glyphs", str(a.glyphs)] if a.glyphs else []))
        sh(["git", "init", "-q"], repo)
        sh(["git", "add", package], repo)
        sh(["git", "commit", "-qm", "base"], repo)
        sh(["git", "tag", "base"], repo)
    sh(["git", "config", "user.name", "Bench"], repo)
    sh(["git", "config", "user.email", "bench@example.com"], repo)
    glyphs = sorted(os.listdir(os.path.join(repo, package, "glyphs")))
    glyph = f"{package}/glyphs/{glyphs[len(glyphs) // 2]}"

    def edit_one_glyph():
        sh(["git", "reset", "-q", "--hard", "base"], repo)
        path = os.path.join(repo, glyph)
        with open(path) as f:
            text = f.read()
        text = re.sub(r'"width": (\d+)', lambda m: f'"width": {int(m.group(1)) + 7}', text, 1)
        with open(path, "w") as f:
            f.write(text)

    r = a.runs
    edit_one_glyph()
    listed = subprocess.run([kw, "status", "-C", repo], capture_output=True, text=True,
                            env=GIT_ENV).stdout
    print(f"{len(glyphs)} glyph files; kwcommit status lists: {listed.strip()}")
    status = measure([kw, "status", "-C", repo], r)
    gstatus = measure(["git", "status", "--porcelain"], r, cwd=repo)
    print(f"status {status.wall:.3f} s wall, {status.cpu:.3f} s CPU; git status "
          f"{gstatus.wall:.3f} s, {gstatus.cpu:.3f} s CPU; ratio {status.wall / gstatus.wall:.1f}x")
    diff = measure([kw, "diff", "-C", repo, package, "--no-color"], r)
    gdiff = measure(["git", "diff", "--no-color"], r, cwd=repo)
    print(f"diff {diff.wall:.3f} s wall, {diff.cpu:.3f} s CPU; git diff "
          f"{gdiff.wall:.3f} s, {gdiff.cpu:.3f} s CPU; ratio {diff.wall / gdiff.wall:.1f}x")
    commit = measure([kw, "commit", "-C", repo, package, "-m", "one glyph", "--all"], r,
                     setup=edit_one_glyph)
    gcommit = measure(["sh", "-c", f"git add {glyph} && git commit -qm one"], r, cwd=repo,
                      setup=edit_one_glyph)
    print(f"one-glyph commit {commit.wall:.3f} s wall, {commit.cpu:.3f} s CPU; git add + commit "
          f"{gcommit.wall:.3f} s, {gcommit.cpu:.3f} s CPU; ratio {commit.wall / gcommit.wall:.1f}x")
    sh(["git", "reset", "-q", "--hard", "base"], repo)


if __name__ == "__main__":
    main()
