"""A small DevTools-protocol client (Python standard library only) for the browser test:
opens a page in a running headless Chromium, collects its console and its uncaught
errors, takes screenshots at given page times, and stops when a console line matches."""

import base64
import json
import os
import re
import socket
import struct
import time
import urllib.request


class WebSocket:
    def __init__(self, url):
        m = re.match(r"ws://([^/:]+):(\d+)(/.*)", url)
        host, port, path = m.group(1), int(m.group(2)), m.group(3)
        self.sock = socket.create_connection((host, port))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\n"
                           "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                           f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            reply += self.sock.recv(1)
        if b" 101 " not in reply.split(b"\r\n")[0]:
            raise RuntimeError("no websocket: " + reply.decode(errors="replace"))

    def send(self, text):
        data = text.encode()
        head = bytes([0x81])
        n = len(data)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _exact(self, n):
        out = b""
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise EOFError("the browser closed the connection")
            out += chunk
        return out

    def receive(self, timeout):
        """One text message, or None when nothing came within `timeout` seconds."""
        self.sock.settimeout(timeout)
        message = b""
        try:
            while True:
                b0, b1 = self._exact(2)
                self.sock.settimeout(None)
                n = b1 & 0x7F
                if n == 126:
                    n = struct.unpack(">H", self._exact(2))[0]
                elif n == 127:
                    n = struct.unpack(">Q", self._exact(8))[0]
                payload = self._exact(n)
                if b0 & 0x0F == 0x8:
                    raise EOFError("the browser closed the connection")
                if b0 & 0x0F in (0x0, 0x1, 0x2):
                    message += payload
                    if b0 & 0x80:
                        return message.decode()
        except socket.timeout:
            return None


class Page:
    def __init__(self, port):
        deadline = time.time() + 20
        while True:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version") as r:
                    browser = json.load(r)["webSocketDebuggerUrl"]
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.2)
        self.ws = WebSocket(browser)
        self.next_id = 0
        self.console = []   # (level, text)
        self.mark = 0       # where the console of the page opened last begins
        self.errors = []    # uncaught exceptions and error-level log entries
        self.failed_requests = []  # (url, error text) of requests that failed
        self.requests = {}  # request id -> url
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Runtime", "Page", "Log", "Network"):
            self.call(domain + ".enable", session=True)

    def call(self, method, params=None, session=False):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self.session
        self.ws.send(json.dumps(message))
        while True:
            reply = self._next(30)
            if reply is None:
                raise TimeoutError(method)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def _next(self, timeout):
        text = self.ws.receive(timeout)
        if text is None:
            return None
        message = json.loads(text)
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
        elif method == "Runtime.exceptionThrown":
            d = params["exceptionDetails"]
            self.errors.append(d.get("exception", {}).get("description", d.get("text", "")))
        elif method == "Network.requestWillBeSent":
            self.requests[params["requestId"]] = params["request"]["url"]
        elif method == "Network.loadingFailed":
            url = self.requests.get(params["requestId"], "?")
            self.failed_requests.append((url, params.get("errorText", "")))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append(params["entry"]["text"] + " " + params["entry"].get("url", ""))
        return message

    def open(self, url):
        self.mark = len(self.console)
        self.call("Page.navigate", {"url": url}, session=True)

    def since_open(self):
        return self.console[self.mark:]

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            self._next(max(0.01, end - time.time()))

    def wait_for_console(self, pattern, timeout):
        """Waits until a console line of the page opened last matches; returns the match
        or None."""
        end = time.time() + timeout
        seen = self.mark
        while True:
            for _, text in self.console[seen:]:
                m = re.search(pattern, text)
                if m:
                    return m
            seen = len(self.console)
            if time.time() >= end:
                return None
            self._next(max(0.01, end - time.time()))

    def screenshot(self):
        data = self.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        return base64.b64decode(data)

    def evaluate_async(self, expression, timeout=30):
        """The value of an expression that gives a promise, once it settles."""
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True, "timeout": timeout * 1000},
                      session=True)
        return r.get("result", {}).get("value")

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                      session=True)
        return r.get("result", {}).get("value")
