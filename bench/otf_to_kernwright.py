#!/usr/bin/python3
"""Turns OpenType fonts into one .kernwright font, so the benchmarks also run on real glyphs.

    bench/otf_to_kernwright.py FONT[:INDEX] [FONT[:INDEX] ...] -o OUT.kernwright

Each input becomes one master (the first is "M1", ...), named after the font's style ("Bold"; a
repeated style gets " 2", " 3"...); masters must share their glyph set, as the weights of one
family do. Written per glyph: name, Unicode values, advance width and outlines
(quadratic curves become cubic ones, components that only move or scale stay components). The
`kern` feature's pair positioning becomes kerning: glyph pairs under the glyphs' ids, class pairs
under kerning groups. The output is plain JSON; `kwcommit normalize` makes it canonical.

Bench-only: needs Debian's python3-fonttools, so it runs with the system Python (a pyenv Python
does not see Debian's modules).
"""

import argparse
import json
import sys
import uuid

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont


def number(v):
    v = float(v)
    return int(v) if v.is_integer() and abs(v) < 1e15 else v


class NodePen(BasePen):
    """Collects one glyph's outlines as shape records; quadratic segments arrive as cubic ones."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.shapes = []
        self.nodes = None
        self.start = None

    def _moveTo(self, pt):
        self.nodes = []
        self.start = pt

    def _lineTo(self, pt):
        self.nodes.append([number(pt[0]), number(pt[1]), "line"])

    def _curveToOne(self, p1, p2, p3):
        self.nodes.append([number(p1[0]), number(p1[1]), "offcurve"])
        self.nodes.append([number(p2[0]), number(p2[1]), "offcurve"])
        self.nodes.append([number(p3[0]), number(p3[1]), "curve"])

    def _closePath(self):
        # A closed path starts where it ends: its last node is the start point.
        end = self.nodes[-1][:2] if self.nodes else None
        if end != [number(self.start[0]), number(self.start[1])]:
            self.nodes.append([number(self.start[0]), number(self.start[1]), "line"])
        self.shapes.append({"nodes": self.nodes})
        self.nodes = None

    def _endPath(self):
        self.nodes.insert(0, [number(self.start[0]), number(self.start[1]), "line"])
        self.shapes.append({"closed": False, "nodes": self.nodes})
        self.nodes = None

    def addComponent(self, name, transform):
        xx, xy, yx, yy, dx, dy = transform
        if xy or yx:
            super().addComponent(name, transform)  # decomposed: the format keeps no shear matrix
            return
        shape = {"componentName": name}
        if dx or dy:
            shape["position"] = [number(dx), number(dy)]
        if (xx, yy) != (1, 1):
            shape["scale"] = [number(xx), number(yy)]
        self.shapes.append(shape)


def open_font(source):
    path, _, index = source.partition(":")
    return TTFont(path, fontNumber=int(index) if index else 0, lazy=True)


def glyph_classes(class_def, glyphs):
    classes = {}
    for glyph in glyphs:
        classes.setdefault(class_def.classDefs.get(glyph, 0), []).append(glyph)
    return classes


def pair_subtables(font):
    """The PairPos subtables the font's `kern` feature uses, in lookup order."""
    if "GPOS" not in font:
        return
    table = font["GPOS"].table
    if not table.FeatureList or not table.LookupList:
        return
    lookups = sorted({i for record in table.FeatureList.FeatureRecord
                      if record.FeatureTag == "kern" for i in record.Feature.LookupListIndex})
    for i in lookups:
        lookup = table.LookupList.Lookup[i]
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if sub.LookupType == 2:
                yield sub


def x_advance(record):
    return getattr(record, "XAdvance", 0) if record is not None else 0


