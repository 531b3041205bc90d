#!/usr/bin/python3
"""Draws the six learning pictures of Velmora from public data.

    python3 tools/learning_pictures/make_pictures.py [--out DIR] [--data DIR]
    python3 tools/learning_pictures/make_pictures.py --trim-from SHARED_DATA_DIR

The first form writes, into resources/learning/ by default:

    world_seismic_belts.jpg   799 x 443   世界地震带分布
    china_earthquakes.jpg     481 x 443   中国地震的分布
    china_faults.jpg          591 x 410   中国地壳断裂带分布图
    plate_tectonics.jpg      1232 x 956   全球板块构造图 (laid out at 616 x 478, drawn twice as large)
    plate_motion.jpg          615 x 410   全球板块构造运动
    volcanoes_and_belts.jpg   599 x 410   世界火山和地震带分布

each at the size (and so the proportions) of the view that shows it when the window opens (see the *_VIEW
sizes below).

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
# The window of the China-view countries: inside it the China maps draw these, outside it the ones above.
CHINA_VIEW_BOX = (60.0, 0.0, 150.0, 60.0)
# Drawn as China: China with Taiwan, 藏南 and Aksai Chin; Hong Kong; Macao; 黄岩岛.
CHINA_VIEW_CHINA = ("CHN", "HKG", "MAC", "SCR")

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
F_CV_COUNTRIES = "natural-earth-china-view/china_pov_countries.json"
F_CV_MARITIME = "natural-earth-china-view/china_pov_maritime_line.geojson"
F_CV_ISLANDS = "natural-earth-china-view/china_pov_small_islands.geojson"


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

    # Natural Earth with China's point of view (public domain), 60-150 E, 0-60 N: China (Taiwan, 藏南, Aksai
    # Chin, Hong Kong, Macao and 黄岩岛 joined into one outline, "CHN") and its neighbours, simplified by
    # 0.02 degree, pieces under 0.002 square degrees left out, only ADM0_A3 kept, 0.01 degree. The maritime
    # line and the island groups unchanged, with the sources files of the folder.
    from shapely.ops import unary_union
    cv = "natural-earth-china-view"
    countries = json.load(open(os.path.join(src, cv, "china_pov_countries.geojson"), encoding="utf-8"))
    china, parts = [], {}
    for f in countries["features"]:
        code = f["properties"]["ADM0_A3"]
        if code in CHINA_VIEW_CHINA:
            china.append(shape(f["geometry"]))
        else:
            parts[code] = shape(f["geometry"])
    parts["CHN"] = unary_union(china)
    feats = []
    for code, g in sorted(parts.items()):
        g = g.simplify(0.02, preserve_topology=True)
        g = unary_union([p for p in polygons_of(g) if p.area >= 0.002])
        if not g.is_empty:
            feats.append({"type": "Feature", "properties": {"ADM0_A3": code}, "geometry": geom_json(g)})
    write_json(os.path.join(dst, F_CV_COUNTRIES), {"features": feats})
    for name in ("china_pov_maritime_line.geojson", "china_pov_small_islands.geojson", "SOURCES.md",
                 "SOURCES-provinces.md"):
        copy(os.path.join(cv, name), os.path.join(cv, name))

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

# The size of the view that shows each picture in the window at its first size (843 x 732): every picture is
# laid out at its view's proportions, so that no view has to stretch it. 中国地壳断裂带分布图 is shown at its
# own size, as is 世界火山和地震带分布, which fills its area.
WORLD_BELTS_VIEW = (799, 443)
CHINA_QUAKES_VIEW = (481, 443)
CHINA_FAULTS_VIEW = (591, 410)
PLATE_TECTONICS_VIEW = (616, 478)
PLATE_MOTION_VIEW = (615, 410)
VOLCANOES_VIEW = (599, 410)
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
    # A hair over the size, so that w / DPI * DPI never truncates to one pixel less.
    fig = plt.figure(figsize=((w + 0.001) / DPI, (h + 0.001) / DPI), dpi=DPI)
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


def save(fig, out_dir, name, w, h, scale=1):
    """Writes the picture laid out at w x h, drawn at scale times that size."""
    check_glyphs(fig, name)
    w, h = w * scale, h * scale
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=DPI * scale)
    plt.close(fig)
    from PIL import Image
    buf.seek(0)
    img = Image.open(buf).convert("RGB")
    if img.size != (w, h):
        raise SystemExit("%s: drawn %dx%d, expected %dx%d" % (name, img.size[0], img.size[1], w, h))
    path = os.path.join(out_dir, name)
    img.save(path, format="JPEG", quality=90, subsampling=0, optimize=True)
    shown = os.path.relpath(path, REPO) if os.path.abspath(path).startswith(REPO + os.sep) else path
    print("wrote %s (%dx%d, %d bytes)" % (shown, w, h, os.path.getsize(path)))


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
    """Cuts lon/lat polygons at the projection's frame edge, moves the western piece by 360 degrees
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

    def china_view(self):
        """China's outline and its neighbours [(code, geometry)], as China draws them."""
        from shapely.geometry import shape
        china, others = None, []
        for f in self.json(F_CV_COUNTRIES)["features"]:
            g = shape(f["geometry"])
            if not g.is_valid:
                g = g.buffer(0)
            if f["properties"]["ADM0_A3"] == "CHN":
                china = g
            else:
                others.append((f["properties"]["ADM0_A3"], g))
        return china, others

    def maritime_line(self):
        return [f["geometry"]["coordinates"] for f in self.json(F_CV_MARITIME)["features"]]

    def islands(self):
        """One point a piece of the South China Sea island groups: (name, lon, lat)."""
        from shapely.geometry import shape
        return [(f["properties"]["NAME_ZH"], p.centroid.x, p.centroid.y) for f in self.json(F_CV_ISLANDS)["features"]
                for p in polygons_of(shape(f["geometry"]))]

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
    opts = dict(borderpad=0.4, handletextpad=0.5, labelspacing=0.22, borderaxespad=0.0, columnspacing=1.2)
    opts.update(kw)
    leg = fig.legend(handles, labels, loc=loc, bbox_to_anchor=(x_px / w, 1 - y_px / h), ncol=ncol,
                     fontsize=pt(size_px), frameon=frame, framealpha=0.88, edgecolor="#bbbbbb",
                     title=title, title_fontsize=pt(size_px), **opts)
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

