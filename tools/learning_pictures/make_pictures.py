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



# ---------------------------------------------------------------------------------------------
# Common drawing tools
# ---------------------------------------------------------------------------------------------

DPI = 100
FONT = "Noto Sans CJK SC"
FONT_FILES = {
    "Regular": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.otc"),
    "Bold": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
             "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.otc"),
}

# Colours shared by the pictures.
OCEAN = "#dceaf4"
LAND = "#f3efe6"
COAST = "#8f8f8f"
TEXT = "#222222"
NOTE = "#555555"
CHINA_FILL = "#fbf1d3"
CHINA_EDGE = "#9c3d1c"
OTHER_FILL = "#ecebe6"
OTHER_EDGE = "#b9b6ae"

np = plt = mpath = mpatches = mlines = patheffects = None   # set by setup()
CMAP = set()                                                 # code points of the font


def setup(tmpdir):
    """Loads numpy and matplotlib, and makes Noto Sans CJK SC the font of every text."""
    global np, plt, mpath, mpatches, mlines, patheffects, CMAP
    import numpy
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as pyplot
    import matplotlib.path as path_mod
    import matplotlib.patches as patches_mod
    import matplotlib.lines as lines_mod
    import matplotlib.patheffects as pe_mod
    from matplotlib import font_manager
    from fontTools.ttLib import TTCollection
    np, plt, mpath, mpatches, mlines, patheffects = numpy, pyplot, path_mod, patches_mod, lines_mod, pe_mod

    for style, candidates in FONT_FILES.items():
        src = next((c for c in candidates if os.path.exists(c)), None)
        if src is None:
            raise SystemExit("Noto Sans CJK (Debian package fonts-noto-cjk) is not installed")
        collection = TTCollection(src, lazy=True)
        for face in collection.fonts:
            if face["name"].getDebugName(1) == FONT:
                if style == "Regular":
                    CMAP = set(face.getBestCmap())
                out = os.path.join(tmpdir, "NotoSansCJKsc-%s.otf" % style)
                face.save(out)
                font_manager.fontManager.addfont(out)
                break
        else:
            raise SystemExit("%s has no face %r" % (src, FONT))
    matplotlib.rcParams.update({
        "font.family": [FONT],
        "axes.unicode_minus": False,
        "path.simplify": False,
        "savefig.facecolor": "white",
    })
    # A glyph that the font lacks must stop the run, not turn into a box.
    warnings.filterwarnings("error", message=".*[Gg]lyph.*missing.*")


def pt(px):
    """Pixels to points at the pictures' resolution (font sizes and line widths are given in px)."""
    return px * 72.0 / DPI


def halo(width_px=3.0, color="white"):
    return [patheffects.withStroke(linewidth=pt(width_px), foreground=color)]


def new_figure(w, h):
    fig = plt.figure(figsize=(w / DPI, h / DPI), dpi=DPI)
    fig.patch.set_facecolor("white")
    return fig


def fig_text(fig, x_px, y_px, text, size_px, w, h, **kw):
    """Text placed in pixels from the picture's top-left corner."""
    kw.setdefault("color", TEXT)
    kw.setdefault("va", "top")
    return fig.text(x_px / w, 1 - y_px / h, text, fontsize=pt(size_px), **kw)


def map_axes(fig, w, h, left_px, top_px, width_px, bounds, height_px=None):
    """An axes showing the projected rectangle bounds=(x0, x1, y0, y1) at the given place, 1:1 scale."""
    x0, x1, y0, y1 = bounds
    s = width_px / (x1 - x0)
    if height_px is None:
        height_px = (y1 - y0) * s
    else:   # fixed height: widen the y range around its centre
        cy = (y0 + y1) / 2
        y0, y1 = cy - height_px / s / 2, cy + height_px / s / 2
    ax = fig.add_axes([left_px / w, 1 - (top_px + height_px) / h, width_px / w, height_px / h])
    ax.set_xlim(x0, x1)
    ax.set_ylim(y0, y1)
    ax.set_axis_off()
    ax.px = 1.0 / s          # data units per pixel
    return ax


