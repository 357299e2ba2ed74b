#!/usr/bin/python3
"""A real two-master font merged through real `git merge` and kwcommit's merge driver.

DejaVu Serif and DejaVu Serif Condensed (Debian's fonts-dejavu; one glyph set, so they are two
masters of one font) become one .kernwright font, committed as the common version. Two designers
then edit it on two branches the way designers do:

  spacing  (main)   widens n, m, h, u in both masters and moves their outlines with the width,
                    and retunes the first kerning pairs of the regular master;
  accents  (theirs) redraws o (a node moved in both masters), narrows e in the condensed master,
                    adds a glyph "a.alt" drawn from a, and retunes the next kerning pairs.

The merge must complete without conflicts and give exactly the font with both sets of edits
applied (byte for byte, after `kwcommit normalize`), where `git merge-file` on the same three
files conflicts or not as Git's line merge happens to. A third branch then edits o's width in the
condensed master differently from ours: the merge stops with that one conflict, `kwcommit
conflicts` lists it, `kwcommit resolve --theirs --all` settles it, and the merge commits with two
parents. Timing: medians of whole processes, the driver against `git merge-file`, same run.

Needs the system Python with python3-fonttools and fonts-dejavu (Debian packages).

    bench/merge_real_font.py BUILD [--runs N] [--data DIR]
"""

import argparse
import copy
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from cli_vs_git import GIT_ENV, measure  # noqa: E402

FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed.ttf"]


def run(argv, cwd=None, ok=(0,)):
    done = subprocess.run(argv, cwd=cwd, env=GIT_ENV, capture_output=True, text=True)
    if done.returncode not in ok:
        sys.exit(f"{' '.join(argv)}: exit {done.returncode}\n{done.stdout}{done.stderr}")
    return done


def glyph(font, name):
    return next(g for g in font["glyphs"] if g["name"] == name)


def shift_layer(layer, dx):
    layer["width"] += 2 * dx
    for shape in layer.get("shapes", []):
        for node in shape.get("nodes", []):
            node[0] += dx
        if "position" in shape:
            shape["position"][0] += dx
        elif "componentName" in shape:
            shape["position"] = [dx, 0]


def spacing(font):
    for name in ("n", "m", "h", "u"):
        for layer in glyph(font, name)["layers"]:
            shift_layer(layer, 8)
    for pair in font["kerningLTR"]["M1"][:6]:
        pair[2] -= 5


def accents(font):
    for layer in glyph(font, "o")["layers"]:
        node = layer["shapes"][0]["nodes"][0]
        node[1] += 6
    glyph(font, "e")["layers"][1]["width"] -= 12
    alt = copy.deepcopy(glyph(font, "a"))
    alt["name"] = "a.alt"
    alt["id"] = "0A1B2C3D-0000-4000-8000-00000000A1A1"
    alt.pop("unicodes", None)
    alt.pop("leftKerningGroup", None)
    alt.pop("rightKerningGroup", None)
    font["glyphs"].append(alt)
    for pair in font["kerningLTR"]["M1"][6:12]:
        pair[2] += 7