ATTR_USGS = "地震：U.S. Geological Survey, ANSS Comprehensive Earthquake Catalog (ComCat)"
ATTR_PB2002 = ("板块边界：P. Bird (2003), An updated digital model of plate boundaries, Geochem. Geophys. Geosyst. "
               "4(3), 1027, doi:10.1029/2001GC000252; GIS conversion by Hugo Ahlenius, Nordpil (ODC-By 1.0)")
ATTR_NOAA = ("National Geophysical Data Center / World Data Service (NGDC/WDS): NCEI/WDS Global Significant "
             "Earthquake Database. NOAA National Centers for Environmental Information. doi:10.7289/V5TD9V7K")
ATTR_NE = "Made with Natural Earth"


def text_width(fig, text, size_px, **kw):
    t = fig.text(0, 0, text, fontsize=pt(size_px), **kw)
    width = t.get_window_extent(fig.canvas.get_renderer()).width
    t.remove()
    return width


def wrap(fig, text, size_px, max_px):
    """Greedy line breaking: Latin words stay whole, Chinese may break between any two characters."""
    import re
    tokens = re.findall(r"[^\s\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]+\s*|\s+|.", text)
    lines, line = [], ""
    for tok in tokens:
        trial = line + tok
        if line and text_width(fig, trial.rstrip(), size_px) > max_px and tok.strip() not in "，；：。、）":
            lines.append(line.rstrip())
            line = tok.lstrip()
        else:
            line = trial
    if line.strip():
        lines.append(line.rstrip())
    return lines


def attribution(fig, paragraphs, w, h, size_px=9.5, x_px=7, bottom_px=3, color=NOTE, strip=True):
    """Small source lines at the bottom, wrapped to the picture's width, on a light strip."""
    gap = size_px * 1.3
    lines = [l for p in paragraphs for l in wrap(fig, p, size_px, w - 2 * x_px)]
    top = bottom_px + len(lines) * gap + 2
    if strip:
        fig.add_artist(mpatches.Rectangle((0, 0), 1, top / h, transform=fig.transFigure, facecolor="white",
                                          alpha=0.86, edgecolor="none", zorder=4))
    for i, line in enumerate(reversed(lines)):
        fig.text(x_px / w, (bottom_px + i * gap) / h, line, fontsize=pt(size_px), color=color, va="bottom",
                 zorder=5)
    return top


# ---------------------------------------------------------------------------------------------
# 1. 世界地震带分布
# ---------------------------------------------------------------------------------------------

