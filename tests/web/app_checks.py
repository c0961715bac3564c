"""The site as an installed app, in the browser test's headless Chromium: what a first visit
downloads, the installability check, the start's log levels, a reload with the network gone, and
two tabs of the one saved game. Each check takes the running test's game, browser and server
(web_e2e.py) and exits non-zero with a message naming the failed step."""

import sys
import time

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


def check_offline_reload(game, browser, server, url):
    """After a first visit the game comes back, saved game included, with no network at all."""
    game.drop("a drop before going offline")
    before = game.state()
    browser.evaluate("Module._tessel_page_visibility(0), true")
    time.sleep(1.0)  # the browser's storage write finishes
    server.shutdown()
    server.server_close()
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
