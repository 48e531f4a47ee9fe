#!/usr/bin/python3
"""The recipe of examples/hosts/wwiv on a real WWIV board.

install: the recipe's files copied as a sysop would (only the example root
/home/wwiv and the program path /usr/bin/ replaced): the node file, one chain
a door made from the recipe's chain, the menus from its table.
call: a caller logs in over telnet and uses the door menu; one line a check.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from telnet_caller import Caller, Checks  # noqa: E402

EXAMPLE_ROOT = "/home/wwiv"
EXAMPLE_BIN = "/usr/bin/"
HANDLE, REAL_NAME, PASSWORD = "WENDY", "Wendy Carlos", "CALLERPW"
MODEL_DOOR = 5              # the door the recipe's chain is written for
DOOR32_DOORS = {2, 12}      # doors whose chain hands the door door32.sys
OFF_LINE = "** OFF LINE **"
CR = b"\r"
RAW_CODE = re.compile(r"@[0-9A-Z]{1,8}@|\||%[0-9A-Za-z]")


def adapt(text, root, bindir):
    return text.replace(EXAMPLE_ROOT, root).replace(EXAMPLE_BIN, bindir.rstrip("/") + "/")


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def doors_of(path):
    """vestrel.dat: six lines a door (name, last user, uses, graphics, date, time)."""
    lines = read(path, "rb").decode("cp437").replace("\r\n", "\n").split("\n")
    return [lines[i:i + 6] for i in range(0, len(lines) - 5, 6)]


def menu_table(recipe):
    """The rows of doors-menu.txt under its "Menu Key Typed Command Data" head."""
    rows, started = [], False
    for line in read(os.path.join(recipe, "doors-menu.txt")).splitlines():
        words = line.split()
        if words[:5] == ["Menu", "Key", "Typed", "Command", "Data"]:
            started = True
        elif started and len(words) >= 4:
            rows.append({"menu": words[0], "key": words[1], "typed": words[2],
                         "cmd": words[3], "data": " ".join(words[4:])})
    return rows


def menu_items(rows):
    """(key, [(command, data), ...]) in the table's order: a key listed twice
    runs its actions one after the other."""
    items = {}
    for r in rows:
        items.setdefault(r["key"], []).append((r["cmd"], r["data"]))
    return list(items.items())


def door_rows(rows, count):
    """For each door, the row the recipe's model rows give it: the model with
    as many key characters stands for every door whose number has as many
    digits, with the same distance between the key and the chain number."""
    models = {len(r["key"]): r for r in rows if r["menu"] != "main" and r["cmd"] == "RunDoorNumber"}
    out = {}
    for n in range(1, count + 1):
        m = models.get(len(str(n)))
        if m is None:
            continue
        offset = int(m["key"]) - int(m["data"])
        out[n] = {"key": str(n), "typed": m["typed"].replace(m["key"], str(n)),
                  "cmd": m["cmd"], "data": str(n - offset)}
    return out


def item(key, text, actions):
    return {"item_key": key, "item_text": text, "visible": True, "help_text": text,
            "log_text": key, "instance_message": "", "acs": "", "password": "",
            "actions": [{"cmd": c, "data": d, "acs": ""} for c, d in actions]}


def cron_command(recipe, root, bindir):
    for line in read(os.path.join(recipe, "crontab")).splitlines():
        if line.strip() and not line.lstrip().startswith("#"):
            return adapt(line.split(None, 5)[5], root, bindir)
    raise SystemExit("the recipe's crontab has no job")


def install(a):
    root, recipe = a.root, a.recipe
    node_file = adapt(read(os.path.join(recipe, "vlcfg.001")), a.root, a.bin)
    write(os.path.join(root, "vestrel", "vlcfg.001"), node_file)
    work = node_file.splitlines()[0].strip()
    os.makedirs(work, exist_ok=True)
    for path in node_file.splitlines()[1:4]:
        os.makedirs(os.path.dirname(path.strip()), exist_ok=True)  # as the sysop makes them
    shutil.copy(a.doors, os.path.join(work, "vestrel.dat"))
    open(os.path.join(work, "vestrel.log"), "w").close()  # the usage log on, as the recipe says
    doors = doors_of(os.path.join(work, "vestrel.dat"))

    model = json.loads(read(os.path.join(recipe, "chain.json")))
    line = adapt(model["filename"], root, a.bin)
    assert f"'*{MODEL_DOOR:02d}'" in line and "/doors/lord" in line, line
    chains = []
    for n, door in enumerate(doors, 1):
        door_dir = os.path.join(root, "doors", f"d{n:02d}")
        # A door: notes which door ran and the drop file it was handed.
        write(os.path.join(door_dir, "start.sh"),
              f'#!/bin/sh\necho "{n} $1" >> "{root}/doors/ran"\n')
        os.chmod(os.path.join(door_dir, "start.sh"), 0o755)
        chain = dict(model)
        chain["filename"] = line.replace(f"'*{MODEL_DOOR:02d}'", f"'*{n:02d}'").replace(
            "/doors/lord", f"/doors/d{n:02d}")
        if n in DOOR32_DOORS:
            chain["filename"] = chain["filename"].replace("%R", "%E")
        chain["description"] = door[0]
        chains.append(chain)
    write(os.path.join(root, "data", "chains.json"), json.dumps({"version": 1, "chains": chains}, indent=2))

    rows = menu_table(recipe)
    text = read(os.path.join(recipe, "doors-menu.txt"))
    num_action = re.search(r"`num_action` (\w+)", text)
    menus = os.path.join(root, "menus", "wwiv")
    for row in rows:
        if row["menu"] != "main":
            continue
        path = os.path.join(menus, "main.mnu.json")
        main = json.loads(read(path))
        main["menu"]["items"] = [i for i in main["menu"]["items"] if i["item_key"] != row["key"]]
        main["menu"]["items"].append(item(row["key"], "Doors", [(row["cmd"], row["data"])]))
        write(path, json.dumps(main, indent=2))
    names = {r["menu"] for r in rows if r["menu"] != "main"}
    for name in names:
        items = []
        for n, row in door_rows([r for r in rows if r["menu"] == name], len(doors)).items():
            items.append(item(row["key"], doors[n - 1][0], [(row["cmd"], row["data"])]))
        for key, actions in menu_items([r for r in rows if r["menu"] == name and r["cmd"] != "RunDoorNumber"]):
            items.append(item(key, " ".join(actions[0]).strip(), actions))
        menu = {"version": 1, "menu": {
            "cls": False, "num_action": num_action.group(1) if num_action else "subs",
            "logging_action": "key", "help_type": "user_choice",
            "generated_menu": {"num_cols": 3, "color_title": "|#5", "color_item_key": "|#2",
                               "color_item_text": "|#0", "color_item_braces": "|#1",
                               "show_empty_text": False, "num_newlines_at_end": 1},
            "title": "Doors", "acs": "", "password": "",
            "enter_actions": [], "exit_actions": [], "items": items}}
        write(os.path.join(menus, name + ".mnu.json"), json.dumps(menu, indent=2))
    # What the sysop runs once after setting up: every page there before a call.
    subprocess.run(["/bin/sh", "-c", adapt("cd /home/wwiv/vestrel && /usr/bin/vestrel '#01'", root, a.bin)],
                   check=True, stdout=subprocess.DEVNULL)


# -- the call ---------------------------------------------------------------------

class Board:
    def __init__(self, a):
        self.root, self.recipe, self.bin = a.root, a.recipe, a.bin
        self.node_file = os.path.join(self.root, "vestrel", "vlcfg.001")
        self.lines = read(self.node_file).splitlines()
        self.work = self.lines[0].strip()
        self.ran_file = os.path.join(self.root, "doors", "ran")

    def doors(self):
        return doors_of(os.path.join(self.work, "vestrel.dat"))

    def ran(self):
        return read(self.ran_file).splitlines() if os.path.exists(self.ran_file) else []

    def errors(self):
        lines = []
        for d in (self.work, os.path.dirname(self.node_file)):
            p = os.path.join(d, "vestrel.err")
            if os.path.exists(p):
                lines += read(p, "rb").decode("cp437").splitlines()
        return lines


# What the caller answers at logon: WWIV asks a caller whose account lacks
# what its new-user settings require (wwivconfig made only name and password).
LOGON_ANSWERS = [
    (r"NN:|Enter number or name|name or number", HANDLE + "\r"),
    (r"PW:|password", PASSWORD + "\r"),
    (r"Year you were born", "1970\r"),
    (r"Month you were born", "3\r"),
    (r"Day of month you were born", "14\r"),
    (r"-- Correct\?", "Y"),
    (r"Enter your country", "\r"),
    (r"Enter your zipcode", "10001\r"),
    (r"Enter your street", "1 Main Street\r"),
    (r"Enter your city", "New York\r"),
    (r"Enter your state", "NY\r"),
    (r"DATA phone", "212-555-0100\r"),
    (r"computer type", "1\r"),
    (r"Your gender", "F"),
    (r"\[PAUSE\]|More\?|Hit a key|Press any key", "\r"),
    (r"\(Y/N\)|\[Y/n\]|\[y/N\]|\? *$", "N"),
]


def log_in(c):
    """From the connection to the main menu's prompt, answering what WWIV asks."""
    deadline = time.monotonic() + 90
    seen = 0
    while time.monotonic() < deadline:
        c.settle(0.7, 5)
        fresh = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", c.text[seen:])
        if "Time Left" in fresh and fresh.rstrip().endswith(":"):
            return True
        for pattern, answer in LOGON_ANSWERS:
            if re.search(pattern, fresh.rstrip(), re.I):
                seen = len(c.text)
                c.send(answer)
                break
    return False


