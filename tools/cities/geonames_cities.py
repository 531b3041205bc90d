#!/usr/bin/env python3
"""The cities of China (with Hong Kong, Macao and Taiwan) in GeoNames' cities15000 table as Debian's libgeonames
ships it, with a Simplified Chinese name: used by make_cities.py, or run alone to look at what it finds (JSON on
standard output). Run at development time:

    apt-get download libgeonames0 libgeonames-common golang-github-mozillazg-go-pinyin-dev
    dpkg-deb -x libgeonames0_*.deb /tmp/geon0 && dpkg-deb -x libgeonames-common_*.deb /tmp/geon
    dpkg-deb -x golang-github-mozillazg-go-pinyin-dev_*.deb /tmp/gopinyin
    tools/cities/geonames_cities.py /tmp/geon0 /tmp/geon /tmp/gopinyin

The table is compiled into libgeonames.so and read through its C API (ctypes; glib and gio come from the
system). Names come from the library itself through gettext (zh_CN, then zh) with the package's geonames.mo
files, keyed by GeoNames id. The API gives no administrative level, so "prefecture level and above" is
approached by a population of 100 000 or more (which lets in some county-level cities), and the translations
are not all of the city: some name the town, district or street where GeoNames put the point (将官池 for
Xuchang, 沉阳 for Shenyang). A name is kept when it reads as the city's GeoNames name in pinyin (the pinyin
table of go-pinyin, used here only as a check), or when that name is no pinyin at all (Urumqi, Hohhot, Amoy,
Kaohsiung). Names with characters outside GB 2312 are traditional or rare and left out.
"""
import ctypes
import glob
import json
import os
import re
import sys
import unicodedata

MIN_POPULATION = 100_000

# GeoNames' first-order divisions (their English names' first word) in the short Chinese form.
PROVINCES = {
    "Anhui": "安徽", "Beijing": "北京", "Chongqing": "重庆", "Fujian": "福建", "Gansu": "甘肃", "Guangdong": "广东",
    "Guangxi": "广西", "Guizhou": "贵州", "Hainan": "海南", "Hebei": "河北", "Heilongjiang": "黑龙江", "Henan": "河南",
    "Hubei": "湖北", "Hunan": "湖南", "Inner": "内蒙古", "Jiangsu": "江苏", "Jiangxi": "江西", "Jilin": "吉林",
    "Liaoning": "辽宁", "Ningxia": "宁夏", "Qinghai": "青海", "Shaanxi": "陕西", "Shandong": "山东", "Shanghai": "上海",
    "Shanxi": "山西", "Sichuan": "四川", "Tianjin": "天津", "Tibet": "西藏", "Xinjiang": "新疆", "Yunnan": "云南",
    "Zhejiang": "浙江",
}
REGIONS = {"HK": "香港", "MO": "澳门", "TW": "台湾"}
SUFFIXES = ("城关镇", "地区", "市", "区", "县", "镇")
STREETS = ("街道", "路", "道")  # a point named after its street, not its city


def province_of(country, state):
    return REGIONS.get(country) or PROVINCES.get(state.split(" ")[0], "")


def plain(text):
    """Lower case letters only, without tone marks: "Xi'an" -> "xian"."""
    text = unicodedata.normalize("NFKD", text.lower().replace("ü", "v"))
    return re.sub(r"[^a-z]", "", "".join(c for c in text if not unicodedata.combining(c)))


def load_pinyin(root):
    """Each character's readings, toneless, from go-pinyin's table."""
    path = glob.glob(f"{root}/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go")[0]
    table = {}
    for code, readings in re.findall(r"0x([0-9A-F]+): \"([^\"]+)\"", open(path, encoding="utf-8").read()):
        table[chr(int(code, 16))] = {plain(r) for r in readings.split(",")}
    return table


def is_pinyin(english, pinyin):
    """Whether the name is a run of pinyin syllables (not so: Urumqi, Hohhot, Amoy, Kaohsiung...)."""
    syllables = set().union(*pinyin.values())
    target = plain(re.sub(r" (City|Chengguanzhen|Shi)$", "", english))
    ends = {0}
    for _ in range(len(target)):
        ends |= {e + len(s) for e in ends for s in syllables if 0 < len(s) <= 6 and target.startswith(s, e)}
    return len(target) in ends