def check_glyphs(fig, name):
    for t in fig.findobj(lambda a: hasattr(a, "get_text") and callable(a.get_text)):
        for ch in t.get_text():
            if not ch.isspace() and ord(ch) not in CMAP:
                raise SystemExit("%s: character %r (U+%04X) is not in %s" % (name, ch, ord(ch), FONT))


def save(fig, out_dir, name, w, h):
    check_glyphs(fig, name)
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=DPI)
    plt.close(fig)
    from PIL import Image
    buf.seek(0)
    img = Image.open(buf).convert("RGB")
    if img.size != (w, h):
        raise SystemExit("%s: drawn %dx%d, expected %dx%d" % (name, img.size[0], img.size[1], w, h))
    path = os.path.join(out_dir, name)
    img.save(path, format="JPEG", quality=90, subsampling=0, optimize=True)
    print("wrote %s (%dx%d, %d bytes)" % (os.path.relpath(path), w, h, os.path.getsize(path)))


# --- projections -------------------------------------------------------------------------------

class EqualEarth:
    """Equal Earth projection (Savric, Patterson & Jenny 2018) on the unit sphere, centred on lon0.

    Longitudes are first brought into the frame [lon0-180, lon0+180); geometry is cut at the frame's
    edge (see world_polygons and world_line)."""
    A1, A2, A3, A4 = 1.340264, -0.081106, 0.000893, 0.003796
    M = math.sqrt(3) / 2

    def __init__(self, lon0):
        self.lon0 = lon0
        self.cut = ((lon0 - 180 + 180) % 360) - 180     # western edge of the frame, in -180..180

    def wrap(self, lon):
        return ((np.asarray(lon, dtype=float) - self.cut) % 360.0) + self.cut

    def __call__(self, lon, lat):
        lam = np.radians(np.asarray(lon, dtype=float) - self.lon0)
        phi = np.radians(np.clip(np.asarray(lat, dtype=float), -90, 90))
        th = np.arcsin(self.M * np.sin(phi))
        t2 = th * th
        t6 = t2 * t2 * t2
        x = lam * np.cos(th) / (self.M * (self.A1 + 3 * self.A2 * t2 + t6 * (7 * self.A3 + 9 * self.A4 * t2)))
        y = th * (self.A1 + self.A2 * t2 + t6 * (self.A3 + self.A4 * t2))
        return x, y


class Albers:
    """Albers equal-area conic on the unit sphere (China: parallels 25 and 47 N, meridian 105 E)."""

    def __init__(self, lon0=105.0, lat1=25.0, lat2=47.0, lat0=35.0):
        p1, p2 = math.radians(lat1), math.radians(lat2)
        self.lon0 = lon0
        self.n = (math.sin(p1) + math.sin(p2)) / 2
        self.c = math.cos(p1) ** 2 + 2 * self.n * math.sin(p1)
        self.rho0 = math.sqrt(self.c - 2 * self.n * math.sin(math.radians(lat0))) / self.n

    def wrap(self, lon):
        return np.asarray(lon, dtype=float)

    def __call__(self, lon, lat):
        lam = np.radians(np.asarray(lon, dtype=float) - self.lon0)
        phi = np.radians(np.asarray(lat, dtype=float))
        rho = np.sqrt(self.c - 2 * self.n * np.sin(phi)) / self.n
        th = self.n * lam
        return rho * np.sin(th), self.rho0 - rho * np.cos(th)


# --- geometry ----------------------------------------------------------------------------------

def densify(coords, step=1.0):
    """Adds points so that no segment is longer than step degrees (meridians and parallels curve)."""
    out = []
    pts = list(coords)
    for (x0, y0), (x1, y1) in zip(pts[:-1], pts[1:]):
        n = max(1, int(math.ceil(max(abs(x1 - x0), abs(y1 - y0)) / step)))
        for k in range(n):
            out.append((x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n))
    out.append(pts[-1])
    return out