class Kerning:
    """Pairs of one master plus the groups, which all masters share (groups live on glyphs)."""

    def __init__(self, left_groups, right_groups):
        self.left_groups, self.right_groups = left_groups, right_groups

    def read(self, font, glyph_ids):
        pairs = {}
        for sub in pair_subtables(font):
            coverage = sub.Coverage.glyphs
            if sub.Format == 1:
                for first, pair_set in zip(coverage, sub.PairSet):
                    for record in pair_set.PairValueRecord:
                        value = x_advance(record.Value1)
                        key = (glyph_ids[first], glyph_ids[record.SecondGlyph])
                        if value and key not in pairs:  # an earlier subtable wins, as in shaping
                            pairs[key] = value
            elif sub.Format == 2:
                firsts = {c: self.group(self.right_groups, members, "L")
                          for c, members in glyph_classes(sub.ClassDef1, coverage).items()}
                seconds = {c: self.group(self.left_groups, members, "R")
                           for c, members in glyph_classes(sub.ClassDef2, font.getGlyphOrder())
                           .items() if c != 0}  # class 0 is every other glyph: no group
                for c1, record1 in enumerate(sub.Class1Record):
                    if not firsts.get(c1):
                        continue
                    for c2, record2 in enumerate(record1.Class2Record):
                        value = x_advance(record2.Value1)
                        if value and seconds.get(c2):
                            pairs.setdefault((firsts[c1], seconds[c2]), value)
        return pairs

    def group(self, groups, members, side):
        """The group of a class: named after its first member; a glyph keeps its first group."""
        members = [g for g in members if g not in groups]
        if not members:
            return None
        name = members[0]
        for g in members:
            groups[g] = name
        return ("@MMK_L_" if side == "L" else "@MMK_R_") + name


def master_names(fonts):
    """Each font's style (typographic subfamily, else subfamily), unique among the masters."""
    names, used = [], set()
    for i, font in enumerate(fonts):
        style = (font["name"].getBestSubFamilyName() or "").strip() or f"Master {i + 1}"
        name, n = style, 1
        while name in used:
            n += 1
            name = f"{style} {n}"
        used.add(name)
        names.append(name)
    return names


def convert(sources, family):
    fonts = [open_font(s) for s in sources]
    order = fonts[0].getGlyphOrder()
    for source, font in zip(sources[1:], fonts[1:]):
        if font.getGlyphOrder() != order:
            sys.exit(f"{source}: its glyphs differ from the first font's; masters need one glyph set")
    masters = [f"M{i + 1}" for i in range(len(fonts))]
    glyph_ids = {name: str(uuid.uuid5(uuid.NAMESPACE_URL, "glyph:" + name)).upper()
                 for name in order}
    unicodes = {}
    for code, name in sorted(fonts[0].getBestCmap().items()):
        unicodes.setdefault(name, []).append(f"{code:04X}")

    # Kerning first: it decides the glyphs' groups.
    left_groups, right_groups = {}, {}
    kerning = {}
    for master, font in zip(masters, fonts):
        pairs = Kerning(left_groups, right_groups).read(font, glyph_ids)
        if pairs:
            kerning[master] = [[a, b, number(v)] for (a, b), v in sorted(pairs.items())]

    layers_of = {name: [] for name in order}
    for master, font in zip(masters, fonts):
        glyph_set = font.getGlyphSet()
        metrics = font["hmtx"].metrics
        for name in order:
            pen = NodePen(glyph_set)
            glyph_set[name].draw(pen)
            layer = {"layerId": master, "associatedMasterId": master,
                     "width": number(metrics[name][0])}
            if pen.shapes:
                layer["shapes"] = pen.shapes
            layers_of[name].append(layer)

    glyphs = []
    for name in order:
        glyph = {"name": name, "id": glyph_ids[name]}
        if name in unicodes:
            glyph["unicodes"] = unicodes[name]
        if name in left_groups:
            glyph["leftKerningGroup"] = left_groups[name]
        if name in right_groups:
            glyph["rightKerningGroup"] = right_groups[name]
        glyph["layers"] = layers_of[name]
        glyphs.append(glyph)

    font = {"formatVersion": 1, "familyName": family or fonts[0]["name"].getBestFamilyName(),
            "unitsPerEm": fonts[0]["head"].unitsPerEm,
            "fontMasters": [{"id": m, "name": n} for m, n in zip(masters, master_names(fonts))], "glyphs": glyphs}
    if kerning:
        font["kerningLTR"] = kerning
    return font


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("fonts", nargs="+", help="OpenType font; FILE:N picks a collection's Nth")
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--family", help="family name (default: the first font's)")
    a = parser.parse_args()
    font = convert(a.fonts, a.family)
    with open(a.output, "w", encoding="utf-8") as out:
        json.dump(font, out, ensure_ascii=False, separators=(",", ":"))
        out.write("\n")


if __name__ == "__main__":
    main()
