#!/usr/bin/env python3
"""Draws the six learning pictures of Velmora from public data.

    python3 tools/learning_pictures/make_pictures.py [--out DIR] [--data DIR]
    python3 tools/learning_pictures/make_pictures.py --trim-from SHARED_DATA_DIR

The first form writes, into resources/learning/ by default:

    world_seismic_belts.jpg   800 x 428   世界地震带分布
    china_earthquakes.jpg     480 x 442   中国地震的分布
    china_faults.jpg          591 x 410   中国地壳断裂带分布图
    plate_tectonics.jpg      1223 x 640   全球板块构造图
    plate_motion.jpg          700 x 530   全球板块构造运动
    volcanoes_and_belts.jpg   600 x 380   世界火山和地震带分布

It reads only the trimmed copies in data/ beside this file. The second form remakes those copies
from the original data sets (the folder with the per-source subfolders). What each copy keeps is
described in trim_data() below and in the repository's NOTICE, with sources, licences and the
attribution each picture carries.

Needs the Debian packages python3-matplotlib, python3-numpy, python3-shapely, python3-fonttools
and fonts-noto-cjk (make_pictures.sh installs the missing ones). The Chinese text is set in
"Noto Sans CJK SC", taken out of the system's .ttc collection into a temporary font file, because
matplotlib reads only the first face (JP) of a collection. Every drawn string is checked against
the font's character map. The output is the same on every run.
"""

import argparse
import csv
import io
import json
import math
import os
import shutil
import sys
import tempfile
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
DEFAULT_DATA = os.path.join(HERE, "data")
DEFAULT_OUT = os.path.join(REPO, "resources", "learning")

# China window used by the regional data sets (lon 70-140 E, lat 15-55 N).
CHINA_WINDOW = (70.0, 15.0, 140.0, 55.0)
# Natural Earth countries are kept a little wider so the conic China maps have no empty corners.
EAST_ASIA_BOX = (50.0, -2.0, 165.0, 65.0)

# Files in data/ (all made by trim_data()).
F_LAND = "natural-earth/ne_110m_land.json"
F_COUNTRIES = "natural-earth/ne_50m_admin_0_countries_east_asia.json"
F_PLATES = "pb2002-tectonicplates/PB2002_plates.json"
F_STEPS = "pb2002-tectonicplates/PB2002_steps_lines.json"
F_POLES = "plate-motion-nnr-morvel56/NNR_MRV56.csv"
F_USGS = "earthquakes-usgs-m6/usgs_earthquakes_m6_1900-2023.csv"
F_NOAA = "earthquakes-noaa-significant/noaa_china_window_before1900_m7.csv"
F_FAULTS = "gem-global-active-faults-2017/gem_active_faults_china_window.geojson"
F_VOLCANOES = "volcanoes-noaa/volcanoes.csv"


def rnd(v, nd=2):
    """Rounds and drops a trailing '.0' so the JSON stays short."""
    r = round(float(v), nd)
    if r == 0:
        r = 0.0
    return int(r) if r == int(r) else r


def round_coords(coords, nd=2):
    """Rounds nested coordinate lists, dropping repeated points."""
    if coords and isinstance(coords[0], (int, float)):
        return [rnd(coords[0], nd), rnd(coords[1], nd)]
    out = []
    for c in coords:
        r = round_coords(c, nd)
        if out and isinstance(r[0], (int, float)) and r == out[-1]:
            continue
        out.append(r)
    return out


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        # One feature (or item) a line: small and diff-friendly.
        if isinstance(obj, dict) and "features" in obj:
            f.write('{"type":"FeatureCollection","features":[\n')
            items = obj["features"]
        else:
            f.write("[\n")
            items = obj
        for i, it in enumerate(items):
            f.write(json.dumps(it, ensure_ascii=False, separators=(",", ":")))
            f.write(",\n" if i + 1 < len(items) else "\n")
        f.write("]}\n" if isinstance(obj, dict) else "]\n")