def polygons_of(g):
    if g.is_empty:
        return []
    if g.geom_type == "Polygon":
        return [g]
    if g.geom_type in ("MultiPolygon", "GeometryCollection"):
        return [p for part in g.geoms for p in polygons_of(part)]
    return []


def world_polygons(geoms, proj, union=True):
    """Cuts lon/lat polygons at the projection's frame edge, moves the western part by 360 degrees
    and joins the pieces again (so nothing shows a seam at 180 degrees)."""
    from shapely.geometry import box
    from shapely.affinity import translate
    from shapely.ops import unary_union
    cut = proj.cut
    west, east = box(-180, -90, cut, 90), box(cut, -90, 180, 90)
    pieces = []
    for g in geoms:
        if not g.is_valid:
            g = g.buffer(0)
        for p in polygons_of(g.intersection(west)):
            pieces.append(translate(p, 360.0, 0.0))
        pieces.extend(polygons_of(g.intersection(east)))
    if union and len(pieces) > 1:
        pieces = polygons_of(unary_union(pieces))
    return pieces


def polygon_path(polys, proj, step=1.0):
    """A matplotlib path holding projected polygons (outer rings counter-clockwise, holes clockwise)."""
    from shapely.geometry.polygon import orient
    verts, codes = [], []
    for p in polys:
        p = orient(p, 1.0)
        for ring in [p.exterior] + list(p.interiors):
            pts = densify(ring.coords, step)
            x, y = proj(*zip(*pts))
            verts.extend(zip(x, y))
            codes.extend([mpath.Path.MOVETO] + [mpath.Path.LINETO] * (len(pts) - 2) + [mpath.Path.CLOSEPOLY])
    if not verts:
        return None
    return mpath.Path(np.array(verts), codes)


def add_polygons(ax, polys, proj, step=1.0, **kw):
    path = polygon_path(polys, proj, step)
    if path is None:
        return None
    patch = mpatches.PathPatch(path, **kw)
    ax.add_patch(patch)
    return patch


def world_line(pts, proj):
    """Brings a lon/lat line into the frame; splits it where it crosses the frame edge."""
    out, cur = [], []
    cut = proj.cut
    prev = None
    for lon, lat in pts:
        lon = float(proj.wrap(lon))
        if prev is not None and abs(lon - prev[0]) > 180:
            # crossing the edge: end at the edge on one side, start at it on the other
            plon, plat = prev
            if lon < plon:      # went east across cut+360
                edge0, edge1, d = cut + 360, cut, (cut + 360 - plon) / (lon + 360 - plon)
            else:
                edge0, edge1, d = cut, cut + 360, (plon - cut) / (plon - (lon - 360))
            elat = plat + (lat - plat) * d
            cur.append((edge0, elat))
            out.append(cur)
            cur = [(edge1, elat)]
        cur.append((lon, lat))
        prev = (lon, lat)
    if len(cur) > 1:
        out.append(cur)
    return [c for c in out if len(c) > 1]


def line_xy(pts, proj, step=1.0):
    pts = densify(pts, step)
    x, y = proj(*zip(*pts))
    return np.asarray(x), np.asarray(y)


def world_outline(proj, lat_s=-90.0, lat_n=90.0):
    """The projected outline of the map frame (between two parallels), as a closed path."""
    c0, c1 = proj.cut, proj.cut + 360
    ring = [(c0, lat_s), (c0, lat_n), (c1, lat_n), (c1, lat_s), (c0, lat_s)]
    pts = densify(ring, 0.5)
    x, y = proj(*zip(*pts))
    codes = [mpath.Path.MOVETO] + [mpath.Path.LINETO] * (len(pts) - 2) + [mpath.Path.CLOSEPOLY]
    return mpath.Path(np.column_stack([x, y]), codes)


def clip_all(ax, patch):
    for a in list(ax.patches) + list(ax.lines) + list(ax.collections):
        if a is not patch:
            a.set_clip_path(patch)


