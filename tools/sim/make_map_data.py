#!/usr/bin/env python3
"""Makes tools/sim/map_data.json, what the stand-in draws its world maps from, out of ../shared/data:

  land       Natural Earth 110m land, simplified (Douglas-Peucker) to the maps' scale
  china      China's outline as China draws it (natural-earth-china-view: China with Taiwan, Hong Kong, Macao)
  chinaSea   the South China Sea maritime line, nine dashes, unchanged but for rounding
  quakes     USGS ComCat earthquakes of magnitude 6 or more of the catalogue's last five years: the
             maps' background of older quakes, which lies along the plate boundaries
  spots      where the stand-in's own new quakes happen: catalogue epicentres, largest first, each at
             least SPACING degrees from the others, so that no two new quake symbols touch on any map

Coordinates in tenths of a degree, flat lists x, y, x, y, …; magnitudes in tenths. Standard library only;
the output is the same on every run.

Usage: tools/sim/make_map_data.py [SHARED_DATA_FOLDER] [OUTPUT]
"""
import csv
import json
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "places"))
from make_places import simplify  # noqa: E402  Douglas-Peucker, as the place names are simplified
root = os.path.normpath(os.path.join(here, "..", ".."))
shared = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(root, "..", "shared", "data"))
output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "map_data.json")

TOLERANCE = 0.15      # degrees: under half a pixel of the largest map (1400 pixels for 360 degrees)
SMALLEST_RING = 0.3   # square degrees: smaller islands are not drawn
BACKGROUND_FROM = "2018-09-22"  # the catalogue's last five years
SPOTS = 72            # one simulated day of new quakes (20 minutes apart)
SPACING = 8.0         # degrees between spots
SPOT_LATITUDE = 62.0  # no spot under the title strip of the maps


def area(ring):
    return abs(sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]))) / 2


def tenths(points):
    flat = []
    for x, y in points:
        flat += [round(x * 10), round(y * 10)]
    return flat


def outer_rings(geometry):
    polygons = geometry["coordinates"] if geometry["type"] == "MultiPolygon" else [geometry["coordinates"]]
    return [polygon[0] for polygon in polygons]


def rings(features, select=lambda f: True):
    out = []
    for f in features:
        if not select(f):
            continue
        for ring in outer_rings(f["geometry"]):
            if area(ring) < SMALLEST_RING:
                continue
            small = simplify(ring, TOLERANCE)
            if len(small) >= 4:
                out.append(tenths(small))
    return out


def load(*path):
    with open(os.path.join(shared, *path), encoding="utf-8") as f:
        return json.load(f)["features"]


def distance(a, b):
    """Great-circle distance in degrees."""
    (lon1, lat1), (lon2, lat2) = [(math.radians(x), math.radians(y)) for x, y in (a, b)]
    c = math.sin(lat1) * math.sin(lat2) + math.cos(lat1) * math.cos(lat2) * math.cos(lon1 - lon2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def main():
    land = rings(load("natural-earth", "110m", "physical", "ne_110m_land.json"))
    china = rings(load("natural-earth-china-view", "china_pov_countries.geojson"),
                  lambda f: f["properties"].get("ADM0_A3") in ("CHN", "HKG", "MAC"))
    dashes = [tenths(f["geometry"]["coordinates"])
              for f in load("natural-earth-china-view", "china_pov_maritime_line.geojson")]

    with open(os.path.join(shared, "earthquakes-usgs-m6", "usgs_major_earthquakes_1900-2023.csv"),
              encoding="utf-8") as f:
        catalogue = [r for r in csv.DictReader(f) if r["type"] == "earthquake"]
    catalogue.sort(key=lambda r: r["time"])
    quakes = []
    for r in catalogue:
        if r["time"] >= BACKGROUND_FROM:
            quakes += [round(float(r["longitude"]) * 10), round(float(r["latitude"]) * 10),
                       round(float(r["mag"]) * 10)]

    spots = []
    for r in sorted(catalogue, key=lambda r: (-float(r["mag"]), r["time"])):
        at = (float(r["longitude"]), float(r["latitude"]))
        if abs(at[1]) <= SPOT_LATITUDE and all(distance(at, s) >= SPACING for s in spots):
            spots.append(at)
        if len(spots) == SPOTS:
            break

    data = {
        "source": "Natural Earth (public domain) with its China view; USGS ComCat (public domain); "
                  "made by tools/sim/make_map_data.py",
        "land": land,
        "china": china,
        "chinaSea": dashes,
        "quakes": quakes,
        "spots": tenths(spots),
    }
    with open(output, "w", encoding="utf-8") as f:
        json.dump(data, f, separators=(",", ":"))
        f.write("\n")
    print(f"{output}: {os.path.getsize(output)} bytes, {len(land)} land rings, {len(china)} China rings, "
          f"{len(quakes) // 3} quakes, {len(spots)} spots")


if __name__ == "__main__":
    main()
