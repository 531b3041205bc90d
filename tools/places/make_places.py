#!/usr/bin/env python3
"""Makes data/places.json, the place names the program reads beside itself, from ../shared/data:
Natural Earth 50m countries (NAME_ZH) for the world, the China view (countries and provinces) inside its
window. Polygons are simplified (Douglas-Peucker) and stored in hundredths of a degree to keep it small.

Usage: tools/places/make_places.py [SHARED_DATA_FOLDER] [OUTPUT]
"""
import json
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
shared = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(root, "..", "shared", "data"))
output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "data", "places.json")

WINDOW = [60, 0, 150, 60]  # west, south, east, north: the extent of the China-view files
CHINA = {"CHN", "HKG", "MAC", "TWN"}
# Natural Earth's 50m countries carry no NAME_ZH (only the China-view files, inside the window, do): the
# Chinese names of the countries outside the window where most quakes are reported. Others keep NAME.
NAMES_ZH = {
    "USA": "美国", "CAN": "加拿大", "MEX": "墨西哥", "GTM": "危地马拉", "SLV": "萨尔瓦多", "HND": "洪都拉斯",
    "NIC": "尼加拉瓜", "CRI": "哥斯达黎加", "PAN": "巴拿马", "COL": "哥伦比亚", "VEN": "委内瑞拉", "ECU": "厄瓜多尔",
    "PER": "秘鲁", "BOL": "玻利维亚", "CHL": "智利", "ARG": "阿根廷", "BRA": "巴西", "CUB": "古巴", "HTI": "海地",
    "DOM": "多米尼加", "JAM": "牙买加", "PRI": "波多黎各", "ISL": "冰岛", "GRL": "格陵兰", "NOR": "挪威",
    "GBR": "英国", "IRL": "爱尔兰", "FRA": "法国", "ESP": "西班牙", "PRT": "葡萄牙", "ITA": "意大利", "CHE": "瑞士",
    "AUT": "奥地利", "DEU": "德国", "SVN": "斯洛文尼亚", "HRV": "克罗地亚", "BIH": "波黑", "SRB": "塞尔维亚",
    "MNE": "黑山", "ALB": "阿尔巴尼亚", "MKD": "北马其顿", "GRC": "希腊", "BGR": "保加利亚", "ROU": "罗马尼亚",
    "TUR": "土耳其", "CYP": "塞浦路斯", "SYR": "叙利亚", "LBN": "黎巴嫩", "ISR": "以色列", "JOR": "约旦",
    "EGY": "埃及", "LBY": "利比亚", "TUN": "突尼斯", "DZA": "阿尔及利亚", "MAR": "摩洛哥", "ETH": "埃塞俄比亚",
    "ERI": "厄立特里亚", "DJI": "吉布提", "KEN": "肯尼亚", "TZA": "坦桑尼亚", "COD": "刚果（金）", "MWI": "马拉维",
    "MOZ": "莫桑比克", "ZAF": "南非", "MDG": "马达加斯加", "SAU": "沙特阿拉伯", "YEM": "也门", "OMN": "阿曼",
    "GEO": "格鲁吉亚", "ARM": "亚美尼亚", "AZE": "阿塞拜疆", "RUS": "俄罗斯", "AUS": "澳大利亚", "NZL": "新西兰",
    "PNG": "巴布亚新几内亚", "SLB": "所罗门群岛", "VUT": "瓦努阿图", "FJI": "斐济", "TON": "汤加", "WSM": "萨摩亚",
    "NCL": "新喀里多尼亚", "PYF": "法属波利尼西亚", "IDN": "印度尼西亚", "TLS": "东帝汶", "ATA": "南极洲",
}
TOLERANCE = {"world": 0.08, "regional": 0.04, "provinces": 0.04}


def simplify(points, tolerance):
    """Douglas-Peucker on a closed ring, iteratively."""
    if len(points) < 4:
        return points
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        first, last = stack.pop()
        (x1, y1), (x2, y2) = points[first], points[last]
        dx, dy = x2 - x1, y2 - y1
        norm = (dx * dx + dy * dy) ** 0.5
        best, index = -1.0, -1
        for i in range(first + 1, last):
            x, y = points[i]
            d = abs(dy * (x - x1) - dx * (y - y1)) / norm if norm else ((x - x1) ** 2 + (y - y1) ** 2) ** 0.5
            if d > best:
                best, index = d, i
        if best > tolerance:
            keep[index] = True
            stack += [(first, index), (index, last)]
    return [p for p, k in zip(points, keep) if k]


def rings_of(geometry, tolerance):
    polygons = geometry["coordinates"] if geometry["type"] == "MultiPolygon" else [geometry["coordinates"]]
    rings = []
    for polygon in polygons:
        for ring in polygon:
            small = simplify(ring, tolerance)
            if len(small) >= 4:
                flat = []
                for x, y in small:
                    flat += [round(x * 100), round(y * 100)]
                rings.append(flat)
    return rings


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["features"]


def area(name, china, geometry, tolerance):
    rings = rings_of(geometry, tolerance)
    return {"n": name, "c": china, "r": rings} if rings else None


def main():
    regional, world, provinces = [], [], []
    for f in load(os.path.join(shared, "natural-earth-china-view", "china_pov_countries.geojson")):
        p = f["properties"]
        china = p.get("ADM0_A3") in CHINA
        a = area("中国" if china else p.get("NAME_ZH") or p.get("NAME"), china, f["geometry"], TOLERANCE["regional"])
        if a:
            regional.append(a)
    for f in load(os.path.join(shared, "natural-earth", "50m", "cultural", "ne_50m_admin_0_countries.json")):
        p = f["properties"]
        china = p.get("ADM0_A3") in CHINA
        name = p.get("NAME_ZH") or NAMES_ZH.get(p.get("ADM0_A3")) or p.get("NAME")
        a = area("中国" if china else name, china, f["geometry"], TOLERANCE["world"])
        if a:
            world.append(a)
    for f in load(os.path.join(shared, "natural-earth-china-view", "china_provinces.geojson")):
        p = f["properties"]
        a = area(p["name_zh"], True, f["geometry"], TOLERANCE["provinces"])
        if a:
            provinces.append(a)
    data = {
        "source": "Natural Earth (public domain), with its China view; made by tools/places/make_places.py",
        "window": WINDOW,
        "regional": regional,
        "world": world,
        "provinces": provinces,
    }
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
    print(f"{output}: {os.path.getsize(output)} bytes, {len(regional)} + {len(world)} countries, {len(provinces)} provinces")


if __name__ == "__main__":
    main()
