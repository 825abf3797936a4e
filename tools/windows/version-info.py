#!/usr/bin/env python3
# Prints the strings of a Windows version resource (VS_VERSIONINFO, as
# `wrestool -x --raw --type=16` extracts it) read from standard input, one
# "Key=Value" a line, and the fixed file version as "FileVersion#=a.b.c.d".
import struct
import sys


def align(n):
    return (n + 3) & ~3


def node(data, at):
    """One block: (key, value bytes or text, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    i = at + 6
    key_end = i
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[i:key_end].decode("utf-16-le")
    i = align(key_end + 2)
    if kind == 1:  # text, value_length in characters
        value = data[i:i + 2 * value_length].decode("utf-16-le").rstrip("\0")
        i = align(i + 2 * value_length)
    else:
        value = data[i:i + value_length]
        i = align(i + value_length)
    children = []
    while i < end:
        child = node(data, i)
        children.append(child)
        i = align(child[3])
    return key, value, children, end


def main():
    data = sys.stdin.buffer.read()
    if len(data) < 6:
        sys.exit("no version resource")
    key, fixed, children, _ = node(data, 0)
    if key != "VS_VERSION_INFO":
        sys.exit("not a version resource")
    if len(fixed) >= 16:
        ms, ls = struct.unpack_from("<II", fixed, 8)
        print("FileVersion#=%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
    for child in children:
        if child[0] != "StringFileInfo":
            continue
        for table in child[2]:
            for k, v, _, _ in table[2]:
                print("%s=%s" % (k, v))


main()