def graticule(ax, proj, lat_s, lat_n, step=30, **kw):
    kw.setdefault("color", "#c4d6e4")
    kw.setdefault("lw", pt(0.6))
    kw.setdefault("zorder", 1)
    c0 = proj.cut
    for lat in range(-90 + step, 90, step):
        if lat_s < lat < lat_n:
            x, y = line_xy([(c0, lat), (c0 + 360, lat)], proj)
            ax.plot(x, y, **kw)
    lon = math.ceil(c0 / step) * step
    while lon <= c0 + 360:
        if c0 < lon < c0 + 360:
            x, y = line_xy([(lon, lat_s), (lon, lat_n)], proj)
            ax.plot(x, y, **kw)
        lon += step


# --- data --------------------------------------------------------------------------------------

class Data:
    def __init__(self, folder):
        self.folder = folder
        self._cache = {}

    def path(self, rel):
        return os.path.join(self.folder, rel)

    def json(self, rel):
        if rel not in self._cache:
            with open(self.path(rel), encoding="utf-8") as f:
                self._cache[rel] = json.load(f)
        return self._cache[rel]

    def csv(self, rel):
        with open(self.path(rel), encoding="utf-8") as f:
            return list(csv.DictReader(f))

    def land(self):
        from shapely.geometry import shape
        return [shape(f["geometry"]) for f in self.json(F_LAND)["features"]]

    def countries(self):
        from shapely.geometry import shape
        return [(f["properties"]["ADM0_A3"], shape(f["geometry"])) for f in self.json(F_COUNTRIES)["features"]]

    def plates(self):
        """{code: [shapely geometries]} (two plates come in two parts)."""
        from shapely.geometry import shape
        out = {}
        for f in self.json(F_PLATES)["features"]:
            g = shape(f["geometry"])
            if not g.is_valid:
                g = g.buffer(0)
            out.setdefault(f["properties"]["Code"], []).append(g)
        return out

    def boundaries(self):
        return self.json(F_STEPS)

    def quakes(self):
        rows = self.csv(F_USGS)
        return {
            "date": [r["date"] for r in rows],
            "lat": np.array([float(r["latitude"]) for r in rows]),
            "lon": np.array([float(r["longitude"]) for r in rows]),
            "mag": np.array([float(r["mag"]) for r in rows]),
        }

    def historic(self):
        rows = self.csv(F_NOAA)
        return {
            "year": np.array([int(r["year"]) for r in rows]),
            "lat": np.array([float(r["latitude"]) for r in rows]),
            "lon": np.array([float(r["longitude"]) for r in rows]),
            "mag": np.array([float(r["mag"]) for r in rows]),
            "location": [r["location"] for r in rows],
        }

    def volcanoes(self):
        rows = self.csv(F_VOLCANOES)
        return {
            "lat": np.array([float(r["latitude"]) for r in rows]),
            "lon": np.array([float(r["longitude"]) for r in rows]),
            "last": [r["last_known"] for r in rows],
        }

    def faults(self):
        return self.json(F_FAULTS)["features"]

    def poles(self):
        """{code: (pole lat, pole lon, deg/Ma)} from NNR-MORVEL56 (codes as in the file, case-sensitive)."""
        out = {}
        for r in self.csv(F_POLES):
            code = r["Ab"].strip()
            if not code or not r["w °/Ma"].strip():
                continue
            out[code] = (float(r["Lat. °N"]), float(r["Lon. °E"]), float(r["w °/Ma"]))
        return out


# Boundary step classes of PB2002, grouped for the legends.
DIVERGENT = ("OSR", "CRB")
TRANSFORM = ("OTF", "CTF")
CONVERGENT = ("OCB", "CCB")
SUBDUCTION = ("SUB",)


def legend_box(fig, handles, labels, x_px, y_px, w, h, size_px=11, loc="upper left", ncol=1, title=None,
               frame=True, **kw):
    leg = fig.legend(handles, labels, loc=loc, bbox_to_anchor=(x_px / w, 1 - y_px / h), ncol=ncol,
                     fontsize=pt(size_px), frameon=frame, framealpha=0.88, edgecolor="#bbbbbb",
                     borderpad=0.45, handletextpad=0.5, labelspacing=0.3, borderaxespad=0.0,
                     columnspacing=1.2, title=title, title_fontsize=pt(size_px), **kw)
    leg.get_frame().set_linewidth(pt(0.8))
    if title:
        leg._legend_box.align = "left"
    return leg


