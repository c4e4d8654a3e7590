vcl 4.1;

# A content delivery network's edge in front of the local world, as start_edge_cache runs it:
# every answer is kept for the test's lifetime, whatever the server's headers say, signatures
# for less time than documents. Objects are cached when first asked for, so each expires on
# its own, and a document and its signature can come from either side of a publish.

backend world {
    .host = "127.0.0.1";
    .port = "@WORLD_PORT@";
}

sub vcl_backend_response {
    if (bereq.url ~ "\.sig(\?|$)") {
        set beresp.ttl = @SIGNATURE_TTL@s;
    } else {
        set beresp.ttl = @DOCUMENT_TTL@s;
    }
    # No stale answers past the lifetime, so "within the lifetime" is what the test can check.
    set beresp.grace = 0s;
    set beresp.keep = 0s;
    # The built-in rules would pass on answers whose headers forbid caching; an edge told to keep
    # everything for a fixed time does not.
    return (deliver);
}

