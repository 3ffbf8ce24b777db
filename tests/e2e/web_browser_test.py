#!/usr/bin/env python3
"""The web board in a real headless browser (Debian's chromium, driven over its DevTools pipe):
on a demo office made by tavsetup --sample, the page marks an overdue entry, and a sign-out made
afterwards with tavdb add shows on the page within 2 seconds, without a reload.

usage: web_browser_test.py TAVSETUP TAVWEB TAVDB [--screenshot DIR]
Exit 0 passed, 1 failed, 77 skipped (no chromium)."""
import base64
import datetime
import fcntl
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--no-first-run", "--hide-scrollbars",
                  "--remote-debugging-pipe"]


class DevTools:
    """The DevTools protocol over --remote-debugging-pipe: NUL-ended JSON messages, commands on the
    browser's fd 3 and answers and events on its fd 4."""

    def __init__(self, chromium, user_dir):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def fds():
            # The two ends the browser expects as its fds 3 and 4 (kept open by pass_fds).
            r, w = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10), fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.proc = subprocess.Popen([chromium, *CHROMIUM_FLAGS, "--user-data-dir=" + user_dir, "about:blank"],
                                     pass_fds=(3, 4), preexec_fn=fds,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buf = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def _read_message(self):
        while b"\0" not in self.buf:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("chromium closed its DevTools pipe")
            self.buf += chunk
        msg, self.buf = self.buf.split(b"\0", 1)
        return json.loads(msg)

    def call(self, method, session=True, **params):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(msg).encode() + b"\0")
        while True:
            m = self._read_message()
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(f"{method}: {m['error']}")
                return m.get("result", {})
            if "method" in m:
                self.events.append(m)

    def wait_event(self, name, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for i, e in enumerate(self.events):
                if e["method"] == name:
                    return self.events.pop(i)
            self.events.append(self._read_message())
        raise RuntimeError(f"no {name} within {timeout}s")

    def open_page(self):
        target = self.call("Target.createTarget", session=False, url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", session=False, targetId=target, flatten=True)["sessionId"]
        self.call("Page.enable")

    def js(self, expr):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True)
        return r["result"].get("value")

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def mmddyyyy(d):
    return d.strftime("%m/%d/%Y")


def tavdb_add(tavdb, office, record):
    subprocess.run([tavdb, "add", os.path.join(office, "SIGNOUT.DAT")], input=json.dumps(record) + "\n",
                   text=True, check=True, stdout=subprocess.DEVNULL)


def main():
    tavsetup, tavweb, tavdb = sys.argv[1:4]
    shots = sys.argv[sys.argv.index("--screenshot") + 1] if "--screenshot" in sys.argv else None
    chromium = shutil.which("chromium")
    if not chromium:
        print("SKIP: chromium is not installed (scripts/deps.sh --test)")
        return 77
    work = tempfile.mkdtemp(prefix="tavweb-e2e.")
    web = browser = None
    try:
        office = os.path.join(work, "office")
        subprocess.run([tavsetup, "--sample", office], check=True, stdout=subprocess.DEVNULL)
        today = datetime.date.today()
        # Due back yesterday evening and not in: overdue whatever the time of day.
        tavdb_add(tavdb, office, {"PERSON": "BOB", "OUT_DATE": mmddyyyy(today - datetime.timedelta(days=1)),
                                  "OUT_TIME": "08:00", "REASON": "Site visit",
                                  "DUE_DATE": mmddyyyy(today - datetime.timedelta(days=1)), "DUE_TIME": "17:00"})
        web = subprocess.Popen([tavweb, "--listen", "127.0.0.1:0", office], stdout=subprocess.PIPE, text=True)
        line = web.stdout.readline()
        if "http://" not in line:
            raise RuntimeError("tavweb did not start: " + line)
        url = line.split("on ", 1)[1].strip()

        browser = DevTools(chromium, os.path.join(work, "chromium"))
        browser.open_page()
        browser.call("Emulation.setDeviceMetricsOverride", width=900, height=520, deviceScaleFactor=1, mobile=False)
        browser.call("Page.navigate", url=url)
        browser.wait_event("Page.loadEventFired", 20)

        overdue = browser.js("[...document.querySelectorAll('tr.overdue td.person')].map(td => td.textContent)")
        if "BOB" not in overdue:
            raise AssertionError(f"BOB's entry is not marked overdue; overdue rows: {overdue}")
        color = browser.js("getComputedStyle(document.querySelector('tr.overdue td')).color")
        plain = browser.js("getComputedStyle(document.querySelector('tr.out:not(.overdue) td')).color")
        if color == plain:
            raise AssertionError(f"an overdue row is drawn like the others ({color})")
        if "GRACE" in browser.js("document.getElementById('live').textContent"):
            raise AssertionError("GRACE is on the page before she signed out")
        if shots:
            png = browser.call("Page.captureScreenshot", format="png")["data"]
            with open(os.path.join(shots, "tavweb.png"), "wb") as f:
                f.write(base64.b64decode(png))

        # A marker in the page's own state: a reload would lose it.
        browser.js("window.tavelinMarker = 42")
        tavdb_add(tavdb, office, {"PERSON": "GRACE", "OUT_DATE": mmddyyyy(today), "OUT_TIME": "00:01",
                                  "REASON": "Lunch with client", "DUE_DATE": mmddyyyy(today + datetime.timedelta(days=1)),
                                  "DUE_TIME": "09:00"})
        added = time.monotonic()
        shown = None
        while time.monotonic() - added < 5:
            if "Lunch with client" in browser.js("document.getElementById('live').textContent"):
                shown = time.monotonic() - added
                break
            time.sleep(0.05)
        if shown is None:
            raise AssertionError("the new sign-out did not show within 5 s")
        if browser.js("window.tavelinMarker") != 42:
            raise AssertionError("the page was reloaded")
        print(f"the sign-out showed after {shown:.2f} s")
        if shown > 2.0:
            raise AssertionError(f"the sign-out took {shown:.2f} s to show (limit 2 s)")

        if shots:
            browser.call("Emulation.setDeviceMetricsOverride", width=390, height=760, deviceScaleFactor=1, mobile=True)
            time.sleep(0.3)  # let the layout settle for the picture; nothing is measured here
            png = browser.call("Page.captureScreenshot", format="png")["data"]
            with open(os.path.join(shots, "tavweb-phone.png"), "wb") as f:
                f.write(base64.b64decode(png))
        print("PASS")
        return 0
    except (AssertionError, RuntimeError, subprocess.CalledProcessError) as e:
        print("FAIL:", e)
        return 1
    finally:
        if browser:
            browser.close()
        if web:
            web.terminate()
            web.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
