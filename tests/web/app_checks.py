"""The site as an installed app, in the browser test's headless Chromium: what a first visit
downloads, the installability check, the start's log levels, a new build deployed, a reload with
the network gone, and two tabs of the one saved game. Each check takes the running test's game, browser and server
(web_e2e.py) and exits non-zero with a message naming the failed step."""

import os
import re
import shutil
import sys
import time

from serve import stop

# What a first visit may download (bodies as sent, all files): the size of the game before it
# was an installable app, gzipped. The service worker's copy must not download it twice.
FIRST_VISIT_BUDGET = 2_750_000

NOTICE = "document.getElementById('tessel-elsewhere')"


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def check_first_visit(browser, server):
    """The service worker takes the page over on the first visit; what that visit downloaded,
    each file once."""
    active = browser.evaluate(
        "Promise.race([navigator.serviceWorker.ready.then(() => new Promise(r => {"
        " const f = () => navigator.serviceWorker.controller ? r(true) : setTimeout(f, 50); f();"
        " })), new Promise(r => setTimeout(() => r(false), 20000))])")
    if not active:
        fail("no service worker controls the page after the first visit")
    sent = list(server.RequestHandlerClass.sent)
    total = sum(size for _, size, _ in sent)
    full = {}
    for path, size, _ in sent:
        if size > 0:
            full.setdefault(path, []).append(size)
    twice = [path for path, sizes in full.items() if len(sizes) > 1 and path != "/"]
    if twice:
        fail(f"the first visit downloaded {twice} more than once")
    encodings = sorted({encoding for _, size, encoding in sent if encoding and size})
    print(f"first visit downloads {total} bytes ({total / 1e6:.2f} MB, {', '.join(encodings)}) "
          f"in {len(sent)} requests")
    if total > FIRST_VISIT_BUDGET:
        fail(f"the first visit downloads {total} bytes, above {FIRST_VISIT_BUDGET}")


def check_installable(browser):
    errors = browser.call("Page.getInstallabilityErrors", session=True)["installabilityErrors"]
    if errors:
        fail(f"Chromium will not install the page: {errors}")
    manifest = browser.call("Page.getAppManifest", session=True)
    if manifest.get("errors"):
        fail(f"the manifest has errors: {manifest['errors']}")
    print("installable: Chromium's installability check passes")


def check_start_log(browser):
    """The game's log keeps its levels in the console, and a normal start and play warn of
    nothing."""
    calls = [e["params"] for e in browser.events if e["method"] == "Runtime.consoleAPICalled"]
    text = lambda c: " ".join(str(a.get("value", a.get("description", ""))) for a in c["args"])
    warnings = [text(c) for c in calls if c["type"] == "warning"]
    if warnings:
        fail(f"the page warned: {warnings}")
    if not any(c["type"] == "debug" and text(c).startswith("d Tessel starting") for c in calls):
        fail("the game's start line is not a debug line of the console")


