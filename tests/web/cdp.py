"""A small client of the DevTools protocol over Chromium's --remote-debugging-pipe.

Standard library only: the browser reads commands from our fd 3 and writes replies and events on
our fd 4, each message one JSON text ended by a NUL byte. No websocket, no npm.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time


def find_chromium():
    """Chromium on PATH, or the path in $CHROMIUM."""
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise RuntimeError("no chromium on PATH (install Debian's chromium, or set CHROMIUM)")


class Browser:
    """One headless Chromium with one page; commands are answered in order of their ids."""

    def __init__(self, width, height, touch=True, scale=1, flags=()):
        self.profile = tempfile.mkdtemp(prefix="tessel-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        args = [
            find_chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--remote-debugging-pipe", f"--user-data-dir={self.profile}",
            f"--window-size={width},{height}", "--autoplay-policy=no-user-gesture-required",
            *flags, "about:blank",
        ]
        # Chromium refuses to start as root without this; our users are not root, so only then.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        # The child's fds 3 and 4 are the pipe ends: dup them there before exec (dup2 makes them
        # inheritable; the pipes' own fds close at exec).
        def child_fds():
            import fcntl
            # Lift both ends above 4 first, so that neither dup2 closes the other's source.
            read_end = fcntl.fcntl(to_browser_read, fcntl.F_DUPFD, 10)
            write_end = fcntl.fcntl(from_browser_write, fcntl.F_DUPFD, 10)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
        self.process = subprocess.Popen(
            args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, close_fds=False, preexec_fn=child_fds)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self._size, self._touch, self._scale = (width, height), touch, scale
        self.session = self._open_page()

    def _open_page(self):
        """A new page (a tab of the same profile, so the same storage) and its session id."""
        # A window of its own: a tab behind another would be hidden, and get no frames.
        target = self.call("Target.createTarget", url="about:blank", newWindow=True)["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(f"{domain}.enable", session=session)
        width, height = self._size
        self.call("Emulation.setDeviceMetricsOverride", session=session, width=width,
                  height=height, deviceScaleFactor=self._scale, mobile=self._touch)
        if self._touch:
            self.call("Emulation.setTouchEmulationEnabled", session=session, enabled=True,
                      maxTouchPoints=1)
        return session

    def open_tab(self):
        """A second page beside the first, as a player opens the game in another tab."""
        return Tab(self, self._open_page())

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self._buffer += chunk
        text, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, session=False, timeout=60, **params):
        """Sends one command and returns its result; events met on the way are kept. `session`:
        False for the browser, True for the first page, or a page's session id."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session if session is True else session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message(timeout)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def evaluate(self, expression, timeout=60, session=True):
        """The value of a page expression (promises are awaited)."""
        result = self.call("Runtime.evaluate", session=session, timeout=timeout,
                           expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def console_errors(self):
        """Console errors and uncaught exceptions seen so far, as text."""
        found = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled" and event["params"]["type"] == "error":
                found.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in event["params"]["args"]))
            elif event["method"] == "Runtime.exceptionThrown":
                found.append(event["params"]["exceptionDetails"].get("text", "exception"))
            elif (event["method"] == "Log.entryAdded"
                  and event["params"]["entry"]["level"] == "error"):
                found.append(event["params"]["entry"].get("text", ""))
        return found

    def console_lines(self):
        return [" ".join(str(a.get("value", "")) for a in e["params"]["args"])
                for e in self.events if e["method"] == "Runtime.consoleAPICalled"]

    def navigate(self, url, session=True):
        self.call("Page.navigate", session=session, url=url)

    def set_offline(self, offline, session=True):
        """Cuts the page off the network (or gives it back), as a phone in flight mode."""
        self.call("Network.emulateNetworkConditions", session=session, offline=offline,
                  latency=0, downloadThroughput=-1, uploadThroughput=-1)

    def touch(self, kind, x, y, session=True):
        """One real touch event at CSS pixels: kind is start, move or end."""
        points = [] if kind == "end" else [{"x": x, "y": y, "id": 0}]
        self.call("Input.dispatchTouchEvent", session=session,
                  type={"start": "touchStart", "move": "touchMove", "end": "touchEnd"}[kind],
                  touchPoints=points)

    def screenshot(self, scale=None, session=True):
        """A PNG of the page; at `scale` of its device pixels (1 / device scale: CSS pixels)."""
        import base64
        params = {"format": "png"}
        if scale is not None:
            size = self.evaluate("[innerWidth, innerHeight]")
            params["clip"] = {"x": 0, "y": 0, "width": size[0], "height": size[1], "scale": scale}
        data = self.call("Page.captureScreenshot", session=session, **params)["data"]
        return base64.b64decode(data)


class Tab:
    """A further page of a Browser, with the first page's operations."""

    def __init__(self, browser, session):
        self.browser, self.session = browser, session

    def call(self, method, **params):
        return self.browser.call(method, session=self.session, **params)

    def evaluate(self, expression, timeout=60):
        return self.browser.evaluate(expression, timeout, session=self.session)

    def navigate(self, url):
        self.browser.navigate(url, session=self.session)

    def touch(self, kind, x, y):
        self.browser.touch(kind, x, y, session=self.session)

    def screenshot(self):
        return self.browser.screenshot(session=self.session)