def dot(color, size_px, edge="none", marker="o", edge_px=0.6):
    return mlines.Line2D([], [], ls="none", marker=marker, markersize=pt(size_px), markerfacecolor=color,
                         markeredgecolor=edge, markeredgewidth=pt(edge_px))


def seg(color, width_px, ls="-"):
    return mlines.Line2D([], [], color=color, lw=pt(width_px), ls=ls)


def scatter_px(ax, x, y, size_px, **kw):
    """Scatter with the marker diameter given in pixels."""
    return ax.scatter(x, y, s=pt(size_px) ** 2, **kw)


# --- pieces shared by the world maps -----------------------------------------------------------

def world_map(fig, w, h, proj, lat_s, lat_n, left, top, width, land=LAND, ocean=OCEAN, coast=COAST,
              data=None, grat=True):
    outline = world_outline(proj, lat_s, lat_n)
    ext = outline.get_extents()
    ax = map_axes(fig, w, h, left, top, width, (ext.x0, ext.x1, ext.y0, ext.y1))
    frame = mpatches.PathPatch(outline, facecolor=ocean, edgecolor="none", zorder=0)
    ax.add_patch(frame)
    if grat:
        graticule(ax, proj, lat_s, lat_n)
    if land is not None:
        add_polygons(ax, world_polygons(data.land(), proj), proj, facecolor=land, edgecolor=coast,
                     lw=pt(0.5), zorder=2)
    ax.frame_patch = frame
    ax.outline = outline
    return ax


def finish_world(ax):
    clip_all(ax, ax.frame_patch)
    ax.add_patch(mpatches.PathPatch(ax.outline, facecolor="none", edgecolor="#9fb3c3", lw=pt(0.8), zorder=50))


def boundary_lines(data, proj, classes=None):
    """Projected boundary lines: list of (step class, identifier, x array, y array)."""
    out = []
    for b in data.boundaries():
        if classes and b["cls"] not in classes:
            continue
        for part in world_line(b["pts"], proj):
            x, y = line_xy(part, proj)
            out.append((b["cls"], b["id"], x, y))
    return out


def add_lines(ax, lines, **kw):
    from matplotlib.collections import LineCollection
    segs = [np.column_stack([x, y]) for (_, _, x, y) in lines]
    lc = LineCollection(segs, **kw)
    ax.add_collection(lc)
    return lc


def world_quakes(data, proj, min_mag=6.0):
    q = data.quakes()
    keep = q["mag"] >= min_mag
    order = np.argsort(q["mag"][keep], kind="stable")      # big ones drawn last
    lon = proj.wrap(q["lon"][keep][order])
    x, y = proj(lon, q["lat"][keep][order])
    return x, y, q["mag"][keep][order]


def place(ax, proj, lon, lat, text, size_px, color=TEXT, weight="normal", ha="center", va="center",
          halo_px=3.0, rotation=0, zorder=60, **kw):
    x, y = proj(proj.wrap(lon), lat)
    return ax.text(float(x), float(y), text, fontsize=pt(size_px), color=color, weight=weight, ha=ha, va=va,
                   rotation=rotation, zorder=zorder, path_effects=halo(halo_px) if halo_px else None,
                   rotation_mode="anchor", **kw)


MAG_CLASSES = (   # (lowest magnitude, label, colour, dot diameter px)
    (6.0, "6.0～6.9级", "#f2a33a", 2.4),
    (7.0, "7.0～7.9级", "#e0452b", 3.8),
    (8.0, "8.0级以上", "#7d0a0a", 6.5),
)

