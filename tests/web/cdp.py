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
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(f"{domain}.enable", session=True)
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=width,
                  height=height, deviceScaleFactor=scale, mobile=touch)
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", session=True, enabled=True,
                      maxTouchPoints=1)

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
        """Sends one command and returns its result; events met on the way are kept."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message(timeout)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def evaluate(self, expression, timeout=60):
        """The value of a page expression (promises are awaited)."""
        result = self.call("Runtime.evaluate", session=True, timeout=timeout,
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

    def navigate(self, url):
        self.call("Page.navigate", session=True, url=url)

    def touch(self, kind, x, y):
        """One real touch event at CSS pixels: kind is start, move or end."""
        points = [] if kind == "end" else [{"x": x, "y": y, "id": 0}]
        self.call("Input.dispatchTouchEvent", session=True,
                  type={"start": "touchStart", "move": "touchMove", "end": "touchEnd"}[kind],
                  touchPoints=points)

    def screenshot(self):
        import base64
        data = self.call("Page.captureScreenshot", session=True, format="png")["data"]
        return base64.b64decode(data)
