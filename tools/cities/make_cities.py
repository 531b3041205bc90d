#!/usr/bin/env python3
"""Makes data/cities.json, the home cities of the live quake tab, from Debian's libgweather-4-common:
the cities of China (with Hong Kong, Macao and Taiwan) in /usr/share/libgweather-4/Locations.xml, with their
Simplified Chinese names from libgweather-4.0-locations.mo. Run at development time:

    apt-get download libgweather-4-common && dpkg-deb -x libgweather-4-common_*.deb /tmp/gw
    tools/cities/make_cities.py /tmp/gw > data/cities.json

The data set covers the provincial capitals and a few more cities, not every prefecture-level city; other
homes are typed in as latitude and longitude.
"""
import gettext
import json
import sys
import xml.etree.ElementTree as ET

root = sys.argv[1] if len(sys.argv) > 1 else "/"
locations = ET.parse(f"{root}/usr/share/libgweather-4/Locations.xml")
with open(f"{root}/usr/share/locale/zh_CN/LC_MESSAGES/libgweather-4.0-locations.mo", "rb") as mo:
    zh = gettext.GNUTranslations(mo)

cities = []
for country in locations.iter("country"):
    if country.findtext("iso-code") not in ("CN", "HK", "MO", "TW"):
        continue
    for city in country.iter("city"):
        name = city.find("_name")
        english = name.text.strip()
        context = name.get("msgctxt")
        chinese = zh.pgettext(context, english) if context else zh.gettext(english)
        if chinese == english:
            continue  # no Chinese name: left out of a Chinese list
        lat, lon = (float(v) for v in city.findtext("coordinates").split())
        cities.append({"name": chinese, "en": english, "lat": round(lat, 4), "lon": round(lon, 4)})

cities.sort(key=lambda c: c["en"])
json.dump({"source": "libgweather-4-common (Debian), Locations.xml and its zh_CN names",
           "cities": cities}, sys.stdout, ensure_ascii=False, indent=0)
print()
