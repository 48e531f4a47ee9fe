# ENiGMA½ with Vestrel, set up as a sysop would from examples/hosts/enigma/ on
# a fresh board, then called by a scripted caller over telnet on 127.0.0.1.
# Usage: enigma_checks.py BOARD_DIR   (HOST_HOME and VESTREL_BIN in the environment)
import inspect
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import time

import pyte

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from telnet_caller import Caller, Checks  # noqa: E402

SOURCE = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
RECIPE = os.path.join(SOURCE, "examples", "hosts", "enigma")
SAMPLE = os.path.join(SOURCE, "examples", "board")
HOST_HOME = os.environ["HOST_HOME"]
VESTREL_BIN = os.environ["VESTREL_BIN"]
ROOT = os.path.abspath(sys.argv[1])           # stands for the recipe's /home/enigma
INSTALL = os.path.join(ROOT, "enigma-bbs")
WORK = os.path.join(ROOT, "vestrel")
BOARD_NAME = "vestrel_test"
CALLER_ALIAS, CALLER_NAME, PASSWORD = "adal", "Ada Lovelace", "engine1843"
DOORS_A_PAGE = 10
RAW_CODE = re.compile(r"@[A-Z][A-Z0-9]*@|\|[0-9A-Z]{2}|%[A-Z]{2}")

checks = Checks("enigma")


def as_sysop_copies(text):
    """A recipe file as the sysop copies it: only the root and the programs moved."""
    text = text.replace("/home/enigma", ROOT)
    for program in ("vestrel", "vlstats"):
        text = text.replace("/usr/bin/" + program, os.path.join(VESTREL_BIN, program))
    return text


def recipe(name):
    with open(os.path.join(RECIPE, name), encoding="utf-8") as f:
        return as_sysop_copies(f.read())


def hjson(text):
    """Parsed by ENiGMA½'s own HJSON reader."""
    out = subprocess.run(
        ["node", "-e", "const h = require(process.argv[1]); let s = '';"
         "process.stdin.on('data', d => s += d).on('end', () => process.stdout.write(JSON.stringify(h.parse(s))));",
         os.path.join(HOST_HOME, "node_modules", "hjson")],
        input=text, capture_output=True, text=True, check=True)
    return json.loads(out.stdout)


