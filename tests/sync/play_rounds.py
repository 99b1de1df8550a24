#!/usr/bin/env python3
"""Two machines on one data folder kept in step by two real Syncthing instances (see tests/sync/run).

Each machine is a copy of the program's windows (tovimarelsky-syncplayer, driven on its standard
input) run in a namespace of its own with its own host name and machine id, on its own copy of the
folder; each copy is shared by a Syncthing instance of its own, on loopback only. Rounds:

  near   both draw a stroke and save within 0-1 s of each other, each by the background save, a
         month change or the close (a closed copy starts again 0-4 s later);
  undo   both hold the same strokes; one undoes its last (or clears the month) while the other
         draws and saves within 0-1 s;
  offline the folder is paused on both instances, both draw and save, then it is resumed.

After each round both copies are asked what their page and their month file hold until all four
agree and no conflict file is left. A stroke drawn and never removed that is missing at the end is
lost; one held twice is doubled; one removed that stands again came back. Then both copies run for
a while drawing now and then, and no conflict copy of any file the program writes may be left.
"""
import argparse
import collections
import json
import os
import queue
import random
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import xml.etree.ElementTree as ET

MONTH = "202612"
FOLDER_ID = "tovimarelsky"
SETTLE_LIMIT_S = 60.0
STABLE_S = 3.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def log(*parts):
    print(time.strftime("%H:%M:%S"), *parts, flush=True)