def pic_world_seismic_belts(data, out):
    w, h = WORLD_BELTS_VIEW
    proj = EqualEarth(150)
    fig = new_figure(w, h)
    ax = world_map(fig, w, h, proj, -58, 82, 6, 31, w - 12, data=data)

    lines = boundary_lines(data, proj)
    add_lines(ax, [l for l in lines if l[0] != "OSR"], colors="#a08f80", linewidths=pt(0.8), zorder=3)
    add_lines(ax, [l for l in lines if l[0] == "OSR"], colors="#2a8f86", linewidths=pt(1.1), zorder=3,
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
    place(ax, proj, 52, 54, "欧亚地震带", 14, belt, "bold")
    place(ax, proj, 52, 48, "（地中海—喜马拉雅地震带）", 11, belt)
    place(ax, proj, 78, -31, "海岭地震带（洋中脊）", 13, "#1d6e67", "bold")
    finish_world(ax)

    fig_text(fig, 10, 5, "世界地震带分布", 19, w, h, weight="bold")
    handles = [dot(c, s * 1.35, edge="#5a0000" if lo >= 8 else "none") for lo, _, c, s in MAG_CLASSES]
    labels = [lab for _, lab, _, _ in MAG_CLASSES]
    handles += [seg("#a08f80", 1.2), seg("#2a8f86", 1.5, (0, (4, 2)))]
    labels += ["板块边界", "洋中脊"]
    legend_box(fig, handles, labels, w - 6, 6, w, h, size_px=11, loc="upper right", ncol=5, frame=False,
               handlelength=1.6)
    attribution(fig, [ATTR_USGS + "，M≥6，1900—2023年；底图：" + ATTR_NE, ATTR_PB2002], w, h, strip=False)
    save(fig, out, "world_seismic_belts.jpg", w, h)


# ---------------------------------------------------------------------------------------------
# China maps (pictures 2 and 3)
# ---------------------------------------------------------------------------------------------

def china_base(ax, data, proj, lw_px=1.0):
    """Countries as China draws them: the China-view countries inside their window, Natural Earth's
    ordinary countries beyond it (no border is drawn along the window's edge). Returns China's polygons."""
    from shapely.geometry import box
    from shapely.ops import unary_union
    window = box(*CHINA_VIEW_BOX)
    seam = window.exterior.buffer(1e-6)
    china, others = data.china_view()
    fills = [g for _, g in others]
    fills += [g.difference(window) for code, g in data.countries() if code not in ("CHN", "TWN", "HKG", "MAC")]
    fills = [p for g in fills for p in polygons_of(g)]
    add_polygons(ax, fills, proj, facecolor=OTHER_FILL, edgecolor="none", zorder=1)
    edges = []
    for p in fills:
        e = p.exterior.difference(seam)
        for part in ([e] if e.geom_type == "LineString" else getattr(e, "geoms", [])):
            if len(part.coords) > 1:
                x, y = line_xy(list(part.coords), proj)
                edges.append((None, None, x, y))
    add_lines(ax, edges, colors=OTHER_EDGE, linewidths=pt(0.6 * lw_px), zorder=1.5)
    polys = polygons_of(unary_union(china))
    add_polygons(ax, polys, proj, facecolor=CHINA_FILL, edgecolor="none", zorder=2)
    return polys


def china_map(fig, w, h, data, x0, x1, y0):
    """A China map on the Albers projection showing x0..x1 (projected) from y0 up, filling the picture."""
    proj = Albers()
    s = w / (x1 - x0)
    y1 = y0 + h / s
    ax = map_axes(fig, w, h, 0, 0, w, (x0, x1, y0, y1))
    ax.add_patch(mpatches.Rectangle((x0, y0), x1 - x0, y1 - y0, facecolor=OCEAN, edgecolor="none", zorder=0))
    ax.china_polys = china_base(ax, data, proj)
    # graticule every 10 degrees
    for lat in range(10, 61, 10):
        x, y = line_xy([(40, lat), (170, lat)], proj)
        ax.plot(x, y, color="#b9c9d6", lw=pt(0.5), zorder=3, alpha=0.8)
    for lon in range(60, 161, 10):
        x, y = line_xy([(lon, 0), (lon, 65)], proj)
        ax.plot(x, y, color="#b9c9d6", lw=pt(0.5), zorder=3, alpha=0.8)
    ax.proj = proj
    return ax


def china_outline(ax, zorder=8, lw_px=1.5):
    add_polygons(ax, ax.china_polys, ax.proj, facecolor="none", edgecolor=CHINA_EDGE, lw=pt(lw_px), zorder=zorder)


def south_china_sea(ax, data, dot_px=2.2, lw_px=1.4, zorder=9):
    """The maritime line (九段线) and a dot for every piece of the island groups."""
    lines = []
    for coords in data.maritime_line():
        x, y = line_xy(coords, ax.proj, 0.2)
        lines.append((None, None, x, y))
    add_lines(ax, lines, colors=CHINA_EDGE, linewidths=pt(lw_px), zorder=zorder, capstyle="butt")
    pts = data.islands()
    x, y = ax.proj([p[1] for p in pts], [p[2] for p in pts])
    scatter_px(ax, x, y, dot_px, c=CHINA_EDGE, edgecolors="none", zorder=zorder)


SCS_BOX = (107.0, 3.0, 122.6, 24.2)   # what the 南海诸岛 inset shows, lon/lat


def scs_inset(fig, w, h, data, right_px, bottom_px, width_px):
    """The 南海诸岛 inset, its lower right corner at (right_px, bottom_px) of the picture."""
    proj = Albers()
    lon0, lat0, lon1, lat1 = SCS_BOX
    ring = densify([(lon0, lat0), (lon1, lat0), (lon1, lat1), (lon0, lat1), (lon0, lat0)], 0.5)
    bx, by = proj(*zip(*ring))
    x0, x1, y0, y1 = float(np.min(bx)), float(np.max(bx)), float(np.min(by)), float(np.max(by))
    height_px = width_px * (y1 - y0) / (x1 - x0)
    ax = map_axes(fig, w, h, right_px - width_px, bottom_px - height_px, width_px, (x0, x1, y0, y1))
    ax.set_zorder(20)
    ax.proj = proj
    ax.add_patch(mpatches.Rectangle((x0, y0), x1 - x0, y1 - y0, facecolor=OCEAN, edgecolor="none", zorder=0))
    ax.china_polys = china_base(ax, data, proj, lw_px=0.6)
    china_outline(ax, lw_px=0.9)
    south_china_sea(ax, data, dot_px=1.6, lw_px=1.1)
    ax.add_patch(mpatches.Rectangle((0, 0), 1, 1, transform=ax.transAxes, facecolor="none", edgecolor="#5f6f7c",
                                    lw=pt(1.0), zorder=30, clip_on=False))
    ax.text(0.97, 0.025, "南海诸岛", transform=ax.transAxes, ha="right", va="bottom", fontsize=pt(9.5),
            color=TEXT, zorder=31, bbox=dict(boxstyle="square,pad=0.18", facecolor="white", edgecolor="none",
                                              alpha=0.9))
    return ax


def callout(ax, lon, lat, text, dx_px, dy_px, size_px=11, color=TEXT, weight="normal", line_color="#444444",
            ha=None, zorder=70):
    """A label dx, dy pixels away from a point, joined to it by a thin line when far enough."""
    x, y = ax.proj(ax.proj.wrap(lon), lat)
    x, y = float(x), float(y)
    tx, ty = x + dx_px * ax.px, y + dy_px * ax.px
    if ha is None:
        ha = "left" if dx_px > 3 else ("right" if dx_px < -3 else "center")
    if math.hypot(dx_px, dy_px) > 9:
        ax.plot([x, tx], [y, ty], color=line_color, lw=pt(0.8), zorder=zorder - 1,
                path_effects=halo(2.2))
    return ax.text(tx, ty, text, fontsize=pt(size_px), color=color, weight=weight, ha=ha, va="center",
                   zorder=zorder, path_effects=halo(3.0))


# ---------------------------------------------------------------------------------------------
# 2. 中国地震的分布
# ---------------------------------------------------------------------------------------------



def pic_china_earthquakes(data, out):
    w, h = CHINA_QUAKES_VIEW
    fig = new_figure(w, h)
    # The area drawn at 480 x 442 (x -0.455 to 0.405 from y -0.40 up), widened or narrowed about its middle to
    # the view's proportions with the same height of ground.
    x_mid, height = (-0.455 + 0.405) / 2, 0.86 * 442 / 480
    half = height * w / h / 2
    ax = china_map(fig, w, h, data, x_mid - half, x_mid + half, -0.40)
    proj = ax.proj

    q = data.quakes()
    order = np.argsort(q["mag"], kind="stable")
    x, y = proj(q["lon"][order], q["lat"][order])
    m = q["mag"][order]
    sizes = {6.0: 3.2, 7.0: 6.0, 8.0: 10.0}
    for lo, _, color, _ in MAG_CLASSES:
        k = (m >= lo) & (m < (lo + 1 if lo < 8 else 99))
        scatter_px(ax, x[k], y[k], sizes[lo], c=color, edgecolors="#5a1a00", linewidths=pt(0.35 if lo < 7 else 0.6),
                   zorder=10 + lo)
    hist = data.historic()
    hx, hy = proj(hist["lon"], hist["lat"])
    hs = np.where(hist["mag"] >= 8, 10.0, 6.0)
    scatter_px(ax, hx, hy, hs, facecolors="none", edgecolors="#4b2d8f", linewidths=pt(1.2), zorder=17)
    china_outline(ax)
    south_china_sea(ax, data)

    def usgs(date):
        for i, d in enumerate(q["date"]):
            if d == date:
                return q["lon"][i], q["lat"][i]
        return None

    def noaa(year, lon, lat):
        for i, yr in enumerate(hist["year"]):
            if yr == year and abs(hist["lon"][i] - lon) < 1 and abs(hist["lat"][i] - lat) < 1:
                return hist["lon"][i], hist["lat"][i]
        return None

    labels = [   # (event position, label, dx, dy in px); dates are UTC dates of the catalogue
        (usgs("1976-07-27"), "唐山 1976", 24, 10),
        (usgs("2008-05-12"), "汶川 2008", 26, -12),
        (usgs("1920-12-16"), "海原 1920", 30, 12),
        (noaa(1556, 109.7, 34.5), "华县 1556", 30, -8),
        (noaa(1668, 118.6, 35.3), "郯城 1668", 26, -14),
        (usgs("1950-08-15"), "察隅 1950", 14, -24),
        (usgs("1999-09-20"), "集集 1999", 22, 18),
    ]
    for pos, text, dx, dy in labels:
        if pos is not None:
            callout(ax, pos[0], pos[1], text, dx, dy, size_px=11, weight="bold", color="#3a1a08")

    fig_text(fig, 10, 6, "中国地震的分布", 18, w, h, weight="bold")
    handles = [dot(c, sizes[lo] * 1.1, edge="#5a1a00", edge_px=0.5) for lo, _, c, _ in MAG_CLASSES]
    labels = ["%s（1900—2023年）" % MAG_CLASSES[0][1], MAG_CLASSES[1][1], MAG_CLASSES[2][1]]
    handles.append(dot("none", 8.0, edge="#4b2d8f", edge_px=1.2))
    labels.append("1900年以前7级以上强震")
    handles.append(mpatches.Patch(facecolor=CHINA_FILL, edgecolor=CHINA_EDGE, lw=pt(1.2)))
    labels.append("中国")
    top = attribution(fig, ["地震：USGS ANSS Comprehensive Earthquake Catalog (ComCat)，1900—2023年，M≥6；"
                            "1900年以前：NOAA NCEI/WDS Global Significant Earthquake Database, "
                            "doi:10.7289/V5TD9V7K；底图：" + ATTR_NE], w, h, size_px=9)
    legend_box(fig, handles, labels, 6, h - top - 4, w, h, size_px=10.5, loc="lower left", handlelength=1.2)
    scs_inset(fig, w, h, data, w - 4, h - top - 4, 68)
    save(fig, out, "china_earthquakes.jpg", w, h)


# ---------------------------------------------------------------------------------------------
# 3. 中国地壳断裂带分布图
# ---------------------------------------------------------------------------------------------

FAULT_CLASSES = (   # (label, colour, slip types)
    ("逆断层（逆冲断层）", "#d0311f", ("Reverse", "Dextral-Reverse", "Sinistral-Reverse")),
    ("正断层", "#2463b0", ("Normal", "Sinistral-Normal", "Strike-Slip-Normal")),
    ("左旋走滑断层", "#138a3c", ("Sinistral",)),
    ("右旋走滑断层", "#8a3fae", ("Dextral",)),
    ("走滑或性质未定", "#555555", ("Strike-Slip", None)),
)

FAULT_NAMES = (   # (fz_name in the data, Chinese name, the trace point nearest to (lon, lat) is labelled, dx, dy px)
    ("Altyn Tagh Fault", "阿尔金断裂带", (88, 38.5), -10, 16),
    ("Haiyuan Fault", "海原断裂带", (104.5, 37), 30, -14),
    ("Longmen Shan Thrust Belt", "龙门山断裂带", (104, 31.5), 36, -12),
    ("Xiangshuihe - Xiaojiang Fault", "鲜水河—小江断裂带", (103, 26), 40, -10),
    ("Kunlun Fault", "东昆仑断裂带", (97, 35.5), 4, -16),
    ("Karakoram Fault", "喀喇昆仑断裂带", (79, 33), -20, -30),
    ("Red River Fault", "红河断裂带", (102.5, 23.5), 18, -24),
    ("Main Frontal Thrust", "喜马拉雅主前缘断裂", (84, 28), 4, -28),
    ("Qilian Shan - Nan Shan thrust belt", "祁连山断裂带", (99, 39), 26, 18),
    ("Shangxi Graben", "山西地堑系", (112.5, 37.5), 24, 16),
)

ATTR_GEM = ("活动断层：GEM Global Active Faults Database — R. Styron & M. Pagani (2020), Earthquake Spectra "
            "36(1_suppl), 160–180, doi:10.1177/8755293020944182; GEM Foundation (CC BY 4.0)；2017年版，经裁剪、简化，"
            "褶皱未画；含 HimaTibetMap (Styron, Taylor & Okoronkwo 2010)")


def pic_china_faults(data, out):
    w, h = CHINA_FAULTS_VIEW
    fig = new_figure(w, h)
    ax = china_map(fig, w, h, data, -0.535, 0.475, -0.375)
    proj = ax.proj
    style = {}
    for label, color, types in FAULT_CLASSES:
        for t in types:
            style[t] = color
    from matplotlib.collections import LineCollection
    by_zone = {}
    for label, color, types in FAULT_CLASSES:
        segs = []
        for f in data.faults():
            p = f["properties"]
            if style.get(p["slip_type"], "#555555") != color:
                continue
            coords = f["geometry"]["coordinates"]
            parts = coords if f["geometry"]["type"] == "MultiLineString" else [coords]
            for part in parts:
                x, y = proj(*zip(*part))
                segs.append(np.column_stack([x, y]))
        ax.add_collection(LineCollection(segs, colors=color, linewidths=pt(1.15), zorder=10,
                                         capstyle="round", joinstyle="round"))
    for f in data.faults():
        name = f["properties"]["fz_name"]
        if name:
            coords = f["geometry"]["coordinates"]
            by_zone.setdefault(name, []).append(coords)
    china_outline(ax, zorder=6)
    south_china_sea(ax, data, zorder=7)
    for name, zh, near, dx, dy in FAULT_NAMES:
        if name not in by_zone:
            continue
        lon, lat = min((pt_ for line in by_zone[name] for pt_ in line),
                       key=lambda p: (p[0] - near[0]) ** 2 + (p[1] - near[1]) ** 2)
        callout(ax, lon, lat, zh, dx, dy, size_px=10.5, weight="bold", color="#3a1a08", line_color="#555555")

    fig_text(fig, 10, 6, "中国地壳断裂带分布图", 18, w, h, weight="bold")
    handles = [seg(c, 2.0) for _, c, _ in FAULT_CLASSES]
    labels = [lab for lab, _, _ in FAULT_CLASSES]
    handles.append(mpatches.Patch(facecolor=CHINA_FILL, edgecolor=CHINA_EDGE, lw=pt(1.2)))
    labels.append("中国")
    top = attribution(fig, [ATTR_GEM + "；底图：" + ATTR_NE], w, h, size_px=9)
    legend_box(fig, handles, labels, 6, h - top - 4, w, h, size_px=10.5, loc="lower left", handlelength=1.5)
    scs_inset(fig, w, h, data, w - 4, h - top - 4, 104)
    fig_text(fig, w - 8, 8, "注：数据主要收录青藏高原及周边的活动断层，", 10, w, h, color=NOTE, ha="right",
             path_effects=halo(2.5))
    fig_text(fig, w - 8, 22, "中国东部（如郯庐断裂带）和台湾未收录。", 10, w, h, color=NOTE, ha="right",
             path_effects=halo(2.5))
    save(fig, out, "china_faults.jpg", w, h)


# ---------------------------------------------------------------------------------------------
# 4. 全球板块构造图
# ---------------------------------------------------------------------------------------------

PLATE_NAMES = {   # PB2002 code: (Chinese name, label lon, lat, size px, colour of the plate)
    "PA": ("太平洋板块", -150, 8, 17, "#f6d8a6"),
    "EU": ("欧亚板块", 85, 55, 17, "#cfe6bf"),
    "AF": ("非洲板块", 15, 5, 17, "#f7eba0"),
    "NA": ("北美板块", -100, 50, 17, "#f3c6bf"),
    "SA": ("南美板块", -57, -12, 17, "#d3cbea"),
    "AN": ("南极洲板块", 120, -68, 17, "#dde5ee"),
    "IN": ("印度板块", 77, 12, 14, "#f5be93"),
    "AU": ("澳大利亚板块", 128, -27, 16, "#bfe0e6"),
    "NZ": ("纳斯卡板块", -92, -20, 14, "#e9c4d6"),
    "PS": ("菲律宾海\n板块", 133, 19, 11.5, "#c3d6ef"),
    "AR": ("阿拉伯板块", 46, 24, 12, "#f0c7c7"),
    "CO": ("科科斯\n板块", -97, 9.5, 11.5, "#bfe3cf"),
    "CA": ("加勒比板块", -74, 15, 11.5, "#f1dca0"),
    "SO": ("索马里板块", 57, -14, 12, "#d9e6b0"),
    "JF": ("胡安·德富卡板块", -129, 45, 10.5, "#e7b9c9"),
    "SC": ("斯科舍板块", -45, -57.5, 10.5, "#cbe1c6"),
    "AM": ("阿穆尔板块", 121, 46, 11, "#efdcb0"),
    "YA": ("扬子板块", 113, 27, 11, "#f6c9b5"),
    "SU": ("巽他板块", 106, 6, 11, "#f4e7a6"),
    "OK": ("鄂霍次克板块", 153, 56, 11, "#dcd3ee"),
    "AT": ("安纳托利亚板块", 33, 39.5, 10, "#e9d6ea"),
}
MINOR_PLATE = "#e6e1d7"
# Callouts for small plates: code -> (label lon, lat) moved off the plate, with a leader line.
PLATE_CALLOUTS = {"JF": (-145, 47), "AT": (30, 47.5)}

BOUNDARY_STYLE = (   # (classes, legend label, colour, width px, dashes)
    (DIVERGENT, "离散型边界（洋中脊、裂谷）", "#d62a1f", 1.8, None),
    (TRANSFORM, "转换断层边界", "#1f8a3a", 1.4, None),
    (CONVERGENT, "汇聚型边界（碰撞带等）", "#7a3fa0", 1.6, (0, (3.5, 1.8))),
    (SUBDUCTION, "汇聚型边界：俯冲带（齿指向上覆板块）", "#1d3f8f", 1.6, None),
)


def subduction_teeth(ax, lines, color, spacing_px=15.0, base_px=6.0, height_px=5.0, zorder=9):
    """Triangles along subduction lines, on the side of the overriding plate.

    PB2002: "A/B" means plate B (right of the line's direction) dives under plate A (left);
    "A\\B" means A dives under B."""
    from matplotlib.collections import PolyCollection
    polys = []
    for cls, ident, x, y in lines:
        side = 1.0 if "/" in ident else (-1.0 if "\\" in ident else 0.0)
        if side == 0.0:
            continue
        px = np.column_stack([x, y]) / ax.px          # work in pixels
        d = np.diff(px, axis=0)
        seglen = np.hypot(d[:, 0], d[:, 1])
        total = seglen.sum()
        if total < spacing_px * 0.6:
            continue
        cum = np.concatenate([[0.0], np.cumsum(seglen)])
        start = (total % spacing_px) / 2 + spacing_px / 2 if total > spacing_px else total / 2
        for t in np.arange(start, total, spacing_px):
            k = min(np.searchsorted(cum, t, side="right") - 1, len(seglen) - 1)
            if seglen[k] == 0:
                continue
            u = d[k] / seglen[k]
            p = px[k] + u * (t - cum[k])
            n = np.array([-u[1], u[0]]) * side      # left normal, or right when side is -1
            tri = [p - u * base_px / 2, p + u * base_px / 2, p + n * height_px]
            polys.append(np.array(tri) * ax.px)
    ax.add_collection(PolyCollection(polys, facecolors=color, edgecolors=color, linewidths=pt(0.3), zorder=zorder))


def plate_fills(ax, data, proj, colour_of):
    for code, geoms in sorted(data.plates().items()):
        polys = world_polygons(geoms, proj)
        color = colour_of(code)
        add_polygons(ax, polys, proj, facecolor=color, edgecolor=color, lw=pt(0.4), zorder=1)


def pic_plate_tectonics(data, out):
    # Laid out at its view's size beside the text column, drawn at twice that for a larger window.
    w, h = PLATE_TECTONICS_VIEW
    k = 0.62                                   # label sizes of the PLATE_NAMES table at this map's width
    proj = EqualEarth(150)
    fig = new_figure(w, h)
    ax = world_map(fig, w, h, proj, -90, 90, 5, 27, w - 10, land=None, grat=False, data=data)
    plate_fills(ax, data, proj, lambda c: PLATE_NAMES.get(c, (0, 0, 0, 0, MINOR_PLATE))[4])
    add_polygons(ax, world_polygons(data.land(), proj), proj, facecolor=(1, 1, 1, 0.38), edgecolor="#6f6f6f",
                 lw=pt(0.4), zorder=2)
    graticule(ax, proj, -90, 90, color="#ffffff", lw=pt(0.35), zorder=3, alpha=0.6)
    lines = boundary_lines(data, proj)
    for classes, _, color, width, dashes in BOUNDARY_STYLE:
        sel = [l for l in lines if l[0] in classes]
        add_lines(ax, sel, colors=color, linewidths=pt(width * 0.65), zorder=8, linestyles=dashes or "solid",
                  capstyle="butt")
        if classes == SUBDUCTION:
            subduction_teeth(ax, sel, color, spacing_px=9.0, base_px=3.8, height_px=3.2)
    for code, (name, lon, lat, size, _) in PLATE_NAMES.items():
        if code in PLATE_CALLOUTS:
            continue
        place(ax, proj, lon, lat, name, max(size * k, 7.5), "#2b2b2b", "bold", halo_px=2.2, linespacing=1.0)
    ax.proj = proj
    for code, (lon, lat) in PLATE_CALLOUTS.items():
        name, plon, plat, size, _ = PLATE_NAMES[code]
        x0, y0 = proj(proj.wrap(plon), plat)
        x1, y1 = proj(proj.wrap(lon), lat)
        ax.plot([x0, x1], [y0, y1], color="#444444", lw=pt(0.6), zorder=59)
        place(ax, proj, lon, lat, name, max(size * k, 7.5), "#2b2b2b", "bold", halo_px=2.2,
              ha="right" if lon < plon else "left")
    finish_world(ax)
    map_bottom = 27 + (w - 10) * (ax.get_ylim()[1] - ax.get_ylim()[0]) / (ax.get_xlim()[1] - ax.get_xlim()[0])

    fig_text(fig, 8, 4, "全球板块构造图", 16, w, h, weight="bold")
    fig_text(fig, 8 + text_width(fig, "全球板块构造图", 16, weight="bold") + 8, 9,
             "（PB2002 板块模型：52个板块，图中标出主要板块）", 9.5, w, h, color=NOTE)
    handles = [seg(c, wd * 0.65 + 0.5, d or "-") for _, _, c, wd, d in BOUNDARY_STYLE]
    labels = [lab for _, lab, _, _, _ in BOUNDARY_STYLE]
    legend_box(fig, handles, labels, w / 2, map_bottom + 8, w, h, size_px=10.5, loc="upper center", ncol=2,
               frame=False, handlelength=2.0, columnspacing=1.6)
    notes = ["岩石圈分成几个大板块和许多小板块，它们在软流圈之上缓慢运动，每年移动几厘米。",
             "相邻板块在边界处张裂、错动或碰撞、俯冲，地震和火山大多发生在板块边界附近。"]
    for i, line in enumerate(notes):
        fig_text(fig, w / 2, map_bottom + 52 + i * 18, line, 11, w, h, ha="center")
    attribution(fig, [ATTR_PB2002 + "；底图：" + ATTR_NE], w, h, size_px=8.5, strip=False)
    save(fig, out, "plate_tectonics.jpg", w, h, scale=2)


# ---------------------------------------------------------------------------------------------
# 5. 全球板块构造运动
# ---------------------------------------------------------------------------------------------

# PB2002 code -> NNR-MORVEL56 code (case matters: "nb" is Nubia, "NB" North Bismarck).
MORVEL_CODE = {"AF": "nb", "AM": "am", "AN": "an", "AR": "ar", "AU": "au", "CA": "ca", "CO": "co", "EU": "eu",
               "IN": "IN", "JF": "jf", "NA": "na", "NZ": "nz", "PA": "pa", "PS": "ps", "RI": "ri", "SA": "sa",
               "SO": "sm", "SU": "su", "YA": "yz", "SC": "SC", "SW": "SW"}
EARTH_RADIUS_KM = 6371.0
ARROW_5CM_PX = 24.0


def plate_velocity(pole, lon, lat):
    """East and north velocity (mm/yr) at (lon, lat) of a plate rotating about pole = (lat, lon, deg/Ma)."""
    plat, plon, rate = pole
    w = math.radians(rate) * EARTH_RADIUS_KM          # km/Ma == mm/yr
    pl, pp = math.radians(plat), math.radians(plon)
    wx, wy, wz = w * math.cos(pl) * math.cos(pp), w * math.cos(pl) * math.sin(pp), w * math.sin(pl)
    la, lo = math.radians(lat), math.radians(lon)
    rx, ry, rz = math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la)
    vx, vy, vz = wy * rz - wz * ry, wz * rx - wx * rz, wx * ry - wy * rx
    east = -math.sin(lo) * vx + math.cos(lo) * vy
    north = -math.sin(la) * math.cos(lo) * vx - math.sin(la) * math.sin(lo) * vy + math.cos(la) * vz
    return east, north