def short_name(chinese):
    """Without "市" or "城关镇", as the other list names its cities: "绵阳市" -> "绵阳"."""
    for suffix in ("城关镇", "市"):
        if chinese.endswith(suffix) and len(chinese) >= len(suffix) + 2:
            return chinese[: -len(suffix)]
    return chinese


def reads_as(chinese, english, pinyin):
    """Whether the Chinese name, its suffix dropped, spells the English one in pinyin."""
    for suffix in SUFFIXES:
        if chinese.endswith(suffix) and len(chinese) > len(suffix) + 1:
            chinese = chinese[: -len(suffix)]
            break
    target = plain(re.sub(r" (City|Chengguanzhen|Shi)$", "", english))
    ends = {0}
    for ch in chinese:
        ends = {e + len(r) for e in ends for r in pinyin.get(ch, ()) if target.startswith(r, e)}
    return len(target) in ends


def simplified(name):
    if not name or not all("\u4e00" <= c <= "\u9fff" for c in name):
        return False
    try:
        name.encode("gb2312")
        return True
    except UnicodeEncodeError:
        return False


def read_table(lib_root, common_root):
    """Every city of China in the table: (country, English name, Chinese name or "", state, lat, lon, people)."""
    os.environ["LC_ALL"] = "C.UTF-8"
    lib = ctypes.CDLL(glob.glob(f"{lib_root}/usr/lib/*/libgeonames.so.*")[0])
    libc = ctypes.CDLL("libc.so.6")
    libc.setlocale(6, b"")  # LC_ALL
    libc.bindtextdomain(b"geonames", f"{common_root}/usr/share/locale".encode())
    libc.bind_textdomain_codeset(b"geonames", b"UTF-8")
    lib.geonames_get_n_cities.restype = ctypes.c_uint
    lib.geonames_get_city.restype = ctypes.c_void_p
    lib.geonames_get_city.argtypes = [ctypes.c_uint]
    for field in ("name", "state", "country_code"):
        f = getattr(lib, f"geonames_city_get_{field}")
        f.restype, f.argtypes = ctypes.c_char_p, [ctypes.c_void_p]
    for field in ("latitude", "longitude"):
        f = getattr(lib, f"geonames_city_get_{field}")
        f.restype, f.argtypes = ctypes.c_double, [ctypes.c_void_p]
    lib.geonames_city_get_population.restype = ctypes.c_uint
    lib.geonames_city_get_population.argtypes = [ctypes.c_void_p]

    def names(language):
        os.environ["LANGUAGE"] = language
        ctypes.c_int.in_dll(libc, "_nl_msg_cat_cntr").value += 1  # else gettext answers from its cache
        return [lib.geonames_city_get_name(lib.geonames_get_city(i)).decode()
                for i in range(lib.geonames_get_n_cities())]

    english, states = names("en"), [lib.geonames_city_get_state(lib.geonames_get_city(i)).decode()
                                     for i in range(lib.geonames_get_n_cities())]
    chinese = names("zh_CN:zh")
    rows = []
    for i in range(lib.geonames_get_n_cities()):
        city = lib.geonames_get_city(i)
        country = lib.geonames_city_get_country_code(city).decode()
        if country not in ("CN", "HK", "MO", "TW"):
            continue
        rows.append((country, english[i], chinese[i] if chinese[i] != english[i] else "",
                     states[i], lib.geonames_city_get_latitude(city),
                     lib.geonames_city_get_longitude(city), lib.geonames_city_get_population(city)))
    return rows


def chinese_cities(lib_root, common_root, pinyin_root):
    """The table's cities of China as make_cities.py takes them, largest first; "all" keeps those without a
    usable Chinese name too (for their province)."""
    pinyin = load_pinyin(pinyin_root)
    kept, everything = [], []
    for country, english, chinese, state, lat, lon, people in read_table(lib_root, common_root):
        city = {"name": chinese, "province": province_of(country, state), "en": english,
                "lat": round(lat, 4), "lon": round(lon, 4), "population": people}
        everything.append(city)
        if (simplified(chinese) and people >= MIN_POPULATION and not chinese.endswith(STREETS)
                and (reads_as(chinese, english, pinyin) or not is_pinyin(english, pinyin))):
            kept.append(dict(city, name=short_name(chinese)))
    by_size = lambda c: -c["population"]
    return sorted(kept, key=by_size), sorted(everything, key=by_size)


if __name__ == "__main__":
    kept, _ = chinese_cities(*sys.argv[1:4])
    json.dump(kept, sys.stdout, ensure_ascii=False, indent=0)
    print()
