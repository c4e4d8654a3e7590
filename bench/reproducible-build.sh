#!/usr/bin/env bash
# Two clean builds of this clone's HEAD, compared byte for byte
# (scripts/verify-reproducible.sh, also `make verify-reproducible`); prints how
# long each build took and the SHA-256 of every distributable. Kept here rather
# than in `make test` because it costs two whole builds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
exec "$top/scripts/verify-reproducible.sh"
