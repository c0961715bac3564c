#!/usr/bin/env python3
"""Writes the web build's figures into README.md, between its "web-figures" markers, from what
scripts/web printed: the build's line and site table, and the browser test's measurements.

    readme_figures.py README BUILD_OUTPUT [TEST_OUTPUT]
"""

import re
import sys

BEGIN = "<!-- web-figures: written by scripts/web --readme; do not edit by hand -->"
END = "<!-- /web-figures -->"


def lines_of(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    readme, build = sys.argv[1], lines_of(sys.argv[2])
    test = lines_of(sys.argv[3]) if len(sys.argv) == 4 and sys.argv[3] else []
    built = next((l for l in build if l.startswith("game built in")), None)
    table = [l for l in build if re.match(r"^  \S", l)]
    if not built or not table:
        sys.exit("readme_figures: the build output has no build line or site table")
    out = [BEGIN, "", f"The last `scripts/web --readme`: {built}. The site's files as sent:", ""]
    out.append("| file | bytes | brotli | gzip |")
    out.append("|---|---:|---:|---:|")
    for row in table[1:]:
        name, *sizes = row.split()
        if name == "all":
            name, sizes = "all files", sizes[1:]
        name = re.sub(r"^v-[0-9a-f]+/", "(build folder)/", name)
        out.append(f"| `{name}` | " + " | ".join(f"{int(s):,}" for s in sizes) + " |")
    measured = [l for l in test if l.startswith(("first visit", "first playable", "page frame"))]
    if measured:
        out += ["", "Measured by `scripts/web --test` in headless Chromium:", ""]
        out += [f"- {l}" for l in measured]
    out += ["", END]
    text = open(readme, encoding="utf-8").read()
    if BEGIN not in text or END not in text:
        sys.exit(f"readme_figures: {readme} has no web-figures markers")
    start, stop = text.index(BEGIN), text.index(END) + len(END)
    with open(readme, "w", encoding="utf-8") as f:
        f.write(text[:start] + "\n".join(out) + text[stop:])
    print(f"figures written to {readme}")


if __name__ == "__main__":
    main()
