#!/usr/bin/python3
"""Makes Plugins/ChinaEarthquakeMap/MB.htm, the offline page template of the China earthquake map.

Data: natural-earth-china-view/ (Natural Earth, public domain, with China's point of view applied: Taiwan,
藏南, Aksai Chin and the South China Sea islands inside China), from the data folder: the countries, the
South China Sea maritime line, the Paracel, Spratly and Scarborough islands, and the province lines and
label points. How those files were made: natural-earth-china-view/SOURCES.md and SOURCES-provinces.md.

The map is projected (equirectangular, x = (lon - 70) * 800 / 70, y = (55 - lat) * 14), clipped,
simplified and inlined as SVG paths. An inset in the lower right corner, "南海诸岛", shows the South
China Sea at a smaller scale by reusing the same geometry (<use href="#baseMap">). Needs Debian's
python3-shapely (for joining China's pieces); the output is the same on every run.

Run from anywhere (make_template.sh installs python3-shapely first when missing):
    tools/chinamap/make_template.sh [OUTPUT] [--data DATA_DIR]
OUTPUT defaults to the repository's Plugins/ChinaEarthquakeMap/MB.htm; DATA_DIR, the folder holding
natural-earth-china-view/, defaults to ../shared/data beside the repository.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
DEFAULT_OUT = os.path.join(REPO, "Plugins", "ChinaEarthquakeMap", "MB.htm")
DEFAULT_DATA = os.path.join(os.path.dirname(REPO), "shared", "data")
CHINA_VIEW = "natural-earth-china-view"
F_COUNTRIES = "china_pov_countries.geojson"
F_MARITIME = "china_pov_maritime_line.geojson"
F_ISLANDS = "china_pov_small_islands.geojson"
F_PROVINCES = "china_provinces.geojson"
F_PROVINCE_LINES = "china_province_lines.geojson"

# Map window and projection (must match lonLatToXY in the page script).
LON0, LON1, LAT0, LAT1 = 70.0, 140.0, 15.0, 55.0
W, H = 800, 560
KX = W / (LON1 - LON0)   # px per degree of longitude
KY = H / (LAT1 - LAT0)   # px per degree of latitude (14)

# The South China Sea inset: what it shows (lon/lat) and at what scale of the main map.
INSET_LON0, INSET_LON1, INSET_LAT0, INSET_LAT1 = 105.5, 123.0, 2.8, 24.5
INSET_SCALE = 0.6
INSET_RIGHT, INSET_BOTTOM = 8, 30    # px from the map's right and bottom edges (the footer covers the bottom)
DIAOYU_BOX = (123.3, 25.6, 124.7, 26.1)
# Geometry is kept down to this latitude, so that the inset has it.
SOUTH = 1.0

# Drawn in China's colour: China (with Taiwan, 藏南, Aksai Chin), Hong Kong, Macao, 黄岩岛.
CHINA = ("CHN", "HKG", "MAC", "SCR")
MARGIN = 6.0             # clip a little outside the view so edge strokes stay hidden
TOL_CHINA = 0.2          # simplification tolerance, px
TOL_OTHER = 0.4
TOL_LINES = 0.3
MIN_AREA = 0.8           # drop rings smaller than this, px^2

# Province labels: short names at Natural Earth's label points; some moved (px) off crowded places.
# 北京 is left out because the capital has its own label.
LABEL_SKIP = ("北京",)
LABEL_SHIFT = {"天津": (21, 7), "香港": (6, 8), "澳门": (-9, 8), "河北": (-6, 8), "上海": (15, 2),
               "甘肃": (12, 14)}

PLACE_ABC = "<|--" + "ABC--|>"
PLACE_TIME = "<|--" + "Time--|>"


def project(lon, lat):
    return ((lon - LON0) * KX, (LAT1 - lat) * KY)


def clip_ring(ring, x0, y0, x1, y1):
    """Sutherland-Hodgman clip of a closed ring (list of (x, y), not repeated) to a rectangle."""
    edges = (
        (lambda p: p[0] >= x0, lambda a, b: _ix(a, b, x0)),
        (lambda p: p[0] <= x1, lambda a, b: _ix(a, b, x1)),
        (lambda p: p[1] >= y0, lambda a, b: _iy(a, b, y0)),
        (lambda p: p[1] <= y1, lambda a, b: _iy(a, b, y1)),
    )
    pts = ring
    for inside, cross in edges:
        if not pts:
            break
        out = []
        prev = pts[-1]
        for cur in pts:
            if inside(cur):
                if not inside(prev):
                    out.append(cross(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cross(prev, cur))
            prev = cur
        pts = out
    return pts


def _ix(a, b, x):
    t = (x - a[0]) / (b[0] - a[0])
    return (x, a[1] + t * (b[1] - a[1]))


def _iy(a, b, y):
    t = (y - a[1]) / (b[1] - a[1])
    return (a[0] + t * (b[0] - a[0]), y)


def _seg_dist2(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    if dx == 0 and dy == 0:
        return (p[0] - a[0]) ** 2 + (p[1] - a[1]) ** 2
    t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    qx, qy = a[0] + t * dx, a[1] + t * dy
    return (p[0] - qx) ** 2 + (p[1] - qy) ** 2


def simplify(pts, tol):
    """Douglas-Peucker on an open polyline (iterative)."""
    n = len(pts)
    if n < 3:
        return pts[:]
    keep = [False] * n
    keep[0] = keep[-1] = True
    tol2 = tol * tol
    stack = [(0, n - 1)]
    while stack:
        i, j = stack.pop()
        best, idx = -1.0, -1
        for k in range(i + 1, j):
            d = _seg_dist2(pts[k], pts[i], pts[j])
            if d > best:
                best, idx = d, k
        if idx >= 0 and best > tol2:
            keep[idx] = True
            stack.append((i, idx))
            stack.append((idx, j))
    return [p for p, k in zip(pts, keep) if k]


def simplify_ring(ring, tol):
    # Split the closed ring at its first point and the point farthest from it.
    p0 = ring[0]
    far = max(range(len(ring)), key=lambda k: (ring[k][0] - p0[0]) ** 2 + (ring[k][1] - p0[1]) ** 2)
    a = simplify(ring[: far + 1], tol)
    b = simplify(ring[far:] + [p0], tol)
    return a[:-1] + b[:-1]


def area(ring):
    s = 0.0
    for k in range(len(ring)):
        x1, y1 = ring[k - 1]
        x2, y2 = ring[k]
        s += x1 * y2 - x2 * y1
    return abs(s) / 2.0


def fmt(t):
    """Integer tenths of a pixel as a short number."""
    neg = t < 0
    t = abs(t)
    s = str(t // 10) if t % 10 == 0 else "%d.%d" % (t // 10, t % 10)
    if s.startswith("0."):
        s = s[1:]
    return "-" + s if neg else s


def join_nums(nums):
    out = []
    for k, v in enumerate(nums):
        s = fmt(v)
        if k and not s.startswith("-"):
            out.append(" ")
        out.append(s)
    return "".join(out)


def ring_path(ring):
    pts = []
    for x, y in ring:
        q = (int(round(x * 10)), int(round(y * 10)))
        if not pts or pts[-1] != q:
            pts.append(q)
    while len(pts) > 1 and pts[-1] == pts[0]:
        pts.pop()
    if len(pts) < 3:
        return ""
    d = ["M" + join_nums(pts[0]) + "l"]
    rel = []
    for k in range(1, len(pts)):
        rel += [pts[k][0] - pts[k - 1][0], pts[k][1] - pts[k - 1][1]]
    d.append(join_nums(rel))
    d.append("z")
    return "".join(d)


def polygons(geom):
    if geom["type"] == "Polygon":
        return [geom["coordinates"]]
    if geom["type"] == "MultiPolygon":
        return geom["coordinates"]
    return []


CLIP = (-MARGIN, -MARGIN, W + MARGIN, (LAT1 - SOUTH) * KY + MARGIN)


def rings_path(rings, tol):
    """Closed lon/lat rings projected, clipped, simplified, as one SVG path."""
    parts = []
    for ring in rings:
        pr = [project(lon, lat) for lon, lat in ring]
        if len(pr) > 1 and pr[0] == pr[-1]:
            pr = pr[:-1]
        pr = clip_ring(pr, *CLIP)
        if len(pr) < 3 or area(pr) < MIN_AREA:
            continue
        pr = simplify_ring(pr, tol)
        if len(pr) < 3 or area(pr) < MIN_AREA:
            continue
        d = ring_path(pr)
        if d:
            parts.append(d)
    return "".join(parts)


def lines_path(lines, tol):
    """Open lon/lat lines projected and simplified, as one SVG path (all lie inside the view)."""
    parts = []
    for line in lines:
        pts = simplify([project(lon, lat) for lon, lat in line], tol)
        q = []
        for x, y in pts:
            t = (int(round(x * 10)), int(round(y * 10)))
            if not q or q[-1] != t:
                q.append(t)
        if len(q) < 2:
            continue
        rel = []
        for k in range(1, len(q)):
            rel += [q[k][0] - q[k - 1][0], q[k][1] - q[k - 1][1]]
        parts.append("M" + join_nums(q[0]) + "l" + join_nums(rel))
    return "".join(parts)


def line_parts(geom):
    if geom["type"] == "LineString":
        return [geom["coordinates"]]
    if geom["type"] == "MultiLineString":
        return geom["coordinates"]
    return []


def load_json(data_dir, name):
    with open(os.path.join(data_dir, CHINA_VIEW, name), encoding="utf-8") as f:
        return json.load(f)


def load_map(data_dir):
    try:
        from shapely.geometry import box, mapping, shape
        from shapely.ops import unary_union
    except ImportError:
        raise SystemExit("needs the Debian package python3-shapely (scripts/ensure-packages.sh python3-shapely)")
    countries = load_json(data_dir, F_COUNTRIES)["features"]
    china, others = [], []
    for feat in countries:
        code = feat["properties"]["ADM0_A3"]
        if code in CHINA:
            china.append(shape(feat["geometry"]))
        else:
            d = rings_path([r for poly in polygons(feat["geometry"]) for r in poly], TOL_OTHER)
            if d:
                others.append((code, d))
    others.sort()
    # One outline, so that Hong Kong's border with Guangdong is no national boundary.
    joined = unary_union(china)
    union = mapping(joined)
    # 钓鱼岛 and its islets are far below a pixel too.
    diaoyu = [(p.centroid.x, p.centroid.y) for p in joined.geoms if box(*DIAOYU_BOX).contains(p)]
    china_d = rings_path([r for poly in polygons(union) for r in poly], TOL_CHINA)

    province_lines = lines_path([part for f in load_json(data_dir, F_PROVINCE_LINES)["features"]
                                 for part in line_parts(f["geometry"])], TOL_LINES)
    maritime = lines_path([part for f in load_json(data_dir, F_MARITIME)["features"]
                           for part in line_parts(f["geometry"])], 0.1)
    labels = []
    for f in load_json(data_dir, F_PROVINCES)["features"]:
        p = f["properties"]
        if p["name_zh_short"] not in LABEL_SKIP:
            labels.append((p["gb2260"], p["name_zh_short"], p["label_lon"], p["label_lat"]))
    labels.sort()
    # The island groups are far below a pixel: one dot a piece, at the piece's centre.
    islands = []
    for f in load_json(data_dir, F_ISLANDS)["features"]:
        for poly in shape(f["geometry"]).geoms if f["geometry"]["type"] == "MultiPolygon" else [shape(f["geometry"])]:
            c = poly.centroid
            islands.append((f["properties"]["NAME_ZH"], c.x, c.y))
    return {"china": china_d, "others": others, "provinceLines": province_lines, "maritime": maritime,
            "labels": labels, "islands": islands, "diaoyu": diaoyu}


def xy(lon, lat):
    x, y = project(lon, lat)
    return "%g" % round(x, 1), "%g" % round(y, 1)


def inset_box():
    """(x, y, width, height) of the inset on the map, and its view box in map units."""
    vx, vy = project(INSET_LON0, INSET_LAT1)
    vx1, vy1 = project(INSET_LON1, INSET_LAT0)
    vw, vh = vx1 - vx, vy1 - vy
    w, h = vw * INSET_SCALE, vh * INSET_SCALE
    return (W - INSET_RIGHT - w, H - INSET_BOTTOM - h, w, h), (vx, vy, vw, vh)


def graticule():
    lines, labels = [], []
    (ix, iy, iw, ih), _ = inset_box()
    for lon in range(75, 140, 5):
        x, _ = xy(lon, LAT0)
        lines.append("M%s 0V%d" % (x, H))
    for lat in range(20, 55, 5):
        _, y = xy(LON0, lat)
        lines.append("M0 %sH%d" % (y, W))
    for lon in range(80, 140, 10):
        x, _ = xy(lon, LAT0)
        if float(x) + 16 < ix:   # not under the inset
            labels.append('<text x="%s" y="%d" text-anchor="middle">%d°E</text>' % (x, H - 26, lon))
    for lat in range(20, 55, 10):
        _, y = xy(LON0, lat)
        labels.append('<text x="4" y="%s" dy="11">%d°N</text>' % (y, lat))
    return "".join(lines), "\n".join(labels)


def province_labels(labels):
    out = []
    for _, name, lon, lat in labels:
        x, y = project(lon, lat)
        dx, dy = LABEL_SHIFT.get(name, (0, 0))
        out.append('<text x="%g" y="%g">%s</text>' % (round(x + dx, 1), round(y + dy + 3, 1), name))
    return "\n".join(out)


def place_labels():
    out = []
    x, y = xy(116.40, 39.90)   # Beijing
    out.append('<path class="capital" d="M%s %sm0-5l1.2 3.4 3.6.1-2.9 2.2 1 3.5-2.9-2.1-2.9 2.1 1-3.5-2.9-2.2 3.6-.1z"/>'
               % (x, y))
    out.append('<text class="city" x="%s" y="%s" dx="6" dy="-4">北京</text>' % (x, y))
    x, y = xy(123.53, 25.77)
    out.append('<text class="isl-small" x="%s" y="%s" dx="-3" dy="-5" text-anchor="middle">钓鱼岛</text>' % (x, y))
    for name, lon, lat in (("黄海", 123.6, 35.2), ("东海", 125.2, 28.6), ("南海", 115.6, 18.2)):
        x, y = xy(lon, lat)
        out.append('<text class="sea" x="%s" y="%s" text-anchor="middle">%s</text>' % (x, y, name))
    return "\n".join(out)


def island_dots(islands, r=1.6):
    return "".join('<circle cx="%g" cy="%g" r="%g"/>' % (tuple(round(v, 1) for v in project(lon, lat)) + (r,))
                   for _, lon, lat in islands)


def inset(islands):
    """The South China Sea inset: its own frame, the base map and the quake markers again, at a smaller scale."""
    (x, y, w, h), (vx, vy, vw, vh) = inset_box()
    labels = []
    for text, lon, lat, anchor in (("西沙群岛", 112.0, 17.6, "middle"), ("南沙群岛", 114.2, 7.0, "middle"),
                                   ("黄岩岛", 117.2, 15.9, "end"), ("海南", 109.7, 19.2, "middle"),
                                   ("南海", 114.0, 13.0, "middle")):
        px, py = xy(lon, lat)
        cls = "sea" if text == "南海" else "isl"
        labels.append('<text class="%s" x="%s" y="%s" text-anchor="%s">%s</text>' % (cls, px, py, anchor, text))
    r = lambda v: "%g" % round(v, 1)
    return "\n".join([
        '<g id="scsInset">',
        '<rect class="sea-bg" x="%s" y="%s" width="%s" height="%s"/>' % (r(x), r(y), r(w), r(h)),
        '<svg id="scsInsetView" x="%s" y="%s" width="%s" height="%s" viewBox="%s %s %s %s">'
        % (r(x), r(y), r(w), r(h), r(vx), r(vy), r(vw), r(vh)),
        '<use href="#baseMap"/>',
        '<g class="inset-labels">',
        "\n".join(labels),
        "</g>",
        '<use href="#quakes"/>',
        "</svg>",
        '<rect class="inset-frame" x="%s" y="%s" width="%s" height="%s"/>' % (r(x), r(y), r(w), r(h)),
        '<rect class="inset-title-bg" x="%s" y="%s" width="52" height="17"/>' % (r(x + w - 53), r(y + h - 18)),
        '<text class="inset-title" x="%s" y="%s" text-anchor="end">南海诸岛</text>' % (r(x + w - 4), r(y + h - 5)),
        "</g>",
    ])


STYLE = """
html,body{margin:0;padding:0;width:100%;height:100%;overflow:hidden;background:#e8ecf0;}
body{font-family:"Microsoft YaHei","PingFang SC","Noto Sans CJK SC","Source Han Sans SC","WenQuanYi Micro Hei","Noto Sans SC",sans-serif;font-size:12px;color:#223;}
#map{position:absolute;left:0;top:0;width:100%;height:100%;display:block;}
#map .sea-bg{fill:#d9e9f5;}
#map .frame{fill:none;stroke:#b7c2cc;stroke-width:1;}
#map .grid{fill:none;stroke:#a9c4da;stroke-width:.6;stroke-dasharray:3 3;}
#map .grid-label{font-size:10px;fill:#6d8aa3;}
#map .province-label{font-size:9px;fill:#8d7c66;fill-opacity:.8;text-anchor:middle;}
#map .isl{font-size:14px;fill:#7b2d1e;}
#map .isl-small{font-size:9px;fill:#7b2d1e;fill-opacity:.8;}
#map .inset-labels .sea{font-size:18px;}
#map .inset-frame{fill:none;stroke:#7d8e9c;stroke-width:1;}
#map .inset-title-bg{fill:#fff;fill-opacity:.85;}
#map .inset-title{font-size:11px;fill:#333;}
#map .capital{fill:#c0392b;}
#map .city{font-size:12px;fill:#7b2d1e;font-weight:bold;}
#map .sea{font-size:13px;fill:#5f86a8;fill-opacity:.8;letter-spacing:4px;}
#map .quake.pulse circle.halo{animation:halo 1.6s ease-out infinite;transform-box:fill-box;transform-origin:center;}
@keyframes halo{from{transform:scale(1);opacity:.9;}to{transform:scale(2.4);opacity:0;}}
#map .quake{cursor:pointer;}
#map .quake:hover circle.ring{fill-opacity:.85;}
#map .user-label{font-size:11px;fill:#333;}
.panel{position:absolute;background:rgba(255,255,255,.86);border:1px solid #c9d3dc;border-radius:4px;box-shadow:0 1px 3px rgba(0,0,0,.12);}
#title{left:8px;top:8px;padding:4px 10px;font-size:16px;font-weight:bold;color:#8e2a16;}
#note{left:8px;top:42px;padding:3px 10px;font-size:13px;color:#555;}
#list{right:8px;top:8px;max-width:270px;padding:4px 8px;line-height:18px;}
#list .head{font-weight:bold;color:#8e2a16;}
#list .item{white-space:nowrap;overflow:hidden;text-overflow:ellipsis;}
#list .item b{color:#e02020;}
#tip{position:absolute;pointer-events:none;padding:3px 8px;background:rgba(40,40,40,.9);color:#fff;border-radius:3px;font-size:12px;white-space:nowrap;z-index:5;}
#footer{left:0;right:0;bottom:0;border-radius:0;border-width:1px 0 0 0;padding:1px 8px;font-size:12px;line-height:18px;display:flex;gap:14px;align-items:center;white-space:nowrap;overflow:hidden;}
#footer .local{color:#667;}
#footer .credit{margin-left:auto;font-size:10px;color:#889;}
[hidden]{display:none !important;}
"""

API_DOC = """<!--
  中国地震动态图 (Velmora) - generated by tools/chinamap/make_template.py; edit the generator, not this file.
  Base map: Natural Earth (public domain) with China's point of view (natural-earth-china-view: countries,
  South China Sea maritime line, island groups, province lines), clipped to 70-140 E / 15-55 N, and an inset
  "南海诸岛" (105.5-123 E, 2.8-24.5 N) that shows the same geometry and the quake markers at a smaller scale.

  The program puts the China Earthquake Networks Center's showMap() script (and any helper
  functions that follow it) into the empty script element near the end of <body>, and the page
  load time into the footer. initialize() runs on load and calls showMap() only if it exists,
  inside try/catch, so a broken script leaves the base map working.

  Helper API for showMap() (all global; also in window.VelmoraMap.api):
    addQuake(lon, lat, magnitude, text[, options])  red circle, radius grows with magnitude,
        tooltip = text; options.pulse = true adds a pulsing ring. Returns the SVG <g> or null.
    addQuakes(list)            list of {lon, lat, mag|magnitude|M, text} or [lon, lat, mag, text]
    clearQuakes()              removes every marker
    lonLatToXY(lon, lat)       {x, y} in map units (SVG viewBox 0 0 800 560)
    xyToLonLat(x, y)           {lon, lat}
    addLabel(lon, lat, text)   small text on the map
    setNote(text)              note under the title ("" hides it)
    quakeRadius(magnitude)     marker radius in map units
    MAP_BOUNDS                 {west:70, east:140, south:15, north:55, width:800, height:560}
  Elements: <svg id="map">, marker layer <g id="quakes"> and label layer <g id="userLabels"> (both drawn
  above the inset),
  base map <g id="baseMap"> (China: <path id="chinaOutline">, neighbours: <path data-c="ISO3">,
  <path id="provinceLines">, <path id="maritimeLine">, <g id="islands">), inset <g id="scsInset">
  whose <svg id="scsInsetView"> has a viewBox in map units.
  Projection (all paths are in map units): x = (lon - 70) * 800 / 70, y = (55 - lat) * 14.
-->"""

SCRIPT = r"""
var MAP_BOUNDS = {west: 70, east: 140, south: 15, north: 55, width: 800, height: 560};

(function () {
  var SVG_NS = "http://www.w3.org/2000/svg";
  var quakeList = [];

  function lonLatToXY(lon, lat) {
    var b = MAP_BOUNDS;
    return {x: (Number(lon) - b.west) * b.width / (b.east - b.west),
            y: (b.north - Number(lat)) * b.height / (b.north - b.south)};
  }

  function xyToLonLat(x, y) {
    var b = MAP_BOUNDS;
    return {lon: b.west + Number(x) * (b.east - b.west) / b.width,
            lat: b.north - Number(y) * (b.north - b.south) / b.height};
  }

  function quakeRadius(mag) {
    var m = Number(mag);
    if (!isFinite(m)) m = 0;
    return Math.max(3, Math.min(18, 3 + (m - 2) * 1.7));
  }

  function svgEl(name, attrs) {
    var el = document.createElementNS(SVG_NS, name);
    for (var k in attrs) el.setAttribute(k, attrs[k]);
    return el;
  }

  function addQuake(lon, lat, magnitude, text, options) {
    var lo = parseFloat(lon), la = parseFloat(lat);
    var layer = document.getElementById("quakes");
    if (!isFinite(lo) || !isFinite(la) || !layer) return null;
    var m = parseFloat(magnitude);
    var p = lonLatToXY(lo, la), r = quakeRadius(m);
    var label = (text === undefined || text === null) ? "" : String(text);
    if (!label) label = (isFinite(m) ? "M" + m.toFixed(1) + " " : "") + lo.toFixed(2) + "°E " + la.toFixed(2) + "°N";
    var g = svgEl("g", {"class": "quake", "data-r": r.toFixed(2)});
    g.setAttribute("data-text", label);
    var cx = p.x.toFixed(1), cy = p.y.toFixed(1);
    if (options && options.pulse) {
      g.setAttribute("class", "quake pulse");
      g.appendChild(svgEl("circle", {"class": "halo", cx: cx, cy: cy, r: r.toFixed(1), fill: "none",
                                     stroke: "#e02020", "stroke-width": 2}));
    }
    // Colours as attributes: the inset's <use> copy of the layer does not see the style sheet.
    g.appendChild(svgEl("circle", {"class": "ring", cx: cx, cy: cy, r: r.toFixed(1), fill: "#e02020",
                                   "fill-opacity": 0.55, stroke: "#8b0000", "stroke-width": 1.2}));
    g.appendChild(svgEl("circle", {"class": "dot", cx: cx, cy: cy, r: 1.5, fill: "#8b0000"}));
    // Bigger circles go underneath smaller ones.
    var before = null;
    for (var c = layer.firstChild; c; c = c.nextSibling) {
      if (c.getAttribute && parseFloat(c.getAttribute("data-r")) < r) { before = c; break; }
    }
    layer.insertBefore(g, before);
    quakeList.push({lon: lo, lat: la, mag: m, text: label});
    updateList();
    return g;
  }

  function addQuakes(list) {
    var n = 0;
    if (!list || !list.length) return 0;
    for (var i = 0; i < list.length; i++) {
      var q = list[i];
      if (!q) continue;
      var g = (q.length !== undefined && typeof q !== "string")
          ? addQuake(q[0], q[1], q[2], q[3])
          : addQuake(q.lon !== undefined ? q.lon : q.lng, q.lat,
                     q.mag !== undefined ? q.mag : (q.magnitude !== undefined ? q.magnitude : q.M), q.text);
      if (g) n++;
    }
    return n;
  }

  function clearQuakes() {
    var layer = document.getElementById("quakes");
    while (layer && layer.firstChild) layer.removeChild(layer.firstChild);
    quakeList = [];
    updateList();
  }

  function addLabel(lon, lat, text) {
    var layer = document.getElementById("userLabels");
    var lo = parseFloat(lon), la = parseFloat(lat);
    if (!layer || !isFinite(lo) || !isFinite(la)) return null;
    var p = lonLatToXY(lo, la);
    var t = svgEl("text", {"class": "user-label", x: p.x.toFixed(1), y: p.y.toFixed(1), dx: 6, dy: 4});
    t.textContent = String(text);
    layer.appendChild(t);
    return t;
  }

  function setNote(text) {
    var el = document.getElementById("note");
    if (!el) return;
    el.textContent = text ? String(text) : "";
    el.hidden = !text;
  }

  function updateList() {
    var box = document.getElementById("list");
    if (!box) return;
    while (box.firstChild) box.removeChild(box.firstChild);
    box.hidden = quakeList.length === 0;
    if (!quakeList.length) return;
    var head = document.createElement("div");
    head.className = "head";
    head.textContent = "地震 " + quakeList.length + " 次";
    box.appendChild(head);
    var max = 8;
    for (var i = 0; i < quakeList.length && i < max; i++) {
      var row = document.createElement("div");
      row.className = "item";
      var dot = document.createElement("b");
      dot.textContent = "● ";
      row.appendChild(dot);
      row.appendChild(document.createTextNode(quakeList[i].text));
      row.title = quakeList[i].text;
      box.appendChild(row);
    }
    if (quakeList.length > max) {
      var more = document.createElement("div");
      more.textContent = "…… 另有 " + (quakeList.length - max) + " 次";
      box.appendChild(more);
    }
  }

  function pad2(n) { return (n < 10 ? "0" : "") + n; }

  // As the program writes the load time beside it: a bold label, then yyyy/MM/dd hh:mm:ss.
  function showLocalTime() {
    var el = document.getElementById("localTime");
    if (!el) return;
    var d = new Date();
    var label = document.createElement("b");
    label.textContent = "本机显示时间:";
    el.textContent = "";
    el.appendChild(label);
    el.appendChild(document.createTextNode(d.getFullYear() + "/" + pad2(d.getMonth() + 1) + "/" +
        pad2(d.getDate()) + " " + pad2(d.getHours()) + ":" + pad2(d.getMinutes()) + ":" + pad2(d.getSeconds())));
  }

  function setupTooltip() {
    var layer = document.getElementById("quakes"), tip = document.getElementById("tip");
    if (!layer || !tip) return;
    function quakeOf(node) {
      while (node && node !== layer) {
        if (node.getAttribute && node.getAttribute("data-text") !== null) return node;
        node = node.parentNode;
      }
      return null;
    }
    layer.addEventListener("mousemove", function (ev) {
      var q = quakeOf(ev.target);
      if (!q) { tip.hidden = true; return; }
      tip.textContent = q.getAttribute("data-text");
      tip.hidden = false;
      var x = ev.clientX + 14, y = ev.clientY + 12;
      if (x + tip.offsetWidth > window.innerWidth - 4) x = ev.clientX - tip.offsetWidth - 10;
      if (y + tip.offsetHeight > window.innerHeight - 24) y = ev.clientY - tip.offsetHeight - 8;
      tip.style.left = Math.max(2, x) + "px";
      tip.style.top = Math.max(2, y) + "px";
    });
    layer.addEventListener("mouseleave", function () { tip.hidden = true; });
  }

  var api = {addQuake: addQuake, addQuakes: addQuakes, clearQuakes: clearQuakes, lonLatToXY: lonLatToXY,
             xyToLonLat: xyToLonLat, addLabel: addLabel, setNote: setNote, quakeRadius: quakeRadius};
  for (var k in api) window[k] = api[k];
  // Private copies, so initialize() still works if a remote script reuses a helper's name.
  window.VelmoraMap = {api: api, bounds: MAP_BOUNDS, started: false,
                       start: function () { showLocalTime(); setupTooltip(); }};
})();

function initialize() {
  var vm = window.VelmoraMap;
  if (vm.started) return;
  vm.started = true;
  vm.start();
  if (typeof showMap === "function") {
    try {
      showMap();
    } catch (e) {
      vm.api.setNote("地震数据脚本运行出错，仅显示底图");
      if (window.console) console.log("showMap: " + e);
    }
  } else {
    vm.api.setNote("暂无地震数据（请点击“刷新”）");
  }
}

(function () {
  var run = initialize;
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", function () { run(); });
  else window.addEventListener("load", function () { run(); });
})();
"""


def build_page(m):
    grid_d, grid_labels = graticule()
    land = "\n".join('<path data-c="%s" d="%s"/>' % (c, d) for c, d in m["others"])
    parts = [
        "<!DOCTYPE html>",
        '<html lang="zh-CN">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        "<title>中国地震动态图</title>",
        API_DOC,
        "<style>" + STYLE + "</style>",
        "<script>" + SCRIPT + "</script>",
        "</head>",
        "<body>",
        '<svg id="map" xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" preserveAspectRatio="xMidYMid meet">'
        % (W, H),
        '<defs><clipPath id="frameClip"><rect width="%d" height="%d"/></clipPath></defs>' % (W, H),
        '<g clip-path="url(#frameClip)">',
        '<rect class="sea-bg" width="%d" height="%d"/>' % (W, H),
        '<path class="grid" d="%s"/>' % grid_d,
        # Styled by attributes, not by the style sheet, so that the inset's <use> copy looks the same.
        '<g id="baseMap" stroke-linejoin="round">',
        '<g class="land" fill="#f3f1ea" stroke="#b8b2a4" stroke-width=".6">',
        land,
        "</g>",
        '<path id="chinaOutline" fill="#fff6dc" stroke="#b5472b" stroke-width="1.3" d="%s"/>' % m["china"],
        '<path id="provinceLines" fill="none" stroke="#c7ab8d" stroke-width=".6" d="%s"/>' % m["provinceLines"],
        '<path id="maritimeLine" fill="none" stroke="#b5472b" stroke-width="1.8" d="%s"/>' % m["maritime"],
        '<g id="islands" fill="#b5472b">%s</g>' % island_dots(m["islands"]),
        '<g id="diaoyu" fill="#b5472b">%s</g>' % island_dots([(None, lon, lat) for lon, lat in m["diaoyu"]], 1.1),
        "</g>",
        '<g class="grid-label">',
        grid_labels,
        "</g>",
        '<g class="province-label">',
        province_labels(m["labels"]),
        "</g>",
        '<g class="places">',
        place_labels(),
        "</g>",
        "</g>",
        inset(m["islands"]),
        # Above the inset: a quake east of Taiwan or near Okinawa lies under it and must not be hidden.
        '<g clip-path="url(#frameClip)">',
        '<g id="userLabels"></g>',
        '<g id="quakes"></g>',
        "</g>",
        '<rect class="frame" width="%d" height="%d"/>' % (W, H),
        "</svg>",
        '<div id="title" class="panel">中国地震动态图</div>',
        '<div id="note" class="panel" hidden></div>',
        '<div id="list" class="panel" hidden></div>',
        '<div id="tip" hidden></div>',
        '<div id="footer" class="panel"><span class="load">' + PLACE_TIME + "</span>"
        '<span id="localTime" class="local"></span>'
        '<span class="credit">Made with Natural Earth.'
        "</span></div>",
        "<!-- earthquake script from the China Earthquake Networks Center -->",
        "<script>",
        PLACE_ABC,
        "</script>",
        "</body>",
        "</html>",
        "",
    ]
    return "\n".join(parts)


def main(argv):
    ap = argparse.ArgumentParser(description="Write the China earthquake map page template (MB.htm).")
    ap.add_argument("output", nargs="?", default=DEFAULT_OUT, help="output file (default: %(default)s)")
    ap.add_argument("--data", default=DEFAULT_DATA,
                    help="folder holding %s/ (default: ../shared/data beside the repository)" % CHINA_VIEW)
    args = ap.parse_args(argv)
    page = build_page(load_map(args.data))
    assert page.count(PLACE_ABC) == 1 and page.count(PLACE_TIME) == 1
    data = b"\xef\xbb\xbf" + page.encode("utf-8")
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (args.output, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