def velocity_grid(data, step=20.0):
    """Points of a staggered grid inside the main plates, with their velocity: (lon, lat, code, e, n)."""
    from shapely.geometry import Point
    from shapely.prepared import prep
    poles = data.poles()
    plates = [(code, prep(g)) for code, geoms in sorted(data.plates().items()) if code in MORVEL_CODE
              for g in geoms]
    out = []
    for row, lat in enumerate(np.arange(-60.0, 80.1, step)):
        n = max(3, int(round(360.0 * math.cos(math.radians(lat)) / step)))
        offset = (row % 2) * 0.5
        for k in range(n):
            lon = -180.0 + (k + offset) * 360.0 / n
            lon = ((lon + 180.0) % 360.0) - 180.0
            p = Point(lon, lat)
            for code, g in plates:
                if g.contains(p):
                    e, nn = plate_velocity(poles[MORVEL_CODE[code]], lon, lat)
                    out.append((lon, float(lat), code, e, nn))
                    break
    return out


def pic_plate_motion(data, out):
    w, h = PLATE_MOTION_VIEW
    map_left, map_top, map_width = 46, 30, w - 92    # narrower than the picture: the notes need the height
    proj = EqualEarth(150)
    fig = new_figure(w, h)
    ax = world_map(fig, w, h, proj, -78, 88, map_left, map_top, map_width, data=data)
    lines = boundary_lines(data, proj)
    for classes, _, color, width, dashes in BOUNDARY_STYLE:
        add_lines(ax, [l for l in lines if l[0] in classes], colors=color, linewidths=pt(width * 0.8), zorder=4,
                  linestyles=dashes or "solid")
    pts = velocity_grid(data)
    X, Y, U, V = [], [], [], []
    for lon, lat, code, e, n in pts:
        speed = math.hypot(e, n)
        if speed < 1e-6:
            continue
        x0, y0 = proj(proj.wrap(lon), lat)
        d = 0.05   # degrees: direction of the velocity as drawn on this projection
        x1, y1 = proj(proj.wrap(lon + d * e / speed / max(math.cos(math.radians(lat)), 0.05)),
                      lat + d * n / speed)
        dx, dy = float(x1 - x0), float(y1 - y0)
        norm = math.hypot(dx, dy)
        length = speed / 50.0 * ARROW_5CM_PX * ax.px
        X.append(float(x0))
        Y.append(float(y0))
        U.append(dx / norm * length)
        V.append(dy / norm * length)
    q = ax.quiver(X, Y, U, V, angles="xy", scale_units="xy", scale=1, units="xy", pivot="middle",
                  color="#14213d", width=1.7 * ax.px, headwidth=3.4, headlength=3.8, headaxislength=3.4,
                  minlength=0.5, zorder=20, edgecolor="white", linewidth=pt(0.4))
    for code in ("PA", "EU", "AF", "NA", "SA", "AN", "IN", "AU", "NZ"):
        name, lon, lat, size, _ = PLATE_NAMES[code]
        lat = {"AN": -70, "PA": -10, "EU": 66, "AF": 10, "NZ": -30, "SA": -30, "NA": 50, "IN": 10,
               "AU": -30}.get(code, lat)
        lon = {"PA": -140, "AF": 12, "IN": 80, "AU": 125, "NZ": -100, "SA": -58}.get(code, lon)
        place(ax, proj, lon, lat, name.replace("\n", ""), 11, "#6b4a2b", "bold", halo_px=2.8, zorder=15)
    finish_world(ax)

    fig_text(fig, 10, 6, "全球板块构造运动", 18, w, h, weight="bold")
    fig_text(fig, w - 10, 12, "箭头：板块运动的方向和速度（无净旋转参考系）", 10.5, w, h, color=NOTE, ha="right")
    # legend under the map: arrow scale and boundary styles
    ytop = map_top + map_width * (ax.get_ylim()[1] - ax.get_ylim()[0]) / (ax.get_xlim()[1] - ax.get_xlim()[0]) + 4
    ax.quiverkey(q, 24 / w, 1 - (ytop + 10) / h, 50.0 / 50.0 * ARROW_5CM_PX * ax.px, "5 厘米/年",
                 labelpos="E", coordinates="figure", fontproperties={"size": pt(10.5)}, labelsep=0.08)
    handles = [seg(c, wd * 0.8 + 0.6, d or "-") for _, _, c, wd, d in BOUNDARY_STYLE]
    labels = ["离散型边界", "转换断层边界", "汇聚型边界（碰撞带等）", "俯冲带"]
    legend_box(fig, handles, labels, 118, ytop + 1, w, h, size_px=10.5, loc="upper left", ncol=4, frame=False,
               handlelength=1.6, columnspacing=0.9)
    poles = data.poles()

    def motion(code, lon, lat):
        e, n = plate_velocity(poles[code], lon, lat)
        az = math.degrees(math.atan2(e, n)) % 360
        way = ("北", "东北", "东", "东南", "南", "西南", "西", "西北")[int((az + 22.5) // 45) % 8]
        return "%.1f" % (math.hypot(e, n) / 10), way

    pa, ind, au, nz = motion("pa", -155, 20), motion("IN", 78, 22), motion("au", 135, -25), motion("nz", -90, -20)
    notes = [
        "板块运动的速度一般为每年几厘米。太平洋板块在夏威夷附近每年约向%s运动%s厘米；" % (pa[1], pa[0]),
        "印度板块每年约向%s运动%s厘米，与欧亚板块碰撞，隆起了喜马拉雅山脉和青藏高原；" % (ind[1], ind[0]),
        "澳大利亚板块每年约向%s运动%s厘米；纳斯卡板块每年约向%s运动%s厘米，俯冲到南美板块之下。"
        % (au[1], au[0], nz[1], nz[0]),
    ]
    for i, line in enumerate(notes):
        fig_text(fig, 10, ytop + 24 + i * 15, line, 10.5, w, h, color=TEXT)
    attribution(fig, ["板块运动：NNR-MORVEL56 (Argus, Gordon & DeMets 2011)，v = ω × r；" + ATTR_PB2002
                      + "；底图：" + ATTR_NE], w, h, size_px=8, strip=False)
    save(fig, out, "plate_motion.jpg", w, h)


# ---------------------------------------------------------------------------------------------
# 6. 世界火山和地震带分布
# ---------------------------------------------------------------------------------------------

ATTR_VOLCANO = ("火山：NOAA NCEI/NGDC Volcano Location Database, from Smithsonian Institution Global Volcanism "
                "Program, Volcanoes of the World")


def pic_volcanoes(data, out):
    w, h = VOLCANOES_VIEW
    proj = EqualEarth(150)
    fig = new_figure(w, h)
    ax = world_map(fig, w, h, proj, -60, 80, 4, 30, 592, data=data)
    x, y, m = world_quakes(data, proj)
    scatter_px(ax, x, y, 2.1, c="#3f79b5", edgecolors="none", alpha=0.7, zorder=5)
    v = data.volcanoes()
    recent = np.array([code in ("D1", "D2") for code in v["last"]])
    vx, vy = proj(proj.wrap(v["lon"]), v["lat"])
    scatter_px(ax, vx[~recent], vy[~recent], 4.4, marker="^", c="#f39a3c", edgecolors="#8a4a10",
               linewidths=pt(0.35), zorder=7)
    scatter_px(ax, vx[recent], vy[recent], 5.4, marker="^", c="#d7261e", edgecolors="#5a0a05",
               linewidths=pt(0.45), zorder=8)
    belt = "#6b1a0e"
    place(ax, proj, -165, 35, "环太平洋火山地震带", 12, belt, "bold")
    place(ax, proj, 62, 54, "地中海—喜马拉雅", 11.5, belt, "bold")
    place(ax, proj, 62, 48, "火山地震带", 11.5, belt, "bold")
    finish_world(ax)
    ybottom = 30 + 592 * (ax.get_ylim()[1] - ax.get_ylim()[0]) / (ax.get_xlim()[1] - ax.get_xlim()[0])

    fig_text(fig, 8, 5, "世界火山和地震带分布", 17, w, h, weight="bold")
    handles = [dot("#d7261e", 7.5, edge="#5a0a05", marker="^"), dot("#f39a3c", 6.5, edge="#8a4a10", marker="^"),
               dot("#3f79b5", 4.0)]
    labels = ["1900年以来喷发过的火山", "其他火山", "地震震中（M≥6，1900—2023年）"]
    attribution(fig, [ATTR_VOLCANO + "；", ATTR_USGS + "；底图：" + ATTR_NE], w, h, size_px=9, strip=False)
    legend_box(fig, handles, labels, w / 2, ybottom + 9, w, h, size_px=11, loc="upper center", ncol=3,
               frame=False, handlelength=1.2, columnspacing=1.0)
    fig_text(fig, w / 2, ybottom + 33, "火山和地震大多分布在板块边界附近，集中在环太平洋带和地中海—喜马拉雅带。", 11.5,
             w, h, ha="center")
    save(fig, out, "volcanoes_and_belts.jpg", w, h)


PICTURES = {
    "world_seismic_belts.jpg": pic_world_seismic_belts,
    "china_earthquakes.jpg": pic_china_earthquakes,
    "china_faults.jpg": pic_china_faults,
    "plate_tectonics.jpg": pic_plate_tectonics,
    "plate_motion.jpg": pic_plate_motion,
    "volcanoes_and_belts.jpg": pic_volcanoes,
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
