#!/usr/bin/env python3
"""Makes data/cities.json, the home cities of the live quake tab, from two Debian packages: libgweather-4-common
(the cities of China, with Hong Kong, Macao and Taiwan, in /usr/share/libgweather-4/Locations.xml, with their
Simplified Chinese names from libgweather-4.0-locations.mo: the provincial capitals and a few more) and
libgeonames (GeoNames' cities15000 with their Chinese names, read by geonames_cities.py beside this file,
which says how to unpack it). Run at development time:

    apt-get download libgweather-4-common && dpkg-deb -x libgweather-4-common_*.deb /tmp/gw
    tools/cities/make_cities.py /tmp/gw /tmp/geon0 /tmp/geon /tmp/gopinyin > data/cities.json

libgweather's cities come first; a GeoNames city is added unless one already there has its name (without
"市") or lies within 10 km. Each city keeps its province (GeoNames' first-order division, for a libgweather
city the one of the nearest GeoNames city); the list is sorted by pinyin. Homes not in it are typed in as
latitude and longitude.
"""
import gettext
import json
import math
import sys
import unicodedata
import xml.etree.ElementTree as ET

import geonames_cities

root = sys.argv[1] if len(sys.argv) > 1 else "/"
locations = ET.parse(f"{root}/usr/share/libgweather-4/Locations.xml")
with open(f"{root}/usr/share/locale/zh_CN/LC_MESSAGES/libgweather-4.0-locations.mo", "rb") as mo:
    zh = gettext.GNUTranslations(mo)

cities = []
for country in locations.iter("country"):
    iso = country.findtext("iso-code")
    if iso not in ("CN", "HK", "MO", "TW"):
        continue
    for city in country.iter("city"):
        name = city.find("_name")
        english = name.text.strip()
        context = name.get("msgctxt")
        chinese = zh.pgettext(context, english) if context else zh.gettext(english)
        if chinese == english:
            continue  # no Chinese name: left out of a Chinese list
        lat, lon = (float(v) for v in city.findtext("coordinates").split())
        cities.append({"name": chinese, "province": geonames_cities.REGIONS.get(iso, ""), "en": english,
                       "lat": round(lat, 4), "lon": round(lon, 4)})


def km(a, b):
    la1, lo1, la2, lo2 = map(math.radians, (a["lat"], a["lon"], b["lat"], b["lon"]))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 12742 * math.asin(math.sqrt(h))


def bare(name):
    return name[:-1] if name.endswith("市") and len(name) > 2 else name


geonames, every_city = geonames_cities.chinese_cities(*sys.argv[2:5])
for city in cities:
    nearest = min(every_city, key=lambda g: km(city, g))
    if not city["province"] and km(city, nearest) < 50:
        city["province"] = nearest["province"]
# Chinese names in the GeoNames data that name another place than the point: a home chosen by them would be
# in the wrong place (建水 written 碱水; 黄冈 of Hubei, whose name the data gives to a town of Guangdong).
WRONG_NAMES = {("Jianshui", "碱水"), ("Huanggang", "黄冈")}
# Seats of prefectures, many of them where China's strongest quakes strike, whose GeoNames entry has no
# Chinese name, a wrong one or too few people for the list above: the name the seat goes by, at the place
# GeoNames gives.
SEAT_NAMES = {
    ("Chamdo", "西藏"): "昌都", ("Xigazê", "西藏"): "日喀则", ("Nagqu Prefecture", "西藏"): "那曲",
    ("Kangding", "四川"): "康定", ("Kumul", "新疆"): "哈密", ("Yining", "新疆"): "伊宁", ("Changji", "新疆"): "昌吉",
    ("Lincang", "云南"): "临沧", ("Shangri-La", "云南"): "香格里拉", ("Mangshi", "云南"): "芒市",
    ("Liuku", "云南"): "泸水", ("Hezuo", "甘肃"): "合作", ("Tongren", "贵州"): "铜仁",
}
for city in every_city:
    name = SEAT_NAMES.get((city["en"], city["province"]))
    if name and not any(bare(c["name"]) == name or km(c, city) < 10 for c in cities):
        cities.append({"name": name, "province": city["province"], "en": city["en"], "lat": city["lat"],
                       "lon": city["lon"]})
for city in geonames:  # largest first: of two with one name, the larger stays
    if (city["en"], city["name"]) in WRONG_NAMES:
        continue
    if any(bare(c["name"]) == bare(city["name"]) or km(c, city) < 10 for c in cities):
        continue
    cities.append({k: city[k] for k in ("name", "province", "en", "lat", "lon")})

pinyin = lambda c: "".join(ch for ch in unicodedata.normalize("NFKD", c["en"].lower()) if ch.isalpha())
cities.sort(key=lambda c: (pinyin(c), c["province"]))
json.dump({"source": "libgweather-4-common (Debian), Locations.xml and its zh_CN names; "
                     "GeoNames cities15000 (CC BY 4.0) and its Chinese names, from libgeonames0 and "
                     "libgeonames-common (Debian)",
           "cities": [{"name": c["name"], "province": c["province"], "en": c["en"], "lat": c["lat"],
                       "lon": c["lon"]} for c in cities]}, sys.stdout, ensure_ascii=False, indent=0)
print()