def condensed_o(width_change):
    def edit(font):
        glyph(font, "o")["layers"][1]["width"] += width_change
    return edit


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--data", default="/tmp/kw-bench-merge-real")
    args = parser.parse_args()
    for path in FONTS:
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: install Debian's fonts-dejavu")
    kwcommit = os.path.join(os.path.abspath(args.build), "kwcommit")
    shutil.rmtree(args.data, ignore_errors=True)
    os.makedirs(args.data)
    raw = os.path.join(args.data, "raw.json")
    run(["/usr/bin/python3", os.path.join(HERE, "otf_to_kernwright.py"), *FONTS, "-o", raw,
         "--family", "DejaVu Serif"])
    with open(raw, encoding="utf-8") as f:
        base_json = json.load(f)

    def canonical(edits, name):
        font = copy.deepcopy(base_json)
        for edit in edits:
            edit(font)
        plain = os.path.join(args.data, name + ".json")
        with open(plain, "w", encoding="utf-8") as f:
            json.dump(font, f, ensure_ascii=False)
        out = os.path.join(args.data, name + ".kernwright")
        run([kwcommit, "normalize", plain, "-o", out])
        with open(out, "rb") as f:
            return f.read()

    versions = {
        "base": canonical([], "base"),
        "spacing": canonical([spacing], "spacing"),
        "accents": canonical([accents], "accents"),
        "both": canonical([spacing, accents], "both"),
        # Ours builds on the merge of both branches; theirs only on the accents branch.
        "o-ours": canonical([spacing, accents, condensed_o(10)], "o-ours"),
        "o-theirs": canonical([accents, condensed_o(-14)], "o-theirs"),
        "o-resolved": canonical([spacing, accents, condensed_o(-14)], "o-resolved"),
    }
    glyph_count = len(base_json["glyphs"])
    print(f"font: {glyph_count} glyphs, 2 masters, {len(versions['base']) / 2**20:.1f} MB")

    repo = os.path.join(args.data, "repository")
    font = os.path.join(repo, "DejaVuSerif.kernwright")
    os.makedirs(repo)
    run(["git", "init", "-q", "-b", "main"], repo)
    run([kwcommit, "git-setup"], repo)

    def commit(name, message):
        with open(font, "wb") as f:
            f.write(versions[name])
        run(["git", "add", "."], repo)
        run(["git", "commit", "-q", "-m", message], repo)

    commit("base", "base")
    run(["git", "checkout", "-q", "-b", "accents"], repo)
    commit("accents", "accents")
    run(["git", "checkout", "-q", "-b", "o-theirs"], repo)
    commit("o-theirs", "condensed o, their width")
    run(["git", "checkout", "-q", "main"], repo)
    commit("spacing", "spacing")

    # Git's own line merge of the same three files, for the record.
    scratch = os.path.join(args.data, "scratch")
    os.makedirs(scratch)
    for name in ("base", "spacing", "accents"):
        shutil.copyfile(os.path.join(args.data, name + ".kernwright"),
                        os.path.join(scratch, name))
    line_merge = run(["git", "merge-file", "-p", "spacing", "base", "accents"], scratch,
                     ok=tuple(range(0, 128)))
    print(f"git merge-file alone: {line_merge.returncode} conflicting hunk(s)")

    merged = run(["git", "merge", "-q", "-m", "merge accents", "accents"], repo, ok=(0, 1))
    with open(font, "rb") as f:
        result = f.read()
    clean = merged.returncode == 0
    exact = result == versions["both"]
    status = run(["git", "status", "--porcelain"], repo).stdout
    parents = run(["git", "rev-list", "--parents", "-1", "HEAD"], repo).stdout.split()
    print(f"git merge through the driver: {'clean' if clean else 'CONFLICTED'}, "
          f"result {'identical to' if exact else 'DIFFERENT FROM'} both edits applied, "
          f"status {'clean' if not status else repr(status)}, {len(parents) - 1} parents")

    # The true conflict: the condensed o's width on both sides.
    run(["git", "checkout", "-q", "-b", "o-ours", "main"], repo)
    commit("o-ours", "condensed o, our width")
    conflicted = run(["git", "merge", "-q", "-m", "merge o", "o-theirs"], repo, ok=(0, 1))
    status = run(["git", "status", "--porcelain"], repo).stdout.strip()
    listed = run([kwcommit, "conflicts", "DejaVuSerif.kernwright"], repo, ok=(0, 1))
    rows = [line.split(None, 1)[1] for line in listed.stdout.splitlines()
            if line[:1].isdigit() and "  " in line]
    run([kwcommit, "resolve", "DejaVuSerif.kernwright", "--theirs", "--all"], repo)
    run(["git", "add", "DejaVuSerif.kernwright"], repo)
    run(["git", "commit", "-q", "--no-edit"], repo)
    with open(font, "rb") as f:
        resolved = f.read() == versions["o-resolved"]
    parents = run(["git", "rev-list", "--parents", "-1", "HEAD"], repo).stdout.split()
    print(f"conflicting merge: exit {conflicted.returncode}, status {status!r}, "
          f"conflicts {rows}; "
          f"resolved with theirs {'identical to' if resolved else 'DIFFERENT FROM'} expected, "
          f"{len(parents) - 1} parents")

    # Whole processes on the three files of the clean merge.
    target = os.path.join(scratch, "result")

    def fresh_ours():
        shutil.copyfile(os.path.join(scratch, "spacing"), target)

    base_file, theirs_file = os.path.join(scratch, "base"), os.path.join(scratch, "accents")
    git = measure(["git", "merge-file", target, base_file, theirs_file], args.runs, cwd=scratch,
                  ok=tuple(range(0, 128)), setup=fresh_ours)
    ours = measure([kwcommit, "merge-driver", base_file, target, theirs_file, "Font.kernwright"],
                   args.runs, cwd=scratch, ok=(0, 1), setup=fresh_ours)
    print(f"{'command':<28}{'wall s':>10}{'cpu s':>10}{'peak MB':>10}")
    for name, figure in (("git merge-file", git), ("kwcommit merge-driver", ours)):
        print(f"{name:<28}{figure.wall:>10.3f}{figure.cpu:>10.3f}{figure.rss / 2**20:>10.0f}")
    print(f"ratio (wall): {ours.wall / git.wall:.2f}x, (cpu): {ours.cpu / git.cpu:.2f}x")
    if not (clean and exact and resolved):
        sys.exit(1)


if __name__ == "__main__":
    main()
