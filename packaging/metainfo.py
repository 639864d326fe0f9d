#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Fills the AppStream metainfo template: its releases from debian/changelog,
its screenshots from the pictures the build made with the headless driver.

Usage: metainfo.py TEMPLATE CHANGELOG SCREENSHOT_URL OUTPUT NAME=CAPTION...
"""
import email.utils
import re
import sys
from xml.sax.saxutils import escape


def releases(changelog):
    """(version, date) of each entry, newest first."""
    found, version = [], None
    for line in open(changelog, encoding="utf-8"):
        head = re.match(r"^\S+ \(([^)]+)\)", line)
        if head:
            version = head.group(1)
        trailer = re.match(r"^ -- .+?  (.+)$", line)
        if trailer and version:
            when = email.utils.parsedate_to_datetime(trailer.group(1))
            found.append((version, when.date().isoformat()))
            version = None
    return found


def main():
    template, changelog, base, output, *shots = sys.argv[1:]
    text = open(template, encoding="utf-8").read()
    text = text.replace("@RELEASES@", "\n".join(
        f'    <release version="{escape(v)}" date="{d}" />' for v, d in releases(changelog)))
    entries = []
    for i, shot in enumerate(shots):
        name, caption = shot.split("=", 1)
        kind = ' type="default"' if i == 0 else ""
        entries.append(f"    <screenshot{kind}>\n      <caption>{escape(caption)}</caption>\n"
                       f"      <image>{escape(base.rstrip('/') + '/' + name)}</image>\n    </screenshot>")
    text = text.replace("@SCREENSHOTS@", "\n".join(entries))
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
