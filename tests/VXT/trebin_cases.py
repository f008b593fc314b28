#!/usr/bin/env python3
"""Writes TREBIN files around a given uncompressed body, golden and malformed, using only the
standard library, so that the C++ reader is not only checked against its own writer.

usage: trebin_cases.py BODY_FILE OUT_DIR
"""
import bz2
import os
import struct
import sys


def header(text: bytes, length=None, terminator=b"\0"):
    if length is None:
        length = 6 + len(text) + len(terminator)
    return struct.pack("<IH", 0xFF455254, length) + text + terminator


def value_type_13(body):
    """The body with the base type of the value "admit" (a string, 1) made 13; there are 0 to 12."""
    at = body.index(b"\x01\x00\x00admit\x00")
    return body[:at] + b"\x0d" + body[at + 1:]


def main():
    body = open(sys.argv[1], "rb").read()
    out = sys.argv[2]
    packed = bz2.compress(body, 9)
    long_text = b"x" * (1200 - 7)
    exact_text = b"v" * (1024 - 7)
    cases = {
        # loadable
        "golden.trebin": header(b"6.2.0") + packed,
        "other_version.trebin": header(b"1.0", terminator=b"Z") + packed,
        "long_header.trebin": header(long_text) + packed,
        "header_1k.trebin": header(exact_text) + packed,
        # malformed
        "empty.trebin": b"",
        "eight.trebin": header(b"6.2.0")[:8],
        "nine.trebin": header(b"6.2.0")[:9],
        "wrong_id.trebin": b"TRX\xff" + header(b"6.2.0")[4:] + packed,
        "header_len_0.trebin": struct.pack("<IH", 0xFF455254, 0) + b"6.2.0\0" + packed,
        "header_len_5.trebin": struct.pack("<IH", 0xFF455254, 5) + b"6.2.0\0" + packed,
        "header_past_end.trebin": struct.pack("<IH", 0xFF455254, 60000) + b"6.2.0\0" + packed,
        "not_bzip.trebin": header(b"6.2.0") + b"this is not bzip2 data at all",
        "trailing_garbage.trebin": header(b"6.2.0") + packed + b"garbage",
        "truncated_bzip.trebin": header(b"6.2.0") + packed[: len(packed) // 2],
        "truncated_records.trebin": header(b"6.2.0") + bz2.compress(body[: len(body) * 2 // 3]),
        "garbage_records.trebin": header(b"6.2.0") + bz2.compress(b"\x07" * 64),
        # the root block, then a type block cut inside the type name
        "truncated_string.trebin": header(b"6.2.0") + bz2.compress(body[:12]),
        # the root block cut inside its version count
        "truncated_field.trebin": header(b"6.2.0") + bz2.compress(body[:4]),
        "current_version_past_count.trebin": header(b"6.2.0") + bz2.compress(bytes.fromhex("52 0600 0100 0100 44")),
    }
    cases["value_type_13.trebin"] = header(b"6.2.0") + bz2.compress(value_type_13(body))
    for name, data in cases.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