def write_csv(path, header, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def trim_data(src, dst):
    """Makes the small copies in dst from the original data sets in src."""
    from shapely.geometry import box, mapping, shape

    def geom_json(g):
        m = mapping(g)
        return {"type": m["type"], "coordinates": round_coords(json.loads(json.dumps(m["coordinates"])))}

    def copy(rel_src, rel_dst):
        os.makedirs(os.path.dirname(os.path.join(dst, rel_dst)), exist_ok=True)
        shutil.copyfile(os.path.join(src, rel_src), os.path.join(dst, rel_dst))

    # Natural Earth 1:110m land: geometry only, 0.01 degree.
    land = json.load(open(os.path.join(src, "natural-earth/110m/physical/ne_110m_land.json"), encoding="utf-8"))
    feats = [{"type": "Feature", "properties": {}, "geometry": geom_json(shape(f["geometry"]))}
             for f in land["features"]]
    write_json(os.path.join(dst, F_LAND), {"features": feats})

    # Natural Earth 1:50m countries around China: clipped to EAST_ASIA_BOX, simplified by 0.02 degree
    # (under a tenth of a pixel on the China pictures), only ADM0_A3 kept.
    countries = json.load(open(os.path.join(src, "natural-earth/50m/cultural/ne_50m_admin_0_countries.json"),
                               encoding="utf-8"))
    clip = box(*EAST_ASIA_BOX)
    feats = []
    for f in countries["features"]:
        g = shape(f["geometry"])
        if not g.intersects(clip):
            continue
        g = g.intersection(clip).simplify(0.02, preserve_topology=True)
        if g.is_empty or g.area < 0.005:
            continue
        feats.append({"type": "Feature", "properties": {"ADM0_A3": f["properties"]["ADM0_A3"]},
                      "geometry": geom_json(g)})
    feats.sort(key=lambda f: f["properties"]["ADM0_A3"])
    write_json(os.path.join(dst, F_COUNTRIES), {"features": feats})
    copy("natural-earth/licence", "natural-earth/licence")

    # PB2002 plates: code and outline only, 0.01 degree.
    plates = json.load(open(os.path.join(src, "pb2002-tectonicplates/GeoJSON/PB2002_plates.json"), encoding="utf-8"))
    feats = [{"type": "Feature", "properties": {"Code": f["properties"]["Code"]},
              "geometry": {"type": f["geometry"]["type"], "coordinates": round_coords(f["geometry"]["coordinates"])}}
             for f in plates["features"]]
    write_json(os.path.join(dst, F_PLATES), {"features": feats})

    # PB2002 boundary steps: consecutive steps of one boundary and one class joined into lines.
    # "id" keeps the boundary identifier with its subduction polarity ("A/B": B dives under A,
    # "A\B": A dives under B), "cls" the step class, longitudes in -180..180.
    lines = []
    with open(os.path.join(src, "pb2002-tectonicplates/original/PB2002_steps.csv"), encoding="utf-8") as f:
        for r in csv.DictReader(f):
            lon0, lat0 = float(r["StartLong"]), float(r["StartLat"])
            lon1, lat1 = float(r["FinalLong"]), float(r["FinalLat"])
            lon0 = lon0 - 360 if lon0 > 180 else lon0
            lon1 = lon1 - 360 if lon1 > 180 else lon1
            p0, p1 = [rnd(lon0), rnd(lat0)], [rnd(lon1), rnd(lat1)]
            ident, cls = r["PlateBoundIdentifer"], r["StepClass"]
            last = lines[-1] if lines else None
            if last and last["id"] == ident and last["cls"] == cls and last["pts"][-1] == p0:
                last["pts"].append(p1)
            else:
                lines.append({"id": ident, "cls": cls, "pts": [p0, p1]})
    write_json(os.path.join(dst, F_STEPS), lines)
    copy("pb2002-tectonicplates/LICENSE.md", "pb2002-tectonicplates/LICENSE.md")

    # NNR-MORVEL56 poles: unchanged, with the MIT licence of the file it comes from.
    copy("plate-motion-nnr-morvel56/NNR_MRV56.csv", F_POLES)
    copy("plate-motion-nnr-morvel56/LICENSE.txt", "plate-motion-nnr-morvel56/LICENSE.txt")

    # USGS ComCat M>=6: earthquakes only (no explosions), date, position (0.01 degree), magnitude.
    rows = []
    with open(os.path.join(src, "earthquakes-usgs-m6/usgs_major_earthquakes_1900-2023.csv"), encoding="utf-8") as f:
        for r in csv.DictReader(f):
            if r["type"] != "earthquake":
                continue
            rows.append([r["time"][:10], rnd(r["latitude"]), rnd(r["longitude"]), rnd(r["mag"])])
    rows.sort()
    write_csv(os.path.join(dst, F_USGS), ["date", "latitude", "longitude", "mag"], rows)

    # NOAA/NCEI significant earthquakes in the China window: before 1900, magnitude 7 or more.
    rows = []
    with open(os.path.join(src, "earthquakes-noaa-significant/NOAA-20240412_china_region.tsv"), encoding="utf-8") as f:
        table = list(csv.reader(f, delimiter="\t"))
    head = table[0]
    col = {name: head.index(name) for name in ("Year", "Mo", "Dy", "Latitude", "Longitude", "Mag", "Location Name")}
    for r in table[2:]:
        if not r[col["Year"]] or not r[col["Mag"]] or not r[col["Latitude"]]:
            continue
        year, mag = int(r[col["Year"]]), float(r[col["Mag"]])
        if year < 1900 and mag >= 7.0:
            rows.append([year, r[col["Mo"]], r[col["Dy"]], r[col["Latitude"]], r[col["Longitude"]],
                         r[col["Mag"]], r[col["Location Name"]].strip()])
    write_csv(os.path.join(dst, F_NOAA), ["year", "month", "day", "latitude", "longitude", "mag", "location"], rows)

    # GEM Global Active Faults (2017 release, CC BY 4.0), China window: faults only (folds left out),
    # zone name and slip type kept, simplified by 0.01 degree, 0.01 degree coordinates.
    gem = os.path.join(src, "gem-global-active-faults/2017-05-11_6c2cc24")
    faults = json.load(open(os.path.join(gem, "geojson/gem_active_faults.geojson"), encoding="utf-8"))
    feats = []
    for f in faults["features"]:
        p = f["properties"]
        if p.get("slip_type") in ("Anticline", "Syncline"):
            continue
        g = shape(f["geometry"]).simplify(0.01, preserve_topology=False)
        props = {"slip_type": p.get("slip_type"), "fz_name": p.get("fz_name"), "catalog": p.get("catalog_name")}
        feats.append({"type": "Feature", "properties": props, "geometry": geom_json(g)})
    write_json(os.path.join(dst, F_FAULTS), {"features": feats})
    copy("gem-global-active-faults/2017-05-11_6c2cc24/LICENSE.txt", "gem-global-active-faults-2017/LICENSE.txt")

    # NOAA volcano location database: number, position and "Last Known" eruption code.
    rows = []
    with open(os.path.join(src, "volcanoes-noaa/volcano_db.csv"), encoding="utf-8") as f:
        for r in csv.DictReader(f):
            rows.append([r["Number"], r["Latitude"], r["Longitude"], r["Last Known"]])
    write_csv(os.path.join(dst, F_VOLCANOES), ["number", "latitude", "longitude", "last_known"], rows)


