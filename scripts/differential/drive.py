#!/usr/bin/env python3
"""Drives one ledgerwright binary through fixed scenarios and keeps what it
made: the bytes it wrote to its terminal, the order files, the print jobs
(with the spooler's arguments), exit statuses and the batch modes' output.
Two runs (an old binary and a new one) are then compared with diff -r.

Usage: drive.py BINARY OUTDIR
"""
import fcntl
import os
import pathlib
import re
import select
import shutil
import struct
import subprocess
import sys
import termios
import time

ENTER, ESC = b"\r", b"\x1b"
F1, F2, F4 = b"\x1bOP", b"\x1bOQ", b"\x1bOS"
ALT_C = b"\x1bc"
PROMPT = object()  # Enter until the command prompt waits


def run_in_terminal(binary, args, work, env, keys):
    """Runs the binary on a 25x80 pseudo-terminal, sending each key once the
    output has settled; returns its exit status and everything it wrote."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    child = subprocess.Popen([binary, *args], cwd=work, env=env, stdin=slave, stdout=slave,
                             stderr=slave, start_new_session=True,
                             preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    out = bytearray()

    def settle(quiet=0.06, limit=5.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            ready, _, _ = select.select([master], [], [], quiet)
            if not ready:
                return
            try:
                data = os.read(master, 65536)
            except OSError:
                return
            if not data:
                return
            out.extend(data)

    settle(quiet=0.4)
    for key in keys:
        if key is PROMPT:
            # Enter, field after field, until the command prompt's hints show.
            for _ in range(100):
                before = len(out)
                os.write(master, ENTER)
                settle()
                if b"save to disc" in out[before:]:
                    break
            continue
        # A key and how long the output must stay quiet after it: longer where
        # the program waits for a spooler, a file or the lone Esc's time-out.
        key, quiet = key if isinstance(key, tuple) else (key, 0.4 if key == ESC else 0.06)
        os.write(master, key)
        settle(quiet=quiet)
    try:
        status = child.wait(timeout=10)
    except subprocess.TimeoutExpired:
        child.kill()
        status = "hung"
    settle(quiet=0.1, limit=1.0)
    os.close(master)
    return status, bytes(out)


def field(text):
    return [bytes([c]) for c in text.encode()] + [ENTER]


def main():
    binary, outdir = os.path.abspath(sys.argv[1]), pathlib.Path(sys.argv[2])
    if outdir.exists():
        shutil.rmtree(outdir)
    work, home, bin_dir, jobs = (outdir / n for n in ("work", "home", "bin", "jobs"))
    for d in (work, home, bin_dir, jobs):
        d.mkdir(parents=True)
    lp = bin_dir / "lp"
    lp.write_text('#!/bin/sh\nn=$(ls "$JOBS" | grep -c "job$")\nprintf "%s\\n" "$@" > "$JOBS/$n.args"\n'
                  'cat > "$JOBS/$n.job"\n')
    lp.chmod(0o755)
    env = {"PATH": f"{bin_dir}:/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8",
           "TZ": "UTC", "HOME": str(home), "XDG_STATE_HOME": str(home / "state"),
           "JOBS": str(jobs), "CUPS_SERVER": str(outdir / "no-scheduler")}
    results = outdir / "results"
    results.mkdir()

    # A whole order: header, items (a cleared one, a negative quantity, an
    # amount too wide for its cells), charges and tax; saved, printed,
    # changed and saved again, a fresh order, and the end.
    keys = []
    for text in ["23", "12", "2026", "x", "", "4111 1111", "", "", "", "Ann", "Acme Tools",
                 "1 Main Street", "Springfield", "il", "62701"]:
        keys += field(text)
    for item in [("AB-100", "3", "Widgets, blue", "2.50"), ("", "0"),
                 ("XY-9", "-2", "Returned", "4.10"), ("BIG", "9999", "Anvils", "1234.56")]:
        for text in item:
            keys += field(text)
    keys += [ENTER, ENTER] * 10
    keys += field("Call before delivery") + field("4") + field("1.25") + field("8.25")
    keys += [(F4, 0.5), b"p", (ENTER, 0.8), F2, ENTER, ENTER, ALT_C] + field("Gadgets")
    keys += field("3.75") + [PROMPT]
    keys += [(F4, 0.5), ESC, ESC, PROMPT, F1, PROMPT, b"r", ENTER, PROMPT, b"q", ENTER]
    status, screen = run_in_terminal(binary, [], work, env, keys)
    (results / "order.status").write_text(f"{status}\n")
    (results / "order.terminal").write_bytes(screen)

    # The saved order opened again, printed and left.
    saved = sorted(p.name for p in work.iterdir())
    status, screen = run_in_terminal(binary, [f"./{saved[0]}"] if saved else [], work, env,
                                     [b"p", (ENTER, 0.8), b"q", ENTER])
    (results / "open.status").write_text(f"{status}\n")
    (results / "open.terminal").write_bytes(screen)

    # The modes without the terminal.
    for name, args in [("list", ["--list"]), ("list-pattern", ["--list", "widget"]),
                       ("csv", ["--csv"]), ("csv-orders", ["--csv=orders"]),
                       ("help", ["--help"]), ("version", ["--version"]),
                       ("usage", ["--bogus"])]:
        done = subprocess.run([binary, *args], cwd=work, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, start_new_session=True)
        (results / f"{name}.out").write_bytes(done.stdout)
        (results / f"{name}.err").write_bytes(done.stderr)
        (results / f"{name}.status").write_text(f"{done.returncode}\n")
    # What the program kept in its state folder, by name.
    kept = sorted(str(p.relative_to(home)) for p in home.rglob("*") if p.is_file())
    (results / "kept.txt").write_text("".join(k + "\n" for k in kept))
    shutil.rmtree(home)
    shutil.rmtree(bin_dir)
    # The run's own folder and the time of day are no difference.
    stamp = re.compile(rb"\d{8}-\d{6}")
    for path in results.iterdir():
        data = path.read_bytes().replace(str(outdir).encode(), b"OUT")
        path.write_bytes(stamp.sub(b"YYYYMMDD-HHMMSS", data))


if __name__ == "__main__":
    main()
