#!/usr/bin/env python3
"""Makes data/china_sea.json, what the live quake map draws of the South China Sea as China draws it: the
maritime boundary line and the small islands of the China view (../shared/data/natural-earth-china-view),
in hundredths of a degree.

Usage: tools/places/make_china_sea.py [SHARED_DATA_FOLDER] [OUTPUT]
"""
import json
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
shared = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(root, "..", "shared", "data"))
output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "data", "china_sea.json")


def flat(points):
    out = []
    for x, y in points:
        out += [round(x * 100), round(y * 100)]
    return out


def features(name):
    with open(os.path.join(shared, "natural-earth-china-view", name), encoding="utf-8") as f:
        return json.load(f)["features"]


lines, islands = [], []
for f in features("china_pov_maritime_line.geojson"):
    g = f["geometry"]
    parts = g["coordinates"] if g["type"] == "MultiLineString" else [g["coordinates"]]
    lines += [flat(p) for p in parts]
for f in features("china_pov_small_islands.geojson"):
    g = f["geometry"]
    polygons = g["coordinates"] if g["type"] == "MultiPolygon" else [g["coordinates"]]
    islands += [flat(polygon[0]) for polygon in polygons]
with open(output, "w", encoding="utf-8") as f:
    json.dump({"source": "Natural Earth (public domain), its China view; made by tools/places/make_china_sea.py",
               "lines": lines, "islands": islands}, f, separators=(",", ":"))
print(f"{output}: {os.path.getsize(output)} bytes, {len(lines)} lines, {len(islands)} islands")
