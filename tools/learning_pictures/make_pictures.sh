#!/usr/bin/env bash
# Draws the six learning pictures into resources/learning/ from the data in data/ beside this script.
# Usage: tools/learning_pictures/make_pictures.sh [options of make_pictures.py, e.g. --out DIR]
# Installs the Debian packages it needs with apt-get when missing; the output is the same on every run.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Install the packages only when missing.
"$here/../../scripts/ensure-packages.sh" python3 python3-matplotlib python3-numpy python3-shapely python3-fonttools python3-pil fonts-noto-cjk >/dev/null

# Debian's Python, which sees the packages above (another python3 may come first on PATH).
exec /usr/bin/python3 "$here/make_pictures.py" "$@"
