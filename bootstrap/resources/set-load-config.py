#!/usr/bin/env python3
"""Points a PE32+ executable's load configuration directory at its
`_load_config_used` structure, then pads the file to a multiple of 8 bytes
and writes its PE checksum.

The GNU linker here does not fill that directory in itself; without it the
loader ignores the structure's DependentLoadFlags, which keep the
executable's own imports out of the folder it was started from.

Code signing appends the signature at an 8-byte boundary and writes the
checksum; a file that already ends on one and carries its true checksum is
therefore given back byte for byte when the signature is removed, so anyone
can compare a signed download with their own build.

Usage: set-load-config.py EXE NM_TOOL
"""
import struct
import subprocess
import sys

LOAD_CONFIG_INDEX = 10
CHECKSUM_OFFSET = 64  # within the optional header


def main() -> int:
    exe, nm = sys.argv[1], sys.argv[2]
    symbols = subprocess.run([nm, exe], check=True, capture_output=True, text=True).stdout
    address = next(
        int(line.split()[0], 16) for line in symbols.splitlines() if line.endswith(" _load_config_used")
    )
    with open(exe, "r+b") as f:
        image = bytearray(f.read())
        pe = struct.unpack_from("<I", image, 0x3C)[0]
        if image[pe:pe + 4] != b"PE\0\0":
            raise SystemExit(f"{exe}: not a PE file")
        optional = pe + 24
        if struct.unpack_from("<H", image, optional)[0] != 0x20B:
            raise SystemExit(f"{exe}: not PE32+")
        image_base = struct.unpack_from("<Q", image, optional + 24)[0]
        rva = address - image_base
        file_offset = rva_to_offset(image, pe, rva)
        size = struct.unpack_from("<I", image, file_offset)[0]
        struct.pack_into("<II", image, optional + 112 + 8 * LOAD_CONFIG_INDEX, rva, size)
        image.extend(b"\0" * (-len(image) % 8))
        struct.pack_into("<I", image, optional + CHECKSUM_OFFSET, pe_checksum(image, optional + CHECKSUM_OFFSET))
        f.seek(0)
        f.write(image)
    return 0


def pe_checksum(image: bytearray, checksum_at: int) -> int:
    """The PE image checksum: 16-bit sum with carries folded, the checksum field counted as zero, plus the length."""
    data = bytes(image[:checksum_at]) + b"\0\0\0\0" + bytes(image[checksum_at + 4:])
    if len(data) % 2:
        data += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", data):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(image)) & 0xFFFFFFFF


def rva_to_offset(image: bytearray, pe: int, rva: int) -> int:
    sections = struct.unpack_from("<H", image, pe + 6)[0]
    optional_size = struct.unpack_from("<H", image, pe + 20)[0]
    table = pe + 24 + optional_size
    for i in range(sections):
        entry = table + 40 * i
        virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", image, entry + 8)
        if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
            return raw_pointer + rva - virtual_address
    raise SystemExit(f"RVA {rva:#x} lies in no section")


if __name__ == "__main__":
    sys.exit(main())