ATTR_USGS = "地震：U.S. Geological Survey, ANSS Comprehensive Earthquake Catalog (ComCat)，M≥6，1900—2023年"
ATTR_PB2002 = ("板块边界：P. Bird (2003), An updated digital model of plate boundaries, Geochem. Geophys. "
               "Geosyst. 4(3), 1027, doi:10.1029/2001GC000252; GIS conversion by Hugo Ahlenius, Nordpil (ODC-By 1.0)")
ATTR_NE = "Made with Natural Earth."


# ---------------------------------------------------------------------------------------------
# 1. 世界地震带分布
# ---------------------------------------------------------------------------------------------

def pic_world_seismic_belts(data, out):
    w, h = 800, 428
    proj = EqualEarth(150)
    fig = new_figure(w, h)
    ax = world_map(fig, w, h, proj, -60, 84, 6, 33, 788, data=data)

    lines = boundary_lines(data, proj)
    add_lines(ax, [l for l in lines if l[0] not in DIVERGENT], colors="#a08f80", linewidths=pt(0.8), zorder=3)
    add_lines(ax, [l for l in lines if l[0] in DIVERGENT], colors="#2a8f86", linewidths=pt(1.1), zorder=3,
              linestyles=(0, (4, 2)))

    x, y, m = world_quakes(data, proj)
    for lo, _, color, size in MAG_CLASSES:
        hi = lo + 1 if lo < 8 else 99
        k = (m >= lo) & (m < hi)
        scatter_px(ax, x[k], y[k], size, c=color, edgecolors="#5a0000" if lo >= 8 else "none",
                   linewidths=pt(0.6), zorder=5 + lo)

    belt = "#8a1c0f"
    place(ax, proj, -163, 33, "环太平洋地震带", 14, belt, "bold")
    place(ax, proj, -110, -22, "环太平洋地震带", 14, belt, "bold")
    place(ax, proj, 60, 50, "欧亚地震带", 14, belt, "bold")
    place(ax, proj, 60, 43.5, "（地中海—喜马拉雅地震带）", 11, belt)
    place(ax, proj, 78, -31, "海岭地震带（洋中脊）", 13, "#1d6e67", "bold")
    finish_world(ax)

    fig_text(fig, 10, 5, "世界地震带分布", 19, w, h, weight="bold")
    handles = [dot(c, s * 1.35, edge="#5a0000" if lo >= 8 else "none") for lo, _, c, s in MAG_CLASSES]
    labels = [lab for _, lab, _, _ in MAG_CLASSES]
    handles += [seg("#a08f80", 1.2), seg("#2a8f86", 1.5, (0, (4, 2)))]
    labels += ["板块边界", "洋中脊"]
    legend_box(fig, handles, labels, w - 6, 6, w, h, size_px=11, loc="upper right", ncol=5, frame=False,
               handlelength=1.6)
    fig_text(fig, 8, h - 27, ATTR_USGS + "；" + ATTR_NE, 9.5, w, h, color=NOTE)
    fig_text(fig, 8, h - 14, ATTR_PB2002, 9.5, w, h, color=NOTE)
    save(fig, out, "world_seismic_belts.jpg", w, h)


PICTURES = {
    "world_seismic_belts.jpg": pic_world_seismic_belts,
}


def draw_all(args):
    os.makedirs(args.out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="velmora-fonts-")
    try:
        setup(tmp)
        data = Data(args.data)
        for name, fn in PICTURES.items():
            if args.only and name not in args.only:
                continue
            fn(data, args.out)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=DEFAULT_OUT, help="output folder (default: resources/learning)")
    ap.add_argument("--data", default=DEFAULT_DATA, help="trimmed data folder (default: data/ beside this file)")
    ap.add_argument("--trim-from", metavar="DIR", help="remake the trimmed data from the original data sets in DIR")
    ap.add_argument("--only", nargs="*", metavar="NAME", help="make only these pictures (file names)")
    args = ap.parse_args()
    if args.trim_from:
        trim_data(args.trim_from, args.data)
        return 0
    return draw_all(args)


if __name__ == "__main__":
    sys.exit(main())
