#!/usr/bin/env python3
"""Makes data/world_outlines.json, the outlines the drawn world maps use, from ../shared/data: Natural Earth
50m countries everywhere, replaced inside the China-view window by the China-view countries (China with
Taiwan, Hong Kong, Macao and Huangyan Dao as one outline), plus the South China Sea line and its islands.
Polygons are simplified and stored in hundredths of a degree (lon, lat, lon, lat, ...), lines likewise.

Usage: tools/worldmap/make_outlines.sh [SHARED_DATA_FOLDER] [OUTPUT]
"""
import json
import os
import sys

from shapely.geometry import box, mapping, shape
from shapely.ops import unary_union

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
shared = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(root, "..", "shared", "data"))
output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "data", "world_outlines.json")

WINDOW = box(60, 0, 150, 60)  # the extent of the China-view files
CHINA = {"CHN", "HKG", "MAC", "SCR", "TWN"}
TOLERANCE = 0.05  # degrees: under a fifth of a pixel on a 1000-pixel world map


def load(*path):
    with open(os.path.join(shared, *path), encoding="utf-8") as f:
        return json.load(f)["features"]


def flat(coordinates):
    out = []
    for x, y in coordinates:
        out += [round(x * 100), round(y * 100)]
    return out


def rings_of(geometry):
    geometry = geometry.simplify(TOLERANCE, preserve_topology=True)
    polygons = list(geometry.geoms) if hasattr(geometry, "geoms") else [geometry]
    rings = []
    for polygon in polygons:
        if polygon.geom_type != "Polygon" or polygon.is_empty:
            continue
        for ring in [polygon.exterior, *polygon.interiors]:
            if len(ring.coords) >= 4:
                rings.append(flat(ring.coords))
    return rings


def main():
    view = {}
    for f in load("natural-earth-china-view", "china_pov_countries.geojson"):
        code = f["properties"]["ADM0_A3"]
        code = "CHN" if code in CHINA else code
        geometry = shape(f["geometry"]).buffer(0)
        view[code] = unary_union([view[code], geometry]) if code in view else geometry
    countries = {}
    for f in load("natural-earth", "50m", "cultural", "ne_50m_admin_0_countries.json"):
        code = f["properties"]["ADM0_A3"]
        if code in CHINA:
            continue  # China is the China view's, whole
        geometry = shape(f["geometry"]).buffer(0)
        if code in view:
            geometry = unary_union([geometry.difference(WINDOW), view.pop(code)])
        elif geometry.intersects(WINDOW):
            geometry = geometry.difference(WINDOW)  # inside the window only the China view counts
        countries[code] = unary_union([countries[code], geometry]) if code in countries else geometry
    china = view.pop("CHN")
    countries.update(view)  # the view's small countries that the 50m file lacks
    islands = [shape(f["geometry"]) for f in load("natural-earth-china-view", "china_pov_small_islands.geojson")]
    line = [flat(f["geometry"]["coordinates"]) for f in load("natural-earth-china-view", "china_pov_maritime_line.geojson")]
    data = {
        "source": "Natural Earth (public domain), with its China view; made by tools/worldmap/make_outlines.py",
        "countries": [rings for code in sorted(countries) if (rings := rings_of(countries[code]))],
        "china": rings_of(china),
        "islands": [[round(i.centroid.x * 100), round(i.centroid.y * 100)] for g in islands
                    for i in (list(g.geoms) if hasattr(g, "geoms") else [g])],
        "line": line,
    }
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        json.dump(data, f, separators=(",", ":"))
    print(f"{output}: {os.path.getsize(output)} bytes, {len(data['countries'])} countries, "
          f"{len(data['islands'])} islands, {len(line)} line pieces")


if __name__ == "__main__":
    main()
