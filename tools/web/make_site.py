#!/usr/bin/env python3
"""Writes the web build's site folder from the compiled program and the page's files.

    make_site.py PROGRAM_DIR WEB_DIR ART_DIR SITE_DIR

- The program (tessel.js, tessel.wasm, tessel.data) goes into a folder named after this build,
  "v-" and a hash of everything the site holds, so a browser or the service worker can never mix
  two builds' files, and the folder may be cached for good.
- The page's files from WEB_DIR go to the top: index.html and sw.js get the build's name (and sw.js
  the list of files it keeps), the manifest gets the theme and background colours of the art's
  background.
- Icons at 192 and 512 px are drawn from the art's icon with librsvg, and a maskable one (the
  icon inside the safe circle of a full-bleed square of its own tile colour).
- Every file that shrinks is also written brotli- and gzip-compressed (.br, .gz) for the server.
Prints each file's size as sent: raw, brotli, gzip.
"""

import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

PROGRAM = ("tessel.js", "tessel.wasm", "tessel.data")
# Sent as they are: already compressed.
STORED = (".png",)


def gradient_stops(svg_text, gradient_id):
    """The stop colours of one gradient of an SVG, in order."""
    match = re.search(r'<linearGradient id="%s".*?</linearGradient>' % re.escape(gradient_id),
                      svg_text, re.S)
    if not match:
        sys.exit(f"make_site: no gradient '{gradient_id}' in the art")
    return re.findall(r'stop-color="(#[0-9A-Fa-f]{6})"', match.group(0))


def render(svg, size, out):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, svg], check=True)


def make_icons(art, site, work):
    icon = os.path.join(art, "icon.svg")
    render(icon, 192, os.path.join(site, "icon-192.png"))
    render(icon, 512, os.path.join(site, "icon-512.png"))
    # Maskable: the launcher may cut any shape out of the square, keeping the centre circle of 80 %
    # of its width; the rounded tile goes inside it, on a square of the tile's own gradient.
    text = open(icon, encoding="utf-8").read()
    top, bottom = gradient_stops(text, "tileFill")[:2]
    width = int(re.search(r'viewBox="0 0 (\d+) ', text).group(1))
    inner = re.sub(r"^.*?<svg[^>]*>|</svg>\s*$", "", text, flags=re.S)
    margin = width * 0.1
    wrapper = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{width}" '
        f'viewBox="0 0 {width} {width}">'
        f'<defs><linearGradient id="maskableBleed" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
        f'</linearGradient></defs><rect width="{width}" height="{width}" fill="url(#maskableBleed)"/>'
        f'<g transform="translate({margin} {margin}) scale(0.8)">{inner}</g></svg>')
    maskable = os.path.join(work, "icon-maskable.svg")
    with open(maskable, "w", encoding="utf-8") as f:
        f.write(wrapper)
    render(maskable, 512, os.path.join(site, "icon-maskable-512.png"))


def write_manifest(web, art, site):
    manifest = json.load(open(os.path.join(web, "manifest.webmanifest"), encoding="utf-8"))
    # The status bar meets the top of the background; the splash screen is its middle.
    stops = gradient_stops(open(os.path.join(art, "background.svg"), encoding="utf-8").read(),
                           "sky")
    manifest["theme_color"] = stops[0]
    manifest["background_color"] = stops[len(stops) // 2]
    with open(os.path.join(site, "manifest.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")


def build_name(site, program):
    digest = hashlib.sha256()
    for root, name in sorted([(site, n) for n in os.listdir(site)] +
                             [(program, n) for n in PROGRAM], key=lambda p: p[1]):
        digest.update(name.encode() + b"\0")
        with open(os.path.join(root, name), "rb") as f:
            digest.update(f.read())
    return "v-" + digest.hexdigest()[:12]


def fill_in(path, values):
    text = open(path, encoding="utf-8").read()
    for key, value in values.items():
        if key not in text:
            sys.exit(f"make_site: {os.path.basename(path)} has no {key} to fill in")
        text = text.replace(key, value)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def compress(path):
    """Writes .br and .gz beside `path` where they are smaller; returns (raw, br, gz) sizes."""
    raw = os.path.getsize(path)
    sizes = [raw, raw, raw]
    if path.endswith(STORED):
        return sizes
    subprocess.run(["brotli", "-q", "11", "-f", "-o", path + ".br", path], check=True)
    with open(path, "rb") as f, gzip.GzipFile(path + ".gz", "wb", 9, mtime=0) as out:
        out.write(f.read())
    for index, suffix in ((1, ".br"), (2, ".gz")):
        size = os.path.getsize(path + suffix)
        if size < raw:
            sizes[index] = size
        else:
            os.remove(path + suffix)
    return sizes


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    program, web, art, site = sys.argv[1:]
    shutil.rmtree(site, ignore_errors=True)
    work = site + ".work"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(site)
    os.makedirs(work)
    pages = sorted(n for n in os.listdir(web) if n.endswith((".html", ".js")))
    for name in pages:
        shutil.copy(os.path.join(web, name), site)
    make_icons(art, site, work)
    write_manifest(web, art, site)
    name = build_name(site, program)
    os.makedirs(os.path.join(site, name))
    for file in PROGRAM:
        shutil.copy(os.path.join(program, file), os.path.join(site, name, file))
    kept = sorted(n for n in os.listdir(site) if os.path.isfile(os.path.join(site, n))
                  and n != "sw.js") + [f"{name}/{file}" for file in PROGRAM]
    # The page is kept under the address it is visited at, the site's folder.
    cached = ["./" if n == "index.html" else n for n in kept]
    fill_in(os.path.join(site, "index.html"), {"@TESSEL_BUILD@": name})
    fill_in(os.path.join(site, "sw.js"),
            {"@TESSEL_BUILD@": name, '["@TESSEL_FILES@"]': json.dumps(cached)})
    shutil.rmtree(work)

    print(f"Site written to {site} (build {name}):")
    print(f"  {'file':<30} {'bytes':>9} {'brotli':>9} {'gzip':>9}")
    totals = [0, 0, 0]
    for file in kept + ["sw.js"]:
        sizes = compress(os.path.join(site, file))
        totals = [t + s for t, s in zip(totals, sizes)]
        print(f"  {file:<30} {sizes[0]:9d} {sizes[1]:9d} {sizes[2]:9d}")
    print(f"  {'all files':<30} {totals[0]:9d} {totals[1]:9d} {totals[2]:9d}")


if __name__ == "__main__":
    main()