def write(path, text, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if mode is not None:
        os.chmod(path, mode)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# -- the board ---------------------------------------------------------------
def install_enigma():
    """A board's own copy of the cached build; its modules are shared."""
    shutil.copytree(HOST_HOME, INSTALL, symlinks=True, ignore=shutil.ignore_patterns("node_modules", "ready"))
    os.symlink(os.path.join(HOST_HOME, "node_modules"), os.path.join(INSTALL, "node_modules"))


def make_menus(menu_recipe, doors_menu_entry):
    """The menu files `oputil.js config new` writes, plus the recipe's."""
    templates = os.path.join(INSTALL, "misc", "menu_templates")
    menus = os.path.join(INSTALL, "config", "menus")
    os.makedirs(menus)
    includes = []
    for part in ("message_base", "private_mail", "login", "new_user", "doors", "file_base", "activitypub"):
        name = f"{BOARD_NAME}-{part}.hjson"
        shutil.copyfile(os.path.join(templates, part + ".in.hjson"), os.path.join(menus, name))
        includes.append(name)
    # The sysop's steps: the recipe's menu file among the includes, and its
    # entry in the submit list of ENiGMA½'s doors menu.
    write(os.path.join(menus, "vestrel.hjson"), menu_recipe)
    includes.append("vestrel.hjson")
    doors_file = os.path.join(menus, f"{BOARD_NAME}-doors.hjson")
    with open(doors_file, encoding="utf-8") as f:
        doors = f.read()
    at = doors.index("submit: [", doors.index("doorsMainMenu:")) + len("submit: [")
    entry = "\n".join(line for line in doors_menu_entry.splitlines() if not line.lstrip().startswith("//"))
    write(doors_file, doors[:at] + "\n" + entry + "\n" + doors[at:])
    with open(os.path.join(templates, "main.in.hjson"), encoding="utf-8") as f:
        main = f.read().replace("%INCLUDE_FILES%", "\n\t\t".join(includes))
    main_file = os.path.join(menus, f"{BOARD_NAME}-main.hjson")
    write(main_file, main)
    return main_file


def make_config(port, main_menu_file, events):
    config = {
        "general": {"boardName": "Vestrel Test", "menuFile": main_menu_file},
        "loginServers": {"telnet": {"address": "127.0.0.1", "port": port}},
        "logging": {"rotatingFile": {"level": "debug"}},
        "messageConferences": {
            "local_general": {"name": "Local", "desc": "Local", "sort": 1, "default": True,
                              "areas": {"general": {"name": "General", "desc": "General", "sort": 1, "default": True}}},
        },
        "eventScheduler": events["eventScheduler"],
    }
    write(os.path.join(INSTALL, "config", "config.hjson"), json.dumps(config, indent=4))


DOOR_SCRIPT = """#!/bin/sh
# A door: says which one ran, and with which drop file, and keeps a copy of it.
printf '%s %s\\n' '{name}' "$2" >> '{ran}'
cp "$2" '{ran}.{name}'
"""


def make_doors(menus):
    """A tiny door at each door entry's cmd; the entries by their door number."""
    doors = {}
    for name, entry in menus.items():
        if entry.get("module") != "abracadabra":
            continue
        config = entry["config"]
        number = int(re.search(r"'\*(\d+)'", " ".join(config["preCmdArgs"])).group(1))
        doors[number] = (name, config)
        write(config["cmd"], DOOR_SCRIPT.format(name=name, ran=os.path.join(ROOT, "doors-ran")), 0o755)
    return doors


def make_vestrel_board():
    write(os.path.join(WORK, "vlcfg.001"), recipe("vlcfg.001"))
    os.makedirs(os.path.join(WORK, "doors"))
    os.makedirs(os.path.join(WORK, "menus"))
    shutil.copyfile(os.path.join(SAMPLE, "DOORS", "vestrel.dat"), os.path.join(WORK, "doors", "vestrel.dat"))
    write(os.path.join(WORK, "doors", "vestrel.log"), "")  # the usage log, on
    # The first menus, before any caller: vestrel run once by the sysop.
    subprocess.run([os.path.join(VESTREL_BIN, "vestrel"), "#01"], cwd=WORK, check=True,
                   stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)


def door_names():
    """The door list's names (cut to the menu's column) by number, and which
    doors are off line, as vlview shows them."""
    out = subprocess.run([os.path.join(VESTREL_BIN, "vlview"), "#1"], cwd=WORK, capture_output=True,
                         stdin=subprocess.DEVNULL)
    names, off_line = {}, set()
    for line in re.sub(rb"\x1b\[[0-9;]*[A-Za-z]", b"", out.stdout).decode("cp437").splitlines():
        m = re.match(r"\W*(\d{1,3}) (.{23})(.{20})", line)
        if m:
            names[int(m.group(1))] = m.group(2).strip()
            if "OFF LINE" in m.group(3):
                off_line.add(int(m.group(1)))
    return names, off_line


class LenientScreen(pyte.Screen):
    """ENiGMA½ sends some cursor moves with more parameters than pyte takes
    (ESC[0;1D): a terminal ignores the extra ones, and so does this screen."""


def _ignoring_extra_parameters(method):
    accepted = [p for p in inspect.signature(method).parameters.values()
                if p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD)][1:]

    def call(self, *params, **kwargs):
        return method(self, *params[:len(accepted)], **kwargs)
    return call


for _name in set(pyte.Stream.csi.values()):
    setattr(LenientScreen, _name, _ignoring_extra_parameters(getattr(pyte.Screen, _name)))


class Cp437Stream(pyte.Stream):
    """ENiGMA½ sends its art in code page 437, not UTF-8."""

    def feed(self, data):
        super().feed(data.decode("cp437") if isinstance(data, bytes) else data)


def call_board(port):
    caller = Caller(port)
    caller.screen = LenientScreen(caller.cols, caller.rows)
    caller.screen.write_process_input = caller._answer
    caller.stream = Cp437Stream(caller.screen)
    return caller


# -- what the board shows and keeps -----------------------------------------
class Board:
    def __init__(self, log_path):
        self.log_path = log_path
        self.seen = 0
        self.unread = []  # menus logged but not yet taken

    def menus_entered(self):
        """Menus ENiGMA½ went to, from its own log, that no one took yet."""
        try:
            with open(self.log_path, "rb") as f:
                f.seek(self.seen)
                data = f.read()
        except FileNotFoundError:
            return []
        whole = data[:data.rfind(b"\n") + 1]  # a line still being written waits
        self.seen += len(whole)
        for line in whole.decode("utf-8", errors="replace").splitlines():
            try:
                record = json.loads(line)
            except ValueError:
                continue
            if record.get("msg") == "Goto menu module":
                self.unread.append(record.get("menuName"))
        names, self.unread = self.unread, []
        return names

    def put_back(self, names):
        self.unread = names + self.unread


