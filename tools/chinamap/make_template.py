#!/usr/bin/env python3
"""Makes Plugins/ChinaEarthquakeMap/MB.htm, the offline page template of the China earthquake map.

Data: Natural Earth 4.0.0 (public domain), 1:50m admin-0 countries
(50m/cultural/ne_50m_admin_0_countries.json) from /work/shared/data/natural-earth/.
China, Taiwan, Hong Kong and Macao are drawn as China; other countries are a light background.
Everything is clipped to 70-140 E, 15-55 N, projected (equirectangular), simplified and inlined
as SVG paths. Python 3 standard library only; the output is the same on every run.

Run from anywhere:
    python3 tools/chinamap/make_template.py [OUTPUT] [--data NATURAL_EARTH_DIR]
OUTPUT defaults to the repository's Plugins/ChinaEarthquakeMap/MB.htm.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
DEFAULT_OUT = os.path.join(REPO, "Plugins", "ChinaEarthquakeMap", "MB.htm")
DEFAULT_DATA = "/work/shared/data/natural-earth"
COUNTRIES = os.path.join("50m", "cultural", "ne_50m_admin_0_countries.json")

# Map window and projection (must match lonLatToXY in the page script).
LON0, LON1, LAT0, LAT1 = 70.0, 140.0, 15.0, 55.0
W, H = 800, 560
KX = W / (LON1 - LON0)   # px per degree of longitude
KY = H / (LAT1 - LAT0)   # px per degree of latitude (14)

CHINA = ("CHN", "TWN", "HKG", "MAC")
MARGIN = 6.0             # clip a little outside the view so edge strokes stay hidden
TOL_CHINA = 0.2          # simplification tolerance, px
TOL_OTHER = 0.4
MIN_AREA = 0.8           # drop rings smaller than this, px^2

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


def feature_path(geom, tol):
    parts = []
    for poly in polygons(geom):
        for ring in poly:
            pr = [project(lon, lat) for lon, lat in ring]
            if len(pr) > 1 and pr[0] == pr[-1]:
                pr = pr[:-1]
            pr = clip_ring(pr, -MARGIN, -MARGIN, W + MARGIN, H + MARGIN)
            if len(pr) < 3 or area(pr) < MIN_AREA:
                continue
            pr = simplify_ring(pr, tol)
            if len(pr) < 3 or area(pr) < MIN_AREA:
                continue
            d = ring_path(pr)
            if d:
                parts.append(d)
    return "".join(parts)


def load_paths(data_dir):
    path = os.path.join(data_dir, COUNTRIES)
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    china, others = [], []
    for feat in data["features"]:
        code = feat["properties"].get("ADM0_A3")
        geom = feat.get("geometry")
        if not geom:
            continue
        is_china = code in CHINA
        d = feature_path(geom, TOL_CHINA if is_china else TOL_OTHER)
        if d:
            (china if is_china else others).append((code, d))
    china.sort()
    others.sort()
    return china, others


def xy(lon, lat):
    x, y = project(lon, lat)
    return "%g" % round(x, 1), "%g" % round(y, 1)


def graticule():
    lines, labels = [], []
    for lon in range(75, 140, 5):
        x, _ = xy(lon, LAT0)
        lines.append("M%s 0V%d" % (x, H))
    for lat in range(20, 55, 5):
        _, y = xy(LON0, lat)
        lines.append("M0 %sH%d" % (y, W))
    for lon in range(80, 140, 10):
        x, _ = xy(lon, LAT0)
        labels.append('<text x="%s" y="%d" text-anchor="middle">%d°E</text>' % (x, H - 26, lon))
    for lat in range(20, 55, 10):
        _, y = xy(LON0, lat)
        labels.append('<text x="4" y="%s" dy="11">%d°N</text>' % (y, lat))
    return "".join(lines), "\n".join(labels)


def place_labels():
    out = []
    x, y = xy(116.40, 39.90)   # Beijing
    out.append('<path class="capital" d="M%s %sm0-5l1.2 3.4 3.6.1-2.9 2.2 1 3.5-2.9-2.1-2.9 2.1 1-3.5-2.9-2.2 3.6-.1z"/>'
               % (x, y))
    out.append('<text class="city" x="%s" y="%s" dx="6" dy="-4">北京</text>' % (x, y))
    x, y = xy(97.5, 35.5)
    out.append('<text class="country" x="%s" y="%s" text-anchor="middle">中 国</text>' % (x, y))
    for name, lon, lat in (("黄海", 123.6, 35.2), ("东海", 125.2, 28.6), ("南海", 115.6, 19.2)):
        x, y = xy(lon, lat)
        out.append('<text class="sea" x="%s" y="%s" text-anchor="middle">%s</text>' % (x, y, name))
    return "\n".join(out)


STYLE = """
html,body{margin:0;padding:0;width:100%;height:100%;overflow:hidden;background:#e8ecf0;}
body{font-family:"Microsoft YaHei","PingFang SC","Noto Sans CJK SC","Source Han Sans SC","WenQuanYi Micro Hei","Noto Sans SC",sans-serif;font-size:12px;color:#223;}
#map{position:absolute;left:0;top:0;width:100%;height:100%;display:block;}
#map .sea-bg{fill:#d9e9f5;}
#map .frame{fill:none;stroke:#b7c2cc;stroke-width:1;}
#map .grid{fill:none;stroke:#a9c4da;stroke-width:.6;stroke-dasharray:3 3;}
#map .grid-label{font-size:10px;fill:#6d8aa3;}
#map .land path{fill:#f3f1ea;stroke:#b8b2a4;stroke-width:.6;stroke-linejoin:round;}
#map .china path{fill:#fff6dc;stroke:#b5472b;stroke-width:1.3;stroke-linejoin:round;}
#map .capital{fill:#c0392b;}
#map .city{font-size:12px;fill:#7b2d1e;font-weight:bold;}
#map .country{font-size:34px;fill:#b5472b;fill-opacity:.16;font-weight:bold;letter-spacing:12px;}
#map .sea{font-size:13px;fill:#5f86a8;fill-opacity:.8;letter-spacing:4px;}
#map .quake circle.ring{fill:#e02020;fill-opacity:.55;stroke:#8b0000;stroke-width:1.2;}
#map .quake circle.dot{fill:#8b0000;}
#map .quake.pulse circle.halo{fill:none;stroke:#e02020;stroke-width:2;animation:halo 1.6s ease-out infinite;transform-box:fill-box;transform-origin:center;}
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
  Base map: Natural Earth 4.0.0 1:50m countries (public domain), clipped to 70-140 E / 15-55 N.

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
  Elements: <svg id="map">, marker layer <g id="quakes">, label layer <g id="userLabels">.
  Projection: x = (lon - 70) * 800 / 70, y = (55 - lat) * 14.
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
      g.appendChild(svgEl("circle", {"class": "halo", cx: cx, cy: cy, r: r.toFixed(1)}));
    }
    g.appendChild(svgEl("circle", {"class": "ring", cx: cx, cy: cy, r: r.toFixed(1)}));
    g.appendChild(svgEl("circle", {"class": "dot", cx: cx, cy: cy, r: 1.5}));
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

  function showLocalTime() {
    var el = document.getElementById("localTime");
    if (!el) return;
    var d = new Date();
    el.textContent = "本机显示时间: " + d.getFullYear() + "/" + pad2(d.getMonth() + 1) + "/" + pad2(d.getDate()) +
        " " + pad2(d.getHours()) + ":" + pad2(d.getMinutes()) + ":" + pad2(d.getSeconds());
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


def build_page(china, others):
    grid_d, grid_labels = graticule()
    land = "\n".join('<path data-c="%s" d="%s"/>' % (c, d) for c, d in others)
    cn = "\n".join('<path data-c="%s" d="%s"/>' % (c, d) for c, d in china)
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
        '<g class="land">',
        land,
        "</g>",
        '<g class="china">',
        cn,
        "</g>",
        '<g class="grid-label">',
        grid_labels,
        "</g>",
        '<g class="places">',
        place_labels(),
        "</g>",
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
    ap.add_argument("--data", default=DEFAULT_DATA, help="Natural Earth GeoJSON folder (default: %(default)s)")
    args = ap.parse_args(argv)
    china, others = load_paths(args.data)
    page = build_page(china, others)
    assert page.count(PLACE_ABC) == 1 and page.count(PLACE_TIME) == 1
    data = b"\xef\xbb\xbf" + page.encode("utf-8")
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (args.output, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
