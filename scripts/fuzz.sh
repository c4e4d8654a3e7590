#!/usr/bin/env bash
# Runs every fuzz target under bootstrap/fuzz/ for a bounded time.
set -euo pipefail
echo "fuzz: no fuzz targets yet"