class Syncthing:
    """One instance: its own home, GUI/REST on loopback with a key of its own, no discovery, relays,
    NAT, upgrades or usage reports; it knows the other instance by its id and loopback address."""

    def __init__(self, work, name, folder):
        self.home = os.path.join(work, "st-" + name)
        self.name = name
        self.folder = folder
        self.gui_port = free_port()
        self.listen_port = free_port()
        self.apikey = secrets.token_hex(16)
        out = subprocess.run(["syncthing", "generate", "--home=" + self.home, "--no-default-folder"],
                             capture_output=True, text=True, check=True)
        self.device_id = next(line.split("Device ID:")[1].strip()
                              for line in (out.stdout + out.stderr).splitlines() if "Device ID:" in line)
        path = os.path.join(self.home, "config.xml")
        tree = ET.parse(path)
        root = tree.getroot()
        gui = root.find("gui")
        gui.find("address").text = "127.0.0.1:%d" % self.gui_port
        gui.find("apikey").text = self.apikey
        options = root.find("options")
        settings = {
            "listenAddress": "tcp://127.0.0.1:%d" % self.listen_port,
            "globalAnnounceEnabled": "false",
            "localAnnounceEnabled": "false",
            "relaysEnabled": "false",
            "natEnabled": "false",
            "startBrowser": "false",
            "urAccepted": "-1",
            "autoUpgradeIntervalH": "0",
            "crashReportingEnabled": "false",
            "setLowPriority": "false",
        }
        for key, value in settings.items():
            node = options.find(key)
            if node is None:
                node = ET.SubElement(options, key)
            node.text = value
        tree.write(path)
        self.process = None

    def start(self):
        env = dict(os.environ, STNOUPGRADE="1", STNORESTART="1", STNODEFAULTFOLDER="1")
        self.logfile = open(os.path.join(self.home, "syncthing.log"), "a")
        self.process = subprocess.Popen(["syncthing", "serve", "--home=" + self.home, "--no-browser",
                                         "--no-restart", "--no-upgrade"],
                                        stdout=self.logfile, stderr=subprocess.STDOUT, env=env)
        deadline = time.time() + 60
        while True:
            try:
                self.rest("GET", "/rest/system/ping")
                return
            except OSError:
                if time.time() > deadline or self.process.poll() is not None:
                    raise RuntimeError("syncthing %s did not start (see %s)" % (self.name, self.logfile.name))
                time.sleep(0.2)

    def rest(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.gui_port, path), data=data, method=method,
                                         headers={"X-API-Key": self.apikey, "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as response:
            text = response.read()
        return json.loads(text) if text.strip().startswith((b"{", b"[")) else text

    def share_with(self, other):
        self.rest("PUT", "/rest/config/devices/" + other.device_id, {
            "deviceID": other.device_id, "name": other.name,
            "addresses": ["tcp://127.0.0.1:%d" % other.listen_port], "autoAcceptFolders": False})
        folder = self.rest("GET", "/rest/config/defaults/folder")
        folder.update({
            "id": FOLDER_ID, "label": FOLDER_ID, "path": self.folder, "type": "sendreceive",
            "rescanIntervalS": 10, "fsWatcherEnabled": True, "fsWatcherDelayS": 1,
            "devices": [{"deviceID": self.device_id}, {"deviceID": other.device_id}],
        })
        self.rest("PUT", "/rest/config/folders/" + FOLDER_ID, folder)

    def connected(self, other):
        connections = self.rest("GET", "/rest/system/connections")["connections"]
        return connections.get(other.device_id, {}).get("connected", False)

    def needed(self):
        """Items this instance still has to pull, and the folder's errors."""
        status = self.rest("GET", "/rest/db/status?folder=" + FOLDER_ID)
        errors = self.rest("GET", "/rest/folder/errors?folder=" + FOLDER_ID).get("errors") or []
        return status.get("needTotalItems", 0), len(errors)

    def pause(self, paused):
        self.rest("PATCH", "/rest/config/folders/" + FOLDER_ID, {"paused": paused})

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Machine:
    """A copy of the program on a machine of its own: its host name and machine id, its program
    folder (settings, calendar/ shared by its Syncthing), its home and temporary folder."""

    def __init__(self, work, name, player, delay_ms):
        self.name = name
        self.player = player
        self.delay_ms = delay_ms
        self.folder = os.path.join(work, name)
        self.calendar = os.path.join(self.folder, "calendar")
        os.makedirs(self.calendar)
        self.home = os.path.join(work, name + "-home")
        os.makedirs(os.path.join(self.home, "tmp"), mode=0o700)
        os.chmod(self.home, 0o700)
        self.machine_id = os.path.join(work, name + "-machine-id")
        with open(self.machine_id, "w") as f:
            f.write(secrets.token_hex(16) + "\n")
        self.stderr = open(os.path.join(work, name + "-stderr.log"), "a")
        self.process = None
        self.replies = None
        self.starts = 0

    def start(self):
        script = ('hostname "$1" && mount --bind "$2" /etc/machine-id && '
                  '{ [ ! -e /var/lib/dbus/machine-id ] || mount --bind "$2" /var/lib/dbus/machine-id; } && '
                  'shift 2 && exec "$@"')
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=self.home, TMPDIR=os.path.join(self.home, "tmp"),
                   XDG_STATE_HOME=os.path.join(self.home, "state"), XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_RUNTIME_DIR=os.path.join(self.home, "tmp"))
        self.process = subprocess.Popen(
            ["unshare", "--uts", "--mount", "sh", "-c", script, "sh", "machine-" + self.name, self.machine_id,
             self.player, self.folder, MONTH, str(self.delay_ms)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr, env=env, text=True, bufsize=1)
        self.replies = queue.Queue()
        threading.Thread(target=self._read, args=(self.process, self.replies), daemon=True).start()
        self.starts += 1
        ready = self.reply(30)
        if not ready.startswith("ready"):
            raise RuntimeError("%s did not start: %r" % (self.name, ready))

    @staticmethod
    def _read(process, replies):
        for line in process.stdout:
            replies.put(line.strip())
        replies.put("eof")

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def reply(self, timeout=30):
        try:
            return self.replies.get(timeout=timeout)
        except queue.Empty:
            raise RuntimeError("%s gave no answer within %d s" % (self.name, timeout))

    def call(self, command, timeout=30):
        self.send(command)
        return self.reply(timeout)

    def report(self):
        words = dict(w.split("=", 1) for w in self.call("report").split()[1:])
        keys = lambda s: [k for k in s.split(",") if k]
        return keys(words["page"]), keys(words["file"]), words["unsaved"] == "1"

    def closed(self):
        """After "close" was answered: waits for the end."""
        status = self.process.wait(30)
        self.process = None
        return status

    def stop(self):
        if self.process and self.process.poll() is None:
            try:
                self.call("close", 30)
                self.process.wait(30)
            except (RuntimeError, OSError, subprocess.TimeoutExpired):
                self.process.kill()
        self.process = None


def engine_temporary(name):
    """Syncthing's own partial download (kept by it for a day to resume, then removed)."""
    return name.startswith(".syncthing.") and name.endswith(".tmp")


def conflict_files(machines, temporaries=False):
    """Files a sync engine or the program left as conflict copies, anywhere in either folder; with
    `temporaries`, Syncthing's partial downloads instead."""
    found = []
    for m in machines:
        for folder, _, files in os.walk(m.calendar):
            for name in files:
                if engine_temporary(name) != temporaries:
                    continue
                if temporaries or ".sync-conflict-" in name or ".conflict-" in name or "conflicted copy" in name:
                    found.append(os.path.relpath(os.path.join(folder, name), m.calendar) + " (" + m.name + ")")
    return found


class Game:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.rng = random.Random(args.seed)
        self.next_stroke = 0
        self.expected = collections.Counter()  # strokes that stand: key -> 1
        self.removed = set()                   # keys some machine removed
        self.seen_conflicts = set()            # conflict copies seen in a folder while waiting
        self.rows = []
        a = Machine(work, "a", args.player, args.save_delay)
        b = Machine(work, "b", args.player, args.save_delay)
        self.machines = [a, b]
        self.engines = [Syncthing(work, "a", a.calendar), Syncthing(work, "b", b.calendar)]

    def setup(self):
        for engine in self.engines:
            engine.start()
        self.engines[0].share_with(self.engines[1])
        self.engines[1].share_with(self.engines[0])
        deadline = time.time() + 60
        while not (self.engines[0].connected(self.engines[1]) and self.engines[1].connected(self.engines[0])):
            if time.time() > deadline:
                raise RuntimeError("the two Syncthing instances did not connect")
            time.sleep(0.5)
        log("syncthing connected")
        for m in self.machines:
            m.start()

    def teardown(self):
        for m in self.machines:
            m.stop()
        for engine in self.engines:
            engine.stop()

    def stroke(self):
        self.next_stroke += 1
        return self.next_stroke

    # Commands at given moments: (seconds from now, machine, command). Answers are taken in order.
    def play(self, schedule):
        start = time.time()
        answers = []
        for at, m, command in sorted(schedule, key=lambda e: e[0]):
            wait = start + at - time.time()
            if wait > 0:
                time.sleep(wait)
            m.send(command)
            answers.append((m, command))
        results = []
        for m, command in answers:
            reply = m.reply(60)
            results.append((m, command, reply))
            if command.startswith("draw"):
                key = reply.split()[2]
                self.expected[key] += 1
            if command == "close":
                m.closed()
        # A closed copy starts again after a while (the other may take the engine's conflict copy in
        # meanwhile, or the engine make it while no copy of this side looks).
        closed = [m for m in self.machines if m.process is None]
        if closed:
            time.sleep(self.rng.uniform(0.0, 4.0))
        for m in closed:
            m.start()
        return results

    def save_schedule(self, m, kind, at):
        """Draws a new stroke on `m` and saves it by `kind` at about `at` s (the background save
        comes its delay after the stroke)."""
        n = self.stroke()
        if kind == "background":
            draw_at = max(0.0, at - self.args.save_delay / 1000.0)
            return [(draw_at, m, "draw %d" % n), (draw_at + 0.001, m, "saved 15000")]
        return [(max(0.0, at - 0.2), m, "draw %d" % n), (at, m, "month" if kind == "month" else "close")]

    @staticmethod
    def save_time(results):
        times = {}
        for m, command, reply in results:
            word = reply.split()
            if word[0] in ("saved", "month", "closed"):
                times[m.name] = int(word[1]) / 1000.0
        return times

    def settle(self, last_save):
        """Asks both copies until pages and files agree and no conflict file is left, and they stay
        so for STABLE_S (a late delivery would undo it). The time is until they first agreed."""
        deadline = time.time() + SETTLE_LIMIT_S
        agreed_at = None
        while True:
            states = [m.report() for m in self.machines]
            views = [sorted(page) for page, _, _ in states] + [sorted(file) for _, file, _ in states]
            conflicts = conflict_files(self.machines)
            self.seen_conflicts.update(c.rsplit(" (", 1)[0] for c in conflicts)
            agreed = all(v == views[0] for v in views) and not conflicts
            now = time.time()
            if not agreed:
                agreed_at = None
            elif agreed_at is None:
                agreed_at = now
            if agreed and now - agreed_at >= STABLE_S:
                return True, agreed_at - last_save, views, conflicts
            if now > deadline:
                return False, now - last_save, views, conflicts
            time.sleep(0.2)

    def judge(self, kind, detail, gap, results):
        times = self.save_time(results)
        last_save = max(times.values()) if times else time.time()
        agreed, settle_s, views, conflicts = self.settle(last_save)
        final = collections.Counter(views[0])
        lost = sum(1 for k in self.expected if self.expected[k] > 0 and all(k not in v for v in views))
        missing_somewhere = sum(1 for k in self.expected if any(k not in v for v in views))
        doubled = sum(1 for v in views for k, c in collections.Counter(v).items() if c > 1)
        back = sum(1 for k in self.removed if any(k in v for v in views))
        measured_gap = abs(times["a"] - times["b"]) if len(times) == 2 else gap
        temporaries = conflict_files(self.machines, temporaries=True)
        seen = len(self.seen_conflicts)
        self.seen_conflicts.clear()
        self.rows.append(dict(kind=kind, detail=detail, gap=measured_gap, lost=lost, missing=missing_somewhere,
                              doubled=doubled, back=back, conflicts=len(conflicts), agreed=agreed, settle=settle_s,
                              objects=sum(final.values()), temporaries=len(temporaries), seen=seen))
        row = self.rows[-1]
        log("%-7s %-22s gap %.2f s: lost %d, missing on a side %d, doubled %d, came back %d, conflict files %d, "
            "%s in %.1f s, %d objects; conflict copies seen %d, syncthing temporaries %d" % (
                kind, detail, row["gap"], lost, missing_somewhere, doubled, back, len(conflicts),
                "agreed" if agreed else "NOT AGREED", settle_s, row["objects"], seen, len(temporaries)))
        if not agreed or lost or missing_somewhere or doubled or back or conflicts:
            for m, (page, file, unsaved) in zip(self.machines, [m.report() for m in self.machines]):
                log("   %s page %s file %s unsaved %s" % (m.name, page, file, unsaved))
            log("   expected %s removed %s conflicts %s" % (sorted(self.expected), sorted(self.removed), conflicts))
        # What stands now is what the next round starts from; a lost stroke is counted once.
        for k in list(self.expected):
            if k not in final:
                del self.expected[k]

    def near_round(self, i):
        kinds = ["background", "month", "close"]
        ka, kb = kinds[i % 3], kinds[(i // 3) % 3]
        gap = self.rng.uniform(0.0, 1.0)
        first = self.rng.random() < 0.5
        a, b = self.machines
        base = 1.5
        schedule = self.save_schedule(a, ka, base + (0 if first else gap)) + \
            self.save_schedule(b, kb, base + (gap if first else 0))
        results = self.play(schedule)
        self.judge("near", "a:%s b:%s" % (ka, kb), gap, results)

    def shared_stroke(self):
        """A stroke drawn on one side and saved, once both pages show it."""
        a, b = self.machines
        m = self.rng.choice(self.machines)
        n = self.stroke()
        key = m.call("draw %d" % n).split()[2]
        self.expected[key] += 1
        m.call("month")
        deadline = time.time() + 30
        while time.time() < deadline:
            if all(key in x.report()[0] for x in self.machines):
                return
            time.sleep(0.2)

    def undo_round(self, i):
        a, b = self.machines
        self.shared_stroke()
        self.shared_stroke()
        undoer, drawer = (a, b) if i % 2 == 0 else (b, a)
        clear = i % 5 == 4
        before = undoer.report()[0]
        undoer.call("clear" if clear else "undo")
        after = undoer.report()[0]
        gone = collections.Counter(before) - collections.Counter(after)
        for k in gone:
            self.removed.add(k)
            self.expected.pop(k, None)
        gap = self.rng.uniform(0.0, 1.0)
        kinds = ["background", "month", "close"]
        ku, kd = kinds[i % 3], kinds[(i + 1) % 3]
        # The undo is saved by its kind (without a stroke); the other side draws and saves.
        schedule = self.save_schedule(drawer, kd, 1.5 + gap)
        if ku == "background":
            schedule.append((0.0, undoer, "saved 15000"))
        else:
            schedule.append((1.5, undoer, "month" if ku == "month" else "close"))
        results = self.play(schedule)
        self.judge("undo", "%s %s %s, %s draws" % (undoer.name, "clears" if clear else "undoes", ku, drawer.name),
                   gap, results)

    def offline_round(self, i):
        a, b = self.machines
        for engine in self.engines:
            engine.pause(True)
        time.sleep(1.0)
        kinds = ["background", "month", "close"]
        schedule = []
        for j, m in enumerate(self.machines):
            strokes = 1 + (i + j) % 2
            for k in range(strokes):
                # A copy that closes starts again after the round: the close is its last save.
                kind = kinds[(i + j + k) % 3] if k == strokes - 1 else kinds[(i + j + k) % 2]
                schedule += self.save_schedule(m, kind, 1.5 + 2.0 * k)
        results = self.play(schedule)
        time.sleep(self.rng.uniform(0.0, 3.0))
        for engine in self.engines:
            engine.pause(False)
        resumed = time.time()
        times = self.save_time(results)
        self.judge("offline", "%d+%d strokes" % (1 + i % 2, 1 + (i + 1) % 2), 0.0,
                   [(m, c, r) for m, c, r in results if not r.startswith(("saved", "month", "closed"))] +
                   [(self.machines[0], "resume", "saved %d" % int(resumed * 1000))])
        del times

    def soak(self, seconds):
        """Both copies run, each drawing now and then, saving mostly in the background, sometimes by
        a month change or a close and a new start."""
        log("both copies running for %d s" % seconds)
        end = time.time() + seconds
        next_at = {m.name: time.time() + self.rng.uniform(2, 30) for m in self.machines}
        events = collections.Counter()
        last_save = time.time()
        while time.time() < end:
            for m in self.machines:
                if time.time() < next_at[m.name]:
                    continue
                n = self.stroke()
                key = m.call("draw %d" % n).split()[2]
                self.expected[key] += 1
                choice = self.rng.random()
                if choice < 0.15:
                    m.call("month")
                    events["month"] += 1
                elif choice < 0.25:
                    m.call("close")
                    m.closed()
                    m.start()
                    events["close"] += 1
                else:
                    events["background"] += 1
                last_save = time.time()
                next_at[m.name] = time.time() + self.rng.uniform(2, 40)
            time.sleep(0.2)
        for m in self.machines:
            m.call("saved 15000")
        log("soak: %d strokes (%s)" % (sum(events.values()), ", ".join("%s %d" % kv for kv in sorted(events.items()))))
        self.judge("soak", "%d min" % (seconds // 60), 0.0, [(self.machines[0], "saved", "saved %d" % int(last_save * 1000))])

    def engines_settled(self, limit_s=150):
        """Waits until neither instance has an item to pull (a pull of a copy deleted meanwhile is
        retried a minute later); what each still needs at the end."""
        deadline = time.time() + limit_s
        while True:
            needed = [e.needed() for e in self.engines]
            if all(n == (0, 0) for n in needed) or time.time() > deadline:
                log("syncthing: items still to pull and folder errors: %s" %
                    ", ".join("%s %d/%d" % (e.name, n[0], n[1]) for e, n in zip(self.engines, needed)))
                return needed
            time.sleep(2)

    def summary(self):
        print()
        print("%-8s %6s %5s %8s %10s %10s %10s %16s %14s %12s %12s" % (
            "rounds", "count", "lost", "doubled", "came back", "conflicts", "unsettled", "save gap s", "agree s",
            "copies seen", "temporaries"))
        ok = True
        for kind in ("near", "undo", "offline", "soak"):
            rows = [r for r in self.rows if r["kind"] == kind]
            if not rows:
                continue
            lost = sum(r["missing"] for r in rows)
            doubled = sum(r["doubled"] for r in rows)
            back = sum(r["back"] for r in rows)
            conflicts = sum(1 for r in rows if r["conflicts"])
            unsettled = sum(1 for r in rows if not r["agreed"])
            gaps = [r["gap"] for r in rows]
            settles = sorted(r["settle"] for r in rows)
            settle = settles[-1]
            print("%-8s %6d %5d %8d %10d %10d %10d %7.2f - %-6.2f %5.1f / %-6.1f %12d %12d" % (
                kind, len(rows), lost, doubled, back, conflicts, unsettled, min(gaps), max(gaps),
                settles[len(settles) // 2], settle, sum(r["seen"] for r in rows), rows[-1]["temporaries"]))
            ok = ok and not (lost or doubled or back or conflicts or unsettled) and settle <= 10.0
        print("lost: strokes missing at the end on some side; conflicts: rounds that left a conflict file; "
              "agree: s from the last save until both pages and both files agree (median / max); "
              "copies seen: conflict copies the engine made that the script saw before they were taken in; "
              "temporaries: Syncthing's partial downloads in the folders after the last round of the kind")
        return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--player", required=True)
    parser.add_argument("--rounds", type=int, default=50, help="rounds of near-simultaneous saves")
    parser.add_argument("--undo", type=int, default=10, help="rounds of an undo or a clear racing a stroke")
    parser.add_argument("--offline", type=int, default=10, help="rounds with the folder paused on both")
    parser.add_argument("--minutes", type=float, default=10, help="both copies running, drawing now and then")
    parser.add_argument("--save-delay", type=int, default=1000, help="the background save's delay, ms")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--work", default=None, help="folder to play in (kept); default a temporary one, removed")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.randrange(1 << 30)
    work = args.work or tempfile.mkdtemp(prefix="tv-sync-")
    os.makedirs(work, exist_ok=True)
    log("playing in %s, seed %d" % (work, args.seed))
    game = Game(args, work)
    ok = False
    try:
        game.setup()
        for i in range(args.rounds):
            game.near_round(i)
        for i in range(args.undo):
            game.undo_round(i)
        for i in range(args.offline):
            game.offline_round(i)
        if args.minutes > 0:
            game.soak(int(args.minutes * 60))
        game.engines_settled()
        ok = game.summary()
    finally:
        game.teardown()
        if args.work is None and ok:
            shutil.rmtree(work, ignore_errors=True)
    print("PASS" if ok else "FAIL (the folders are in %s)" % work)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
