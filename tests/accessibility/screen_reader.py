#!/usr/bin/python3
"""What a screen reader gets from the program: starts it with accessibility on, on the
session bus of the caller (with the accessibility bus started here), against a stand-in
service on HOST:PORT that gives a picture the catalog knows, reads its tree of
accessible objects through AT-SPI as Orca does, and checks that every control of the
main window can be named and reached and that the new status text was announced.
Usage: screen_reader.py PROGRAM SCHEMA LANG HOST PORT."""

import http.server
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import GLib

PICTURE = "OHR.Lighthouse_1920x1080.jpg"
# Set once the window is on the accessibility bus: the status text changes only then.
WINDOW_READ = threading.Event()


class Service(http.server.BaseHTTPRequestHandler):
    """The day's three pages; the first once the window is on the accessibility bus,
    so that the change of its status text is announced there."""

    def do_GET(self):
        if self.path == "/":
            WINDOW_READ.wait(30)
            body = ('<a class="sc_light" title="灯塔 (© 摄影师)"></a>'
                    '<i data-date="20261215"></i>IG:"IG1"').encode()
            kind = "text/html; charset=utf-8"
        elif self.path.startswith("/cnhp/life"):
            body, kind = '<div id="hplaSnippet">灯塔的故事</div>'.encode(), "text/html; charset=utf-8"
        else:
            body, kind = ('{"images":[{"url":"/th?id=%s&rf=x"}]}' % PICTURE).encode(), "application/json"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            continue
    return None


def walk(node, found):
    """Every object under node, as (role, name, description, actions)."""
    try:
        actions = []
        try:
            action = node.queryAction()
            actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            pass
        found.append((node.getRoleName(), node.name, node.description, actions))
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                walk(child, found)
    except Exception as error:  # a node that went away while it was read
        print("skipped a node:", error, file=sys.stderr)
    return found


def read_window(program, status, seconds):
    """The program's accessible objects once its status line shows status, and the
    names announced as changed meanwhile; nothing when the program ended first."""
    announced = []

    def on_name_change(event):
        try:
            announced.append(event.source.name)
        except Exception as error:  # a source that went away
            print("skipped an event:", error, file=sys.stderr)

    pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
    result = {"nodes": []}
    deadline = time.monotonic() + seconds

    def poll():
        if program.poll() is not None:
            pyatspi.Registry.stop()
            return False
        app = application(program.pid)
        if app is not None:
            result["nodes"] = walk(app, [])
            if any(role == "push button" for role, _, _, _ in result["nodes"]):
                WINDOW_READ.set()
            if any(role == "label" and name.startswith(status) for role, name, _, _ in result["nodes"]):
                pyatspi.Registry.stop()
                return False
        if time.monotonic() > deadline:
            pyatspi.Registry.stop()
            return False
        return True

    GLib.timeout_add(300, poll)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_name_change, "object:property-change:accessible-name")
    return result["nodes"], announced


def main():
    program, schema, lang, host = sys.argv[1:5]
    # A port of its own, which the program is told: tests run side by side.
    service = http.server.ThreadingHTTPServer((host, 0), Service)
    base = "http://%s:%d" % (host, service.server_address[1])
    expected = {
        "en_US.UTF-8": {"fields": ["ID", "Title", "Info", "URL", "Date"], "grid": "Catalog",
                        "buttons": ["Retry", "Show all"], "status": "Already catalogued: "},
        "zh_CN.UTF-8": {"fields": ["ID", "标题", "相关", "图像", "日期"], "grid": "图片目录",
                        "buttons": ["重新下载", "显示全部"], "status": "已存在"},
    }[lang]
    threading.Thread(target=service.serve_forever, daemon=True).start()
    # Its bus daemon must not hold the caller's output open once the test has ended.
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    work = tempfile.mkdtemp()
    try:
        with open(schema, encoding="utf-8") as text:
            catalog = sqlite3.connect(os.path.join(work, "image.db"))
            catalog.executescript(text.read())
            catalog.execute("insert into image (image, caption, explain, date) values (?, ?, ?, ?)",
                            ("%s/th?id=%s" % (base, PICTURE), "灯塔", "", "2026-12-14"))
            catalog.commit()
            catalog.close()
        os.mkdir(os.path.join(work, "image"))
        with open(os.path.join(work, "image", PICTURE), "wb") as picture:
            picture.write(b"\xff\xd8\xff\xe0 the day's picture")
        copy = os.path.join(work, "daypaper")
        shutil.copy(program, copy)
        # The window's module lives beside the program.
        shutil.copy(os.path.join(os.path.dirname(program), "libdaypaper_window.so"), work)
        env = dict(os.environ, HOME=work, LANG=lang, LC_ALL=lang, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", DAYPAPER_TEST_SERVICE_ADDRESS=base)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "http_proxy", "all_proxy"):
            env.pop(name, None)
        # A display server that has just started may refuse the program's first
        # connection: a program that ends at once is started again, three times at most.
        for _ in range(3):
            app_process = subprocess.Popen([copy], cwd=work, env=env)
            try:
                nodes, announced = read_window(app_process, expected["status"], 60)
            finally:
                app_process.kill()
                app_process.wait()
            if nodes:
                break
            time.sleep(1)
    finally:
        # Asked to end, the launcher ends its bus daemon too.
        launcher.terminate()
        launcher.wait()
        service.shutdown()
        shutil.rmtree(work, ignore_errors=True)

    failures = []
    names = {(role, name) for role, name, _, _ in nodes}
    for field in expected["fields"]:
        if not any(name == field and role in ("text", "spin button", "entry", "paragraph")
                   for role, name in names):
            failures.append("no field named %r" % field)
    links = [(name, actions) for role, name, _, actions in nodes if role == "link"]
    if not links or not links[0][0].startswith("http://") or not any("ress" in a for a in links[0][1]):
        failures.append("no link named by its address with a press action: %r" % links)
    if ("table", expected["grid"]) not in names:
        failures.append("no table named %r" % expected["grid"])
    for button in expected["buttons"]:
        if ("push button", button) not in names:
            failures.append("no button named %r" % button)
    unnamed = [role for role, name, _, _ in nodes
               if not name and role in ("text", "spin button", "entry", "link", "push button", "table")]
    if unnamed:
        failures.append("unnamed controls: %r" % unnamed)
    status = expected["status"] + base + "/th?id=" + PICTURE
    if ("label", status) not in names:
        failures.append("no status line reading %r" % status)
    if status not in announced:
        failures.append("the new status text was not announced: %r" % announced)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        for node in nodes:
            print("  ", node)
        return 1
    print("read %d accessible objects: every control is named" % len(nodes))
    return 0


if __name__ == "__main__":
    sys.exit(main())