def deploy_new_build(site, folder):
    """A copy of `site` as the next build would be: the program under another build name, and
    the page and service worker that name it. Returns that name."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(site, folder)
    old = next(n for n in os.listdir(folder) if re.fullmatch(r"v-[0-9a-f]+", n))
    new = "v-" + "".join(reversed(old[2:]))
    os.rename(os.path.join(folder, old), os.path.join(folder, new))
    for name in ("index.html", "sw.js"):
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))
        for suffix in (".br", ".gz"):
            if os.path.exists(path + suffix):
                os.remove(path + suffix)
    return new


def check_new_build(game, browser, server, url, site, work):
    """A new build deployed on the same address replaces the old one whole: the next start after
    the service worker has updated runs the new build's program, wasm and data, the old build's
    cache is gone, and the saved game carries over."""
    new = deploy_new_build(site, work)
    server.RequestHandlerClass.site = work
    before = game.state()
    browser.navigate(url)  # the old build still answers; the browser finds the new worker
    game.wait_for("the game after the deploy", lambda s: s.get("ready"), 60)
    caches = []
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and caches != [f"tessel-{new}"]:
        time.sleep(0.2)
        caches = browser.evaluate("caches.keys()")
    if caches != [f"tessel-{new}"]:
        fail(f"the service worker did not replace its cache with the new build's: {caches}")
    browser.navigate(url)
    after = game.wait_for("the new build's game", lambda s: s.get("ready"), 60)
    loaded = browser.evaluate(
        "[document.querySelector('meta[name=\"tessel-build\"]').content].concat("
        "performance.getEntriesByType('resource').map(e => new URL(e.name).pathname)"
        ".filter(p => /tessel\\.(js|wasm|data)$/.test(p)))")
    build, program = loaded[0], loaded[1:]
    if build != new or len(program) != 3 or any(not p.startswith(f"/{new}/") for p in program):
        fail(f"after the deploy the page ran build {build} with {program}, not {new} whole")
    if saved_of(after) != saved_of(before):
        fail(f"the new build started from {saved_of(after)}, not the saved {saved_of(before)}")
    print(f"a new build replaced the old one whole ({new}); the saved game carried over")


def check_offline_reload(game, browser, server, url):
    """After a first visit the game comes back, saved game included, with no network at all."""
    game.drop("a drop before going offline")
    before = game.state()
    browser.evaluate("Module._tessel_page_visibility(0), true")
    time.sleep(1.0)  # the browser's storage write finishes
    stop(server)
    browser.set_offline(True)
    browser.navigate(url)
    after = game.wait_for("the game offline", lambda s: s.get("ready"), 60)
    if [after.get(k) for k in ("filled", "score")] != [before.get(k) for k in ("filled", "score")]:
        fail(f"the offline reload restored {after} instead of {before}")
    print(f"offline reload restored the game: score {after['score']}, {after['filled']} filled")


def saved_of(state):
    return {k: state.get(k) for k in ("filled", "score", "best")}


def tap_notice_button(tab):
    point = tab.evaluate(
        f"(() => {{ const r = {NOTICE}.querySelector('button').getBoundingClientRect();"
        " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    tab.touch("start", *point)
    time.sleep(0.05)
    tab.touch("end", *point)


def wait_for_notice(tab, why, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if tab.evaluate(f"!!{NOTICE} && !{NOTICE}.querySelector('button').hidden"):
            return
        time.sleep(0.1)
    fail(f"no notice of the game open in another tab ({why})")


def check_two_tabs(game, browser, url):
    """One tab owns the save: a second waits without starting its game, takes over with the
    owner's last save, and the tab it took over from never writes its older game (nor its lower
    best score) over the new owner's. Taking over back, from a tab that has played before, reloads
    it and starts from the other tab's latest play."""
    first = game.state()
    second_tab = browser.open_tab()
    second_tab.navigate(url)
    second = type(game)(second_tab, game.out)
    wait_for_notice(second_tab, "a second tab opened")
    if second_tab.evaluate("typeof Module !== 'undefined' && !!Module.calledRun"):
        fail("the second tab started its game while the first owns the save")
    game.drop("the first tab plays on beside the second")
    owner = game.state()
    if owner.get("filled") == first.get("filled"):
        fail("the first tab's drop changed nothing")

    tap_notice_button(second_tab)
    taken = second.wait_for("the second tab's game", lambda s: s.get("ready"), 60)
    if saved_of(taken) != saved_of(owner):
        fail(f"the second tab started from {saved_of(taken)}, not the owner's {saved_of(owner)}")
    wait_for_notice(browser, "the first tab after the take-over")

    # The new owner plays on and saves; the old one, asked to save its older game, must not.
    for i in range(2):
        second.drop(f"the second tab's drop {i + 1}")
    newer = second.state()
    if not newer["best"] > owner["best"]:
        fail(f"the second tab's play did not raise the best score ({owner} -> {newer})")
    second_tab.evaluate("Module._tessel_page_visibility(0), true")
    time.sleep(1.0)
    browser.evaluate("Module._tessel_page_visibility(0), Module.tesselPersist(), true")
    time.sleep(1.0)
    second_tab.navigate(url)
    reread = second.wait_for("the second tab reloaded", lambda s: s.get("ready"), 60)
    if saved_of(reread) != saved_of(newer):
        fail(f"the second tab read {saved_of(reread)} back instead of its own {saved_of(newer)}: "
             "the tab it took over from wrote over its save")

    # Taking over back: the first tab's game is old, so it reloads and asks the owner to yield.
    second.drop("the second tab's last drop")
    latest = second.state()
    tap_notice_button(browser)
    back = game.wait_for("the first tab's game taken back", lambda s: s.get("ready"), 60)
    if saved_of(back) != saved_of(latest):
        fail(f"taking over back found {saved_of(back)}, not the other tab's {saved_of(latest)}")
    wait_for_notice(second_tab, "the second tab after taking over back")

    print(f"two tabs: one owner at a time; best score {latest['best']} kept across take-overs")
