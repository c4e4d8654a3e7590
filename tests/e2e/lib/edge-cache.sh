# A cache in front of the local world, as a content delivery network puts one between the update
# directory and the players (sourced by the scripts that use it, after common.sh).

# start_edge_cache DIR WORLD_PORT SIGNATURE_TTL DOCUMENT_TTL: Debian's varnish on loopback in
# front of the world at WORLD_PORT, with the VCL of edge-cache.vcl (signatures kept SIGNATURE_TTL
# seconds, everything else DOCUMENT_TTL), its working directory in DIR, no management port, and
# no system daemon; stopped when the script exits. Sets $cache_base, its address.
start_edge_cache() {
  local dir=$1 world_port=$2 signature_ttl=$3 document_ttl=$4 port
  mkdir -p "$dir"
  sed -e "s/@WORLD_PORT@/$world_port/" -e "s/@SIGNATURE_TTL@/$signature_ttl/" \
    -e "s/@DOCUMENT_TTL@/$document_ttl/" "$top/tests/e2e/lib/edge-cache.vcl" > "$dir/edge.vcl"
  port=$(free_port)
  # -j none: no change of user, so the working directory may be the caller's own.
  varnishd -F -j none -n "$dir/work" -a "127.0.0.1:$port" -f "$dir/edge.vcl" -s malloc,64m -T none \
    > "$dir/varnishd.log" 2>&1 &
  # Waited for, so it is gone before its working directory is removed with the sandbox.
  at_exit "kill $! 2>/dev/null; wait $!"
  cache_base="http://127.0.0.1:$port"
  poll 30 "varnish to listen on $cache_base" curl -s -o /dev/null "$cache_base/" ||
    { cat "$dir/varnishd.log" >&2; return 1; }
}

# cached_age URL: the Age the cache gives its answer for URL (0 for one it just fetched).
cached_age() {
  curl -s -D - -o /dev/null "$1" | tr -d '\r' | sed -n 's/^[Aa]ge: //p'
}
