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
    def __init__(self, browser, out, page_width=WIDTH):
        self.browser, self.out, self.shots = browser, out, 0
        self.page_width = page_width  # CSS pixels across the page, which the canvas fills

    def state(self):
        """The game's answer, with its points scaled from its screen to the page's pixels."""
        state = json.loads(self.browser.evaluate(
            "typeof Module !== 'undefined' && Module.calledRun ? "
            "Module.ccall('tessel_automation', 'string') : '{}'"))
        if "screen" in state:
            scale = self.page_width / state["screen"][0]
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
    for renderer in ("2d", "webgl"):
        phone_at_device_scale_3(site, out, renderer)
        for scale in (1, 2, 2.625):
            phone_at_device_scale(site, out, renderer, scale)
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


# A phone held upright, in CSS pixels, at device scale 3 (its canvas shows 1170 x 2532 device
# pixels).
PHONE = (390, 844)


def drawn_everywhere(rows, name):
    """The picture fills the screen: every ninth of it holds the game's drawing, not the page's
    flat colour around a canvas drawn into one corner."""
    height, width = len(rows), len(rows[0])
    for gy in range(3):
        for gx in range(3):
            colours = {rows[y][x] for y in range(gy * height // 3, (gy + 1) * height // 3, 2)
                       for x in range(gx * width // 3, (gx + 1) * width // 3, 2)}
            if len(colours) < 20:
                fail(f"{name}: the screen's part {gx},{gy} (of 3x3) is flat ({len(colours)} "
                     "colours): the picture does not fill the screen")


def piece_drawn_at(rows, point, name):
    """The tray piece the game says is at `point` (CSS pixels) is drawn there: most of a box
    about it is the piece's colour."""
    x0, y0, reach = int(point[0]), int(point[1]), 12
    box = [rows[y][x] for y in range(y0 - reach, y0 + reach) for x in range(x0 - reach, x0 + reach)
           if 0 <= y < len(rows) and 0 <= x < len(rows[0])]
    coloured = sum(1 for c in box if saturated(c))
    if coloured < len(box) // 3:
        fail(f"{name}: no piece drawn under the finger at {x0},{y0} ({coloured} of {len(box)} "
             "samples coloured)")


def canvas_shape(browser):
    return browser.evaluate(
        "({backing: [canvas.width, canvas.height], shown: [canvas.clientWidth, canvas.clientHeight],"
        " webgl: !!canvas.getContext('webgl')})")


def check_no_stretch(browser, game, name):
    """The canvas's pixels have the shape it is shown at, and so has the game's frame."""
    shape, state = canvas_shape(browser), game.state()
    shown = shape["shown"][0] / shape["shown"][1]
    for what, size in (("canvas", shape["backing"]), ("game frame", state["screen"])):
        aspect = size[0] / size[1]
        if abs(aspect / shown - 1) > 0.05:
            fail(f"{name}: the {what} is {size[0]}x{size[1]} but shown at "
                 f"{shape['shown'][0]}x{shape['shown'][1]}: stretched {aspect / shown:.2f} times")


def turn(browser, game, width, height, landscape):
    browser.call("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                 deviceScaleFactor=3, mobile=True,
                 screenOrientation={"type": "landscapePrimary" if landscape else "portraitPrimary",
                                    "angle": 90 if landscape else 0})
    game.page_width = width
    game.wait_for(f"the game laid out {'wide' if landscape else 'tall'}",
                  lambda s: "screen" in s and (s["screen"][0] > s["screen"][1]) == landscape
                  and s.get("ready"))


def drag_frame_rate(browser, game, name):
    """Frames a second while a finger drags a piece over the board for 3 s (touch events made in
    the page each frame, so no round trip of the test's own paces them), with the page's main
    thread time a frame and the share of it in script. Printed, not checked: a benchmark."""
    state = game.wait_for("a piece to drag", lambda s: s.get("ready") and "drop" in s)
    press, release = state["drop"]["press"], state["drop"]["release"]
    browser.call("Performance.enable", session=True)

    def metrics():
        values = browser.call("Performance.getMetrics", session=True)["metrics"]
        return {m["name"]: m["value"] for m in values}

    drag = """new Promise(done => {
        const c = document.getElementById('canvas'), P = %s, R = %s;
        const send = (type, x, y) => {
            const t = new Touch({identifier: 7, target: c, clientX: x, clientY: y});
            const held = type === 'touchend' ? [] : [t];
            c.dispatchEvent(new TouchEvent(type, {touches: held, targetTouches: held,
                changedTouches: [t], bubbles: true, cancelable: true}));
        };
        send('touchstart', P[0], P[1]);
        let frames = 0; const t0 = performance.now();
        const frame = () => {
            const spent = performance.now() - t0;
            if (spent >= 3000) { send('touchend', P[0], P[1]); done([frames, spent]); return; }
            const t = Math.abs(((++frames) %% 120) / 60 - 1);  // over the board and back
            send('touchmove', P[0] + (R[0] - P[0]) * (1 - t), P[1] + (R[1] - P[1]) * (1 - t) - 40);
            requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    })""" % (json.dumps(press), json.dumps(release))
    before = metrics()
    frames, spent = browser.evaluate(drag)
    after = metrics()
    task = 1000 * (after["TaskDuration"] - before["TaskDuration"]) / frames
    script = 1000 * (after["ScriptDuration"] - before["ScriptDuration"]) / frames
    print(f"{name}: drag frame rate {1000 * frames / spent:.1f} frames a second "
          f"(page main thread {task:.1f} ms a frame, {script:.1f} ms of it script)")
    game.wait_for("the dragged piece back in the tray", lambda s: s.get("ready"))


def open_phone(site, renderer, scale):
    """The game on the phone at this device scale, on the 2D canvas (WebGL switched off in the
    browser) or on WebGL (asked for by the address); (browser, server, game, first state)."""
    flags = ["--disable-3d-apis"] if renderer == "2d" else []
    server, url = serve(site)
    if renderer == "webgl":
        url += "&renderer=gpu"
    browser = Browser(*PHONE, scale=scale, flags=flags)
    game = Game(browser, None, page_width=PHONE[0])
    browser.navigate(url)
    state = game.wait_for("the tutorial's first step", lambda s: s.get("ready") and "drop" in s,
                          60)
    if canvas_shape(browser)["webgl"] != (renderer == "webgl"):
        fail(f"{renderer} at scale {scale}: the game draws with {canvas_shape(browser)} instead")
    return browser, server, game, state


def phone_at_device_scale(site, out, renderer, scale):
    """At another device scale: the picture fills the screen unstretched and a drop on the piece
    as drawn is taken."""
    name = f"phone at device scale {scale}, {'WebGL off' if renderer == '2d' else 'WebGL'}"
    browser, server, game, state = open_phone(site, renderer, scale)
    try:
        _, _, rows = decode_png(browser.screenshot(scale=1 / scale))
        drawn_everywhere(rows, name)
        piece_drawn_at(rows, state["drop"]["press"], name)
        check_no_stretch(browser, game, name)
        game.drop(f"{name}: the tutorial's piece where it is drawn")
        print(f"{name}: fills the screen, takes a drop on the piece as drawn "
              f"(canvas {canvas_shape(browser)['backing']})")
    finally:
        browser.close()
        server.shutdown()


def phone_at_device_scale_3(site, out, renderer):
    """A phone at device scale 3 on SDL's 2D-canvas renderer (WebGL switched off in the browser)
    or on WebGL (asked for by the address): the picture fills the screen, a drop on the piece as
    drawn is taken, and turning the phone to landscape and back lays the game out again without
    stretching it while play goes on."""
    name = f"phone at device scale 3, {'WebGL off' if renderer == '2d' else 'WebGL'}"
    browser, server, game, state = open_phone(site, renderer, 3)
    try:
        tag = f"phone-{renderer}"
        with open(os.path.join(out, f"{tag}-portrait.png"), "wb") as f:
            f.write(browser.screenshot())
        _, _, rows = decode_png(browser.screenshot(scale=1 / 3))
        drawn_everywhere(rows, name)
        piece_drawn_at(rows, state["drop"]["press"], name)
        check_no_stretch(browser, game, name)
        game.drop(f"{name}: the tutorial's piece where it is drawn")
        drag_frame_rate(browser, game, name)

        turn(browser, game, PHONE[1], PHONE[0], landscape=True)
        check_no_stretch(browser, game, f"{name}, turned to landscape")
        with open(os.path.join(out, f"{tag}-landscape.png"), "wb") as f:
            f.write(browser.screenshot())
        _, _, rows = decode_png(browser.screenshot(scale=1 / 3))
        drawn_everywhere(rows, f"{name}, turned to landscape")
        game.drop(f"{name}, in landscape")

        turn(browser, game, PHONE[0], PHONE[1], landscape=False)
        check_no_stretch(browser, game, f"{name}, turned back")
        game.drop(f"{name}, turned back")
        _, _, rows = decode_png(browser.screenshot(scale=1 / 3))
        drawn_everywhere(rows, f"{name}, turned back")
        errors = browser.console_errors()
        if errors:
            fail(f"{name}: console errors: {errors}")
        print(f"{name}: fills the screen, takes a drop on the piece as drawn, turns both ways")
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
