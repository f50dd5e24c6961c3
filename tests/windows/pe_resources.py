# SPDX-License-Identifier: GPL-2.0-or-later
"""The resources of a Windows program (a PE file), as the system reads them: each by its type, its
name and its language, with its bytes; and the parts of the three the program has, read back: an
icon group's images, a version's fixed numbers and strings, a manifest's XML."""
import struct

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(image):
    """{(type, name, language): bytes} of the PE file's bytes `image`; names that are strings are
    given as str, numbers as int."""
    offset = struct.unpack_from("<I", image, 0x3C)[0]
    if image[offset:offset + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", image, offset + 6)
    optional = offset + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, _ = struct.unpack_from("<II", image, directories + 2 * 8)
    table = optional + optional_size
    places = []
    for n in range(sections):
        size, rva, _, raw = struct.unpack_from("<IIII", image, table + 40 * n + 8)
        places.append((rva, size, raw))

    def at(rva):
        for start, size, raw in places:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} is in no section")

    base = at(rsrc_rva)

    def name_of(value):
        if value & 0x80000000 == 0:
            return value
        where = base + (value & 0x7FFFFFFF)
        length = struct.unpack_from("<H", image, where)[0]
        return image[where + 2:where + 2 + 2 * length].decode("utf-16-le")

    def walk(where, path):
        named, numbered = struct.unpack_from("<HH", image, where + 12)
        for n in range(named + numbered):
            name, target = struct.unpack_from("<II", image, where + 16 + 8 * n)
            key = path + (name_of(name),)
            if target & 0x80000000:
                yield from walk(base + (target & 0x7FFFFFFF), key)
            else:
                data_rva, size = struct.unpack_from("<II", image, base + target)
                yield key, image[at(data_rva):at(data_rva) + size]

    return dict(walk(base, ()))


def of_type(found, kind):
    """{name: bytes} of the resources of one type, whatever their language."""
    return {name: data for (t, name, _), data in found.items() if t == kind}


def icon_group(found, group):
    """The images of an icon group: (width, height, bytes of the image) for each, a side of 256
    given as 256 (the group writes 0)."""
    icons = of_type(found, RT_ICON)
    _, _, count = struct.unpack_from("<HHH", group, 0)
    images = []
    for n in range(count):
        width, height, _, _, _, _, _, number = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * n)
        images.append((width or 256, height or 256, icons.get(number)))
    return images


def version_info(data):
    """The fixed file and product versions ((major, minor, patch, build) each) and the strings of a
    VERSIONINFO resource."""
    strings = {}

    def block(where):
        length, value_length, kind = struct.unpack_from("<HHH", data, where)
        end = where + length
        key_at = where + 6
        key_end = key_at
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[key_at:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        size = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + size]
        children = []
        child = (value_at + size + 3) & ~3
        while child < end:
            children.append(block(child))
            child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
        return key, value, kind, children

    root = block(0)
    fixed = root[1]
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", fixed, 0)
    if signature != 0xFEEF04BD:
        raise ValueError("no fixed version information")

    def parts(ms, ls):
        return ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF

    def gather(node):
        key, value, kind, children = node
        if kind == 1 and not children:
            strings[key] = value.decode("utf-16-le").rstrip("\0")
        for child in children:
            gather(child)

    for child in root[3]:
        if child[0] == "StringFileInfo":
            gather(child)
    return parts(file_ms, file_ls), parts(product_ms, product_ls), strings