def screen_text(c):
    return "\n".join(c.lines())


def until(pred, timeout=20.0, c=None):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if pred():
            return True
        if c is not None:
            c.pump(0.2)
        else:
            time.sleep(0.2)
    return pred()


def last_line(c):
    shown = [l for l in c.lines() if l.strip()]
    return shown[-1] if shown else ""


def to_prompt(c, prompt="Command?"):
    """Past WWIV's screen pauses to the menu's prompt."""
    for _ in range(20):
        c.settle(0.5)
        line = last_line(c)
        if line.rstrip().endswith(prompt):
            return True
        if re.search(r"More\?|PAUSE|any key", line, re.I):
            c.send("\r")
    return False


def type_key(c, typed):
    c.send(typed + ("\r" if typed.startswith("//") else ""))


def call(a):
    checks = Checks("wwiv")
    board = Board(a)
    rows = menu_table(a.recipe)
    before = board.doors()
    per_door = door_rows([r for r in rows if r["menu"] == "vestrel"], len(before))
    main_row = [r for r in rows if r["menu"] == "main"][0]
    page_rows = {r["data"]: r for r in rows if r["cmd"] == "PrintFile"}
    quit_row = ([r for r in rows if r["cmd"] == "ReturnFromMenu"] or [r for r in rows if r["key"] == "Q"])[0]

    c = Caller(a.port)
    try:
        if not checks.check("the caller logs in and reaches the main menu", log_in(c),
                            repr(c.text[-300:])):
            return checks.summary()
        c.send(main_row["typed"])
        c.settle(1.0)
        shown = screen_text(c)
        missing = [r["typed"] for r in list(per_door.values()) + list(page_rows.values())
                   if f"({r['typed']})" not in shown]
        checks.check("the door menu shows each key as the caller types it", not missing,
                     f"not shown: {missing}")

        # Every door of page 1 and page 2 through the key the recipe gives it.
        for n in sorted(per_door):
            row = per_door[n]
            ran_before = len(board.ran())
            was = board.doors()
            type_key(c, row["typed"])
            until(lambda: len(board.ran()) > ran_before, 20, c)
            c.settle(0.8)
            ran = board.ran()[ran_before:]
            now = board.doors()
            door = now[n - 1]
            changed = [i + 1 for i in range(len(now)) if now[i] != was[i]]
            if was[n - 1][1].strip() == OFF_LINE:
                stamped = door[1].strip() == OFF_LINE and changed == []
            else:
                stamped = (door[1].strip() == REAL_NAME and changed == [n]
                           and int(door[2]) == int(was[n - 1][2]) + 1)
            checks.check(f"key {row['typed']} starts door {n} and stamps door {n}",
                         [r.split()[0] for r in ran] == [str(n)] and stamped,
                         f"ran {ran}, changed doors {changed}, door {n}: {door[:3]}")

        # DOOR.SYS and DOOR32.SYS doors: the drop file each was handed, and the name.
        ran = board.ran()
        for n, kind in ((MODEL_DOOR, "door.sys"), (min(DOOR32_DOORS), "door32.sys")):
            handed = [r.split(None, 1)[1] for r in ran if r.split()[0] == str(n) and len(r.split()) > 1]
            ok = (bool(handed) and os.path.basename(handed[0]) == kind
                  and board.doors()[n - 1][1].strip() == REAL_NAME)
            checks.check(f"a {kind.upper()} door (door {n}) stamps the caller's real name", ok,
                         f"handed {handed}, last user {board.doors()[n - 1][1]!r}")
        temp = os.path.join(a.root, "e", "1", "temp")
        drop = {k: read(os.path.join(temp, k), "rb") for k in ("door.sys", "door32.sys")
                if os.path.exists(os.path.join(temp, k))}
        said = read(os.path.join(a.recipe, "README.md"))
        checks.check("WWIV writes door.sys and door32.sys with LF line ends, as the recipe says",
                     len(drop) == 2 and all(b"\n" in v and b"\r" not in v for v in drop.values())
                     and "CR LF" not in said.split("## Drop file", 1)[-1].split("\n## ", 1)[0],
                     f"files {sorted(drop)}, CR in {[k for k, v in drop.items() if CR in v]}")

        # The first page, as the caller sees it on 80x25.
        first = page_rows.get("vestrel")
        c.mark = len(c.text)
        type_key(c, first["typed"])
        c.settle(1.0)
        screen = c.lines()
        row5 = [l for l in screen if before[MODEL_DOOR - 1][0][:24] in l and REAL_NAME in l]
        raw = [l for l in screen if RAW_CODE.search(l)]
        whole = all(any(d[0][:24] in l for l in screen) for d in before[:10]) and all(t in "\n".join(screen) for t in ("The VESTREL", "Page 1 of 2"))
        checks.check(f"key {first['typed']}: page 1, whole on the 80x25 screen, holds door {MODEL_DOOR}'s stamped row",
                     bool(row5) and whole, "\n" + "\n".join(screen))
        checks.check(f"key {first['typed']}: page 1 shows no raw @, pipe or % code", not raw, repr(raw))
        to_prompt(c)
        second = page_rows.get("vestrel2")
        type_key(c, second["typed"])
        c.settle(1.0)
        screen = screen_text(c)
        checks.check(f"key {second['typed']}, shown to the caller, shows page 2",
                     "Page 2 of 2" in screen and before[10][0][:24] in screen and not RAW_CODE.search(screen),
                     "\n" + screen)
        to_prompt(c)

        # Quit after a door has run: back at the main menu, no door started.
        ran_before = len(board.ran())
        c.mark = len(c.text)
        type_key(c, quit_row["typed"])
        back = c.expect("Time Left", 10)
        c.settle(1.5)
        checks.check(f"key {quit_row['typed']} after a door returns to WWIV's main menu and starts no door",
                     back is not None and len(board.ran()) == ran_before,
                     f"ran {board.ran()[ran_before:]}")

        # A failing run: its line in vestrel.err, and the door still starts.
        c.send(main_row["typed"])
        c.settle(1.0)
        door_list = os.path.join(board.work, "vestrel.dat")
        os.rename(door_list, door_list + ".away")
        os.mkdir(door_list)  # a door list that cannot be read, even by root
        errors_before = len(board.errors())
        ran_before = len(board.ran())
        try:
            type_key(c, per_door[MODEL_DOOR]["typed"])
            until(lambda: len(board.ran()) > ran_before, 20, c)
            c.settle(0.8)
        finally:
            os.rmdir(door_list)
            os.rename(door_list + ".away", door_list)
        new_errors = [e for e in board.errors()[errors_before:] if " warning " not in e]
        checks.check("a failing run leaves its line in vestrel.err and the door still starts",
                     len(new_errors) == 1 and [r.split()[0] for r in board.ran()[ran_before:]] == [str(MODEL_DOOR)],
                     f"errors {new_errors}, ran {board.ran()[ran_before:]}")

        # The nightly bulletin, run as the recipe's crontab runs it, then shown.
        job = cron_command(a.recipe, a.root, a.bin)
        done = subprocess.run(["/bin/sh", "-c", job], cwd=a.root, capture_output=True)
        written = re.search(r"--ansi +(\S+)", job)
        stem = os.path.splitext(os.path.basename(written.group(1)))[0] if written else ""
        bulletin = page_rows.get(stem)
        if not checks.check("the door menu has a key that shows the bulletin the crontab writes",
                            bulletin is not None, f"no PrintFile {stem!r}"):
            return checks.summary()
        c.mark = len(c.text)
        type_key(c, bulletin["typed"])
        c.settle(1.0)
        screen = c.lines()
        top = [l for l in screen if before[MODEL_DOOR - 1][0] in l]
        checks.check(f"key {bulletin['typed']}: the nightly bulletin shows its top doors on the first screen",
                     done.returncode == 0 and bool(top) and not any(RAW_CODE.search(l) for l in screen),
                     f"status {done.returncode} {done.stderr!r}\n" + "\n".join(screen))
        # Paging on shows every page the job wrote, then the menu again.
        back = to_prompt(c)
        shown = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", c.text[c.mark:])
        pages = sorted(f for f in os.listdir(os.path.dirname(written.group(1)))
                       if re.fullmatch(re.escape(stem[:7]) + r"[0-9]*\.ans|" + re.escape(stem) + r"\.ans", f))
        unseen = []
        for page in pages:
            text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", read(os.path.join(os.path.dirname(written.group(1)), page), "rb").decode("cp437"))
            longest = max((l.strip() for l in text.splitlines()), key=lambda l: sum(ch.isalpha() for ch in l))
            if longest not in shown:
                unseen.append(page)
        checks.check(f"key {bulletin['typed']} pages on through every page of the bulletin ({len(pages)}) back to the menu",
                     back and pages and not unseen, f"not shown: {unseen}, back at the prompt: {back}")
    finally:
        c.close()
    return checks.summary()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("step", choices=["install", "call"])
    p.add_argument("--root", required=True)
    p.add_argument("--bin", required=True)
    p.add_argument("--recipe", required=True)
    p.add_argument("--doors")
    p.add_argument("--port", type=int)
    a = p.parse_args()
    if a.step == "install":
        install(a)
        return 0
    return call(a)


if __name__ == "__main__":
    sys.exit(main())
