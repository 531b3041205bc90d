#!/usr/bin/env bash
# Writes data/world_outlines.json from ../shared/data (see make_outlines.py).
# Usage: tools/worldmap/make_outlines.sh [SHARED_DATA_FOLDER] [OUTPUT]
# Installs the Debian packages it needs with apt-get when missing; the output is the same on every run.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

"$here/../../scripts/ensure-packages.sh" python3 python3-shapely >/dev/null

# Debian's Python, which sees the package above (another python3 may come first on PATH).
exec /usr/bin/python3 "$here/make_outlines.py" "$@"
