"""Writes curl's config for the runtime download's requests in the bootstrap's order.

Usage: runtime-transfers.py INDEX_URL CURL_CONFIG OUT_DIR EXPECTED
The index, the manifest and every runtime file, one after another; EXPECTED gets
the status and byte count each transfer must have ("200 SIZE" a line).
"""
import json
import sys
import urllib.request

index_url, config, out, expected = sys.argv[1:]
index_bytes = urllib.request.urlopen(index_url).read()
index = json.loads(index_bytes)
manifest_url = index["linux"]["java-runtime-delta"][0]["manifest"]["url"]
manifest_bytes = urllib.request.urlopen(manifest_url).read()
manifest = json.loads(manifest_bytes)
files = [e["downloads"]["raw"] for e in manifest["files"].values() if e["type"] == "file"]
transfers = [(index_url, len(index_bytes)), (manifest_url, len(manifest_bytes))] + [(f["url"], f["size"]) for f in files]
with open(config, "w") as f, open(expected, "w") as e:
    for i, (url, size) in enumerate(transfers):
        f.write(f'url = "{url}"\noutput = "{out}/{i}"\n')
        e.write(f"200 {size}\n")
