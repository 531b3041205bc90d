#!/usr/bin/env bash
# Writes Plugins/ChinaEarthquakeMap/MB.htm from ../shared/data/natural-earth-china-view (or --data DIR).
# Usage: tools/chinamap/make_template.sh [OUTPUT] [--data DIR]
# Installs the Debian packages it needs with apt-get when missing; the output is the same on every run.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

"$here/../../scripts/ensure-packages.sh" python3 python3-shapely >/dev/null

# Debian's Python, which sees the package above (another python3 may come first on PATH).
exec /usr/bin/python3 "$here/make_template.py" "$@"
