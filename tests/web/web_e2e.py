#!/usr/bin/env python3
"""The browser build end to end, in headless Chromium: real touch events play the tutorial's
first drop and a few bot drops, the pause popup opens and closes, and a reload restores the game.
Then the site as an installed app: what a first visit downloads, the browser's installability
check, a reload with the network gone, and two tabs of the one saved game.

    web_e2e.py SITE_DIR OUT_DIR

The game tells where to touch (its page automation); every action is a touch the browser turns
into the same events a phone's finger makes. Screenshots are checked by region colours, and every
cell of the tray's pieces must show its colour (a black cell is the miscompile scripts/web guards
against). Exits non-zero with a message naming the failed step.
"""

import json
import os
import struct
import sys
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "web"))
from cdp import Browser  # noqa: E402
from serve import make_server  # noqa: E402
from app_checks import (check_first_visit, check_installable, check_new_build,  # noqa: E402
                        check_offline_reload, check_start_log, check_two_tabs)

WIDTH, HEIGHT = 450, 900
# No simulated ad network fills, so no test ad covers the game (ads have their own tests).
QUERY = "?seed=7&ad-fill=all%3Dfail"


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def serve(site):
    """The site as scripts/web --serve serves it (compressed, with its cache headers)."""
    server = make_server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/{QUERY}"


def decode_png(data):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), "8-bit RGB(A) screenshots only"
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, step)])
        previous = line
    return width, height, rows


def mean_colour(rows, x0, y0, x1, y1):
    total, count = [0, 0, 0], 0
    for y in range(max(0, y0), min(len(rows), y1)):
        for x in range(max(0, x0), min(len(rows[0]), x1)):
            for i in range(3):
                total[i] += rows[y][x][i]
            count += 1
    return tuple(c / max(count, 1) for c in total)


def saturated(colour):
    return max(colour) - min(colour) > 60


class Game:
    def __init__(self, browser, out):
        self.browser, self.out, self.shots = browser, out, 0

    def state(self):
        """The game's answer, with its points scaled from its screen to the page's pixels."""
        state = json.loads(self.browser.evaluate(
            "typeof Module !== 'undefined' && Module.calledRun ? "
            "Module.ccall('tessel_automation', 'string') : '{}'"))
        if "screen" in state:
            scale = WIDTH / state["screen"][0]
            to_page = lambda p: [p[0] * scale, p[1] * scale]
            state["buttons"] = {k: to_page(v) for k, v in state["buttons"].items()}
            if "drop" in state:
                for end in ("press", "release"):
                    state["drop"][end] = to_page(state["drop"][end])
        return state

    def wait_for(self, what, test, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            state = self.state()
            if test(state):
                return state
            time.sleep(0.1)
        fail(f"timed out waiting for {what}; last state {self.state()}")

    def tap(self, point):
        self.browser.touch("start", *point)
        time.sleep(0.05)
        self.browser.touch("end", *point)

    def drag(self, start, end, steps=12):
        self.browser.touch("start", *start)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            t = i / steps
            self.browser.touch("move", start[0] + (end[0] - start[0]) * t,
                               start[1] + (end[1] - start[1]) * t)
            time.sleep(0.03)
        time.sleep(0.15)  # the piece catches up with the finger before the release
        self.browser.touch("end", *end)

    def drop(self, why):
        state = self.wait_for(f"a drop to make ({why})", lambda s: s.get("ready") and "drop" in s)
        filled = state["filled"]
        self.drag(state["drop"]["press"], state["drop"]["release"])
        self.wait_for(f"the board to take the piece ({why})",
                      lambda s: s.get("ready") and s.get("filled") != filled, seconds=20)

    def screenshot(self, name):
        data = self.browser.screenshot()
        with open(os.path.join(self.out, f"{name}.png"), "wb") as f:
            f.write(data)
        return decode_png(data)


def check_tray_cells(rows, name):
    """Every cell-sized square of the tray band is either background or a clearly coloured cell:
    no black cell among the pieces."""
    tray_top, tray_bottom = int(HEIGHT * 0.78), int(HEIGHT * 0.95)
    dark = 0
    for y in range(tray_top, tray_bottom, 4):
        for x in range(0, WIDTH, 4):
            r, g, b = rows[y][x]
            if r < 12 and g < 12 and b < 12:
                dark += 1
    if dark > 20:
        fail(f"{name}: {dark} black samples in the tray (pieces drawn without their colour)")


def main():
    site, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    server, url = serve(site)
    browser = Browser(WIDTH, HEIGHT)
    try:
        game = Game(browser, out)
        started = time.monotonic()
        browser.navigate(url)
        game.wait_for("the tutorial's first step", lambda s: s.get("ready") and "drop" in s, 60)
        print(f"first playable frame after {time.monotonic() - started:.1f} s")
        check_first_visit(browser, server)
        _, _, rows = game.screenshot("tutorial")
        check_tray_cells(rows, "tutorial")
        game.drop("the tutorial's first step")
        for i in range(4):
            game.drop(f"drop {i + 2}")
        _, _, rows = game.screenshot("play")
        check_tray_cells(rows, "play")
        board = mean_colour(rows, WIDTH // 8, HEIGHT // 3, WIDTH * 7 // 8, HEIGHT * 2 // 3)
        before = game.state()
        if before.get("filled", 0) == 0 and before.get("score", 0) == 0:
            fail("five drops left neither cells nor score")

        frames = browser.evaluate(
            "new Promise(r => { let n = 0; const t0 = performance.now();"
            " const f = () => { if (++n < 120) requestAnimationFrame(f);"
            " else r(1000 * n / (performance.now() - t0)); }; requestAnimationFrame(f); })")
        print(f"page frame rate: {frames:.0f} frames a second")

        pause = game.wait_for("the pause button", lambda s: "pause" in s.get("buttons", {}))
        game.tap(pause["buttons"]["pause"])
        shown = game.wait_for("the pause popup", lambda s: "resume" in s.get("buttons", {}))
        _, _, rows = game.screenshot("paused")
        if mean_colour(rows, 0, 0, WIDTH, HEIGHT) == board:
            fail("the pause popup changed nothing on screen")
        game.tap(shown["buttons"]["resume"])
        game.wait_for("play after resume", lambda s: s.get("ready") and "resume" not in s["buttons"])

        # A hidden tab is a phone sending the app away: the game saves, then the page reloads.
        browser.call("Emulation.setFocusEmulationEnabled", session=True, enabled=False)
        browser.evaluate("Module._tessel_page_visibility(0), true")
        time.sleep(1.0)  # the browser's storage write finishes
        browser.navigate(url)
        after = game.wait_for("the restored game", lambda s: s.get("ready"), 60)
        if (after.get("filled"), after.get("score")) != (before.get("filled"), before.get("score")):
            fail(f"the reload restored {after} instead of {before}")
        _, _, rows = game.screenshot("restored")
        check_tray_cells(rows, "restored")
        print(f"restored after reload: score {after['score']}, {after['filled']} filled cells")

        check_installable(browser)
        check_start_log(browser)
        check_new_build(game, browser, server, url, site, os.path.join(out, "next-build"))
        check_offline_reload(game, browser, server, url)
        check_two_tabs(game, browser, url)

        errors = browser.console_errors()
        if errors:
            fail(f"console errors: {errors}")
        print("PASS")
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