def usage_records():
    with open(os.path.join(WORK, "doors", "vestrel.log"), encoding="cp437") as f:
        lines = [line.rstrip("\r\n").split("\t") for line in f if line.strip()]
    return [r for r in lines if r and r[0] != "Time"]


def drop_files_given():
    """Door entry -> the drop file's name and bytes, as the door was given it."""
    given = {}
    with open(os.path.join(ROOT, "doors-ran"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, path = line.split(" ", 1)
            copy = os.path.join(ROOT, "doors-ran." + name)
            if os.path.exists(copy):
                with open(copy, "rb") as g:
                    given[name] = (os.path.basename(path), g.read())
    return given


def doors_ran():
    try:
        with open(os.path.join(ROOT, "doors-ran"), encoding="utf-8") as f:
            return [line.split(" ", 1)[0] for line in f.read().splitlines()]
    except FileNotFoundError:
        return []


class Session:
    """The caller, with the board's log to see which menu the caller is in."""

    def __init__(self, caller, board):
        self.caller, self.board, self.menus = caller, board, []

    def wait_menu(self, name, timeout=30.0, keys=None):
        """Waits until ENiGMA½ goes to menu name, pressing keys (e.g. Enter at
        a pause) every second meanwhile; the menus gone through on the way."""
        deadline = time.monotonic() + timeout
        passed = []
        next_key = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            self.caller.pump(0.1)
            entered = self.board.menus_entered()
            for i, menu in enumerate(entered):
                passed.append(menu)
                if menu == name:
                    self.board.put_back(entered[i + 1:])
                    self.caller.settle(0.6)
                    self.menus += passed
                    return passed
            if keys and time.monotonic() >= next_key:
                self.caller.send(keys, pause=0)
                next_key = time.monotonic() + 1.0
        self.menus += passed
        return None

    def command(self, keys):
        """Types a command at a menu prompt."""
        self.caller.send(keys + "\r", pause=0.1)


def find_row(rows, number, caller_name):
    pattern = re.compile(r"(^|\W)" + str(number) + r" .*" + re.escape(caller_name))
    return any(pattern.search(row) for row in rows)


def shown_keys(rows):
    """The keys the page's prompt shows: a range of doors and single letters."""
    for row in reversed(rows):
        m = re.search(r"(\d+)-(\d+),(.*)", row)
        if m:
            letters = set(re.findall(r"\b([A-Z]) [a-z]", m.group(3)))
            return range(int(m.group(1)), int(m.group(2)) + 1), letters
    return None, set()


def apply_as_new_user(s):
    c = s.caller
    if not s.wait_menu("matrix", keys=None):
        return False
    c._answer(b"\x1b[B")                      # the matrix: down to apply, one key
    c.send("\r", pause=0.5)
    if not s.wait_menu("newUserApplication", keys="\r"):
        return False
    for field in (CALLER_ALIAS, CALLER_NAME, "18151210", "F", "London", "", "", "", PASSWORD, PASSWORD):
        c.send(field + "\r", pause=0.2)
    c.send("\r", pause=0.5)                   # apply
    return s.wait_menu("mainMenu", timeout=60.0, keys="\r") is not None


def main():
    port = free_port()
    install_enigma()
    menu_recipe = recipe("doors.hjson")
    menus = hjson(menu_recipe)["menus"]
    main_file = make_menus(menu_recipe, recipe("doorsMainMenu.hjson"))
    events = hjson(recipe("events.hjson"))
    make_config(port, main_file, events)
    doors = make_doors(menus)
    make_vestrel_board()
    names, off_line = door_names()
    pages = {}
    for page_name in ("vestrelPage1", "vestrelPage2"):
        pages[page_name] = {sub["value"]["command"]: sub["action"] for sub in menus[page_name]["submit"]}

    env = dict(os.environ)
    server = subprocess.Popen(["node", "main.js", "--config", os.path.join(INSTALL, "config") + "/"],
                              cwd=INSTALL, env=env, stdin=subprocess.DEVNULL,
                              stdout=open(os.path.join(ROOT, "enigma.out"), "w"), stderr=subprocess.STDOUT,
                              start_new_session=True)
    write(os.path.join(ROOT, "enigma.pid"), str(server.pid))
    try:
        return run_caller(port, server, menus, pages, doors, names, off_line, events, env)
    finally:
        os.killpg(server.pid, 15)
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(server.pid, 9)


def listening_addresses(pid):
    out = subprocess.run(["ss", "-Hltnp"], capture_output=True, text=True).stdout
    return [line.split()[3] for line in out.splitlines() if f"pid={pid}," in line]


def run_caller(port, server, menus, pages, doors, names, off_line, events, env):
    deadline = time.monotonic() + 60
    caller = None
    while time.monotonic() < deadline and caller is None:
        if server.poll() is not None:
            break
        try:
            caller = call_board(port)
        except OSError:
            time.sleep(0.5)
    if not checks.check("ENiGMA½ answers on 127.0.0.1", caller is not None,
                        open(os.path.join(ROOT, "enigma.out")).read()[-400:]):
        return checks.summary()
    addresses = listening_addresses(server.pid)
    checks.check("ENiGMA½ listens on 127.0.0.1 only",
                 addresses and all(a.startswith("127.0.0.1:") for a in addresses), str(addresses))
    board = Board(os.path.join(INSTALL, "logs", "enigma-bbs.log"))
    s = Session(caller, board)
    if not checks.check("a new caller applies and reaches the main menu", apply_as_new_user(s), str(s.menus[-8:])):
        return checks.summary()

    c = caller
    s.command("D")
    s.wait_menu("doorsMainMenu")
    s.command("V")
    first = s.wait_menu("vestrelPage1")
    rows = c.lines()
    checks.check("V on the doors menu shows page 1 of the door menu", first is not None, str(s.menus[-4:]))
    checks.check("page 1 as first shown has no raw @, pipe or % code",
                 not any(RAW_CODE.search(r) for r in rows), "\n".join(rows))

    # Every door of page 1 and page 2, by the key its page gives.
    for page_name, page_number in (("vestrelPage1", 1), ("vestrelPage2", 2)):
        keys = sorted((int(k) for k in pages[page_name] if k.isdigit()))
        on_page = list(range((page_number - 1) * DOORS_A_PAGE + 1, min(page_number * DOORS_A_PAGE, max(names)) + 1))
        checks.check(f"page {page_number} gives a key for each of its doors and no other",
                     keys == on_page, f"keys {keys}, doors {on_page}")
        for key in keys:
            if page_number == 2:
                s.command("N")
                s.wait_menu("vestrelPage2")
            before_log, before_ran = len(usage_records()), len(doors_ran())
            s.command(str(key))
            back = s.wait_menu("vestrelPage1")
            ran = doors_ran()[before_ran:]
            records = usage_records()[before_log:]
            wanted = doors.get(key, ("?",))[0]
            if key in off_line:  # vestrel stamps no door that is off line
                ok = back is not None and ran == [wanted] and not records
                what = "and, off line, stamps nothing"
            else:
                ok = (back is not None and ran == [wanted] and len(records) == 1 and records[0][2] == str(key)
                      and records[0][3].startswith(names.get(key, "?")) and records[0][4] == CALLER_NAME)
                what = "and stamps it"
            checks.check(f"key {key} on page {page_number} starts door {key} ({names.get(key)}) {what}",
                         ok, f"ran {ran}, stamped {records}, menus {back}")
            if key == keys[0] and page_number == 1:
                rows = c.lines()
                checks.check("page 1 shown after a door holds the stamped row, on 80x25",
                             find_row(rows, key, CALLER_NAME), "\n".join(rows))
                checks.check("page 1 shown after a door has no raw @, pipe or % code",
                             not any(RAW_CODE.search(r) for r in rows), "\n".join(rows))

    # The keys each page shows are the ones that work.
    for page_name, page_number in (("vestrelPage1", 1), ("vestrelPage2", 2)):
        if page_number == 2:
            s.command("N")
            s.wait_menu("vestrelPage2")
        shown_range, letters = shown_keys(c.lines())
        digits = sorted(int(k) for k in pages[page_name] if k.isdigit())
        others = {k for k in pages[page_name] if not k.isdigit()}
        checks.check(f"page {page_number} shows the keys it takes",
                     shown_range is not None and list(shown_range) == digits and letters == others,
                     f"shown {shown_range} {sorted(letters)}, takes {digits} {sorted(others)}")
        if page_number == 2:
            s.command("P")
            checks.check("P on page 2 goes back to page 1", s.wait_menu("vestrelPage1") is not None)

    # Back out of the door menu after doors ran: the doors menu, no door.
    before_log, before_ran = len(usage_records()), len(doors_ran())
    s.command("Q")
    went = s.wait_menu("doorsMainMenu", timeout=10)
    c.settle(2.0)
    went_on = board.menus_entered()
    checks.check("Q on page 1 after a door returns to ENiGMA½'s doors menu and starts no door",
                 went is not None and not went_on and len(doors_ran()) == before_ran
                 and len(usage_records()) == before_log,
                 f"menus {went} then {went_on}, doors ran {doors_ran()[before_ran:]}")
    s.command("Q")
    went = s.wait_menu("mainMenu", timeout=10)
    checks.check("Q on the doors menu then returns to the main menu", went is not None and "vestrelPage1" not in went
                 and len(doors_ran()) == before_ran, f"menus {went}")

    # Each kind of drop file stamps the caller's real name.
    by_type = {}
    for number, (name, config) in doors.items():
        by_type.setdefault(config["dropFileType"], number)
    records = usage_records()
    for kind in ("DOOR", "DOOR32"):
        number = by_type.get(kind)
        stamped = [r for r in records if number is not None and r[2] == str(number)]
        checks.check(f"a {kind} door stamps the caller's real name",
                     bool(stamped) and all(r[4] == CALLER_NAME for r in stamped), f"door {number}: {stamped}")

    # Where and how ENiGMA½ wrote each kind of drop file.
    given = drop_files_given()
    for kind, file_name in (("DOOR", "DOOR.SYS"), ("DOOR32", "door32.sys")):
        entry = doors[by_type[kind]][0] if kind in by_type else None
        name, data = given.get(entry, ("", b""))
        lines = data.split(b"\n")[:-1]
        checks.check(f"a {kind} door is given {file_name}, every line ended by CR LF",
                     name == file_name and lines and all(line.endswith(b"\r") for line in lines),
                     f"{entry}: {name}, {data[:60]!r}")

    # A failing run: its line in vestrel.err, and the door still starts.
    s.command("D")
    s.wait_menu("doorsMainMenu")
    s.command("V")
    s.wait_menu("vestrelPage1")
    menus_dir = os.path.join(WORK, "menus")
    os.rename(menus_dir, menus_dir + ".away")  # no directory to write the menus in
    error_file = os.path.join(WORK, "doors", "vestrel.err")
    before_err = os.path.getsize(error_file) if os.path.exists(error_file) else 0
    before_ran = len(doors_ran())
    key = min(int(k) for k in pages["vestrelPage1"] if k.isdigit())
    s.command(str(key))
    s.wait_menu("vestrelPage1")
    os.rename(menus_dir + ".away", menus_dir)
    with open(error_file, "rb") if os.path.exists(error_file) else open(os.devnull, "rb") as f:
        new_lines = f.read()[before_err:].decode("cp437").splitlines()
    checks.check("a failing run (no menu directory) leaves its line in vestrel.err and the door still starts",
                 len(new_lines) == 1 and "menus" in new_lines[0] and doors_ran()[before_ran:] == [doors[key][0]],
                 f"vestrel.err gained {new_lines}, doors ran {doors_ran()[before_ran:]}")

    # The nightly bulletin, run as ENiGMA½'s scheduler runs it: the event's
    # program and arguments, ENiGMA½'s environment, no directory of its own.
    event = next(iter(events["eventScheduler"]["events"].values()))
    program = event["action"].split(":", 1)[1]
    run = subprocess.run([program] + event["args"], cwd=INSTALL, env=env, capture_output=True,
                         stdin=subprocess.DEVNULL)
    checks.check("the nightly event runs vlstats", run.returncode == 0, run.stderr.decode(errors="replace"))
    played = {}
    for r in usage_records():
        played[r[3]] = played.get(r[3], 0) + 1
    most = max(played.values(), default=0)
    top_doors = [name[:24] for name, plays in played.items() if plays == most]
    s.command("T")
    s.wait_menu("vestrelTopDoors")
    rows = c.lines()
    heading = next((i for i, r in enumerate(rows) if re.search(r"Top \d+ Doors", r)), None)
    checks.check("T on page 1 shows the bulletin with its top doors on the caller's first screen",
                 heading is not None and any(d in r for r in rows[heading:] for d in top_doors)
                 and not any(RAW_CODE.search(r) for r in rows), f"top doors {top_doors}:\n" + "\n".join(rows))
    # N pages on through every page the recipe gives, each a whole screen of its own.
    page, pages_seen = "vestrelTopDoors", []
    while True:
        following = {sub["value"]["command"]: sub["action"] for sub in menus[page]["submit"]}.get("N")
        if not following:
            break
        page = following.split(":", 1)[1]
        s.command("N")
        titled = s.wait_menu(page) is not None and any("\u250c" in r for r in c.lines()[:3])
        pages_seen.append(page if titled else page + " (not shown)")
    checks.check("N on the bulletin pages on through each page vlstats wrote",
                 len(pages_seen) >= 1 and not any("not shown" in p for p in pages_seen), str(pages_seen))
    s.command("Q")
    checks.check("Q on the bulletin goes back to page 1", s.wait_menu("vestrelPage1") is not None)
    caller.close()
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
