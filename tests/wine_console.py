#!/usr/bin/env python3
"""vizsga.exe on a Windows console, as wine gives it one.

Wine gives a program a console when its standard output is a Unix terminal,
and what the program writes there with WriteConsoleW reaches the terminal in
the terminal's locale: here C.UTF-8, so UTF-8. Wine adds cursor-control
sequences (ESC [?25l, ESC [?25h) and a CR before each CR LF, which are no
text and are dropped before comparing. In C.UTF-8, wine's ANSI code page is
1252, where the byte 0xC9 is E with an acute.

    wine_console.py WINE VIZSGA_EXE
"""

import os
import pty
import re
import subprocess
import sys
import tempfile
from pathlib import Path

HEADING = "A sikeres vizsgat tett gorpak:\n"
WINNER = "A legtobb pontot elert gorpa neve: "
# A name in UTF-8 and one in the ANSI code page.
INPUT = b"\xc3\x89va 1 1 1 1 1 1 1 1 1 1 1\r\n\xc9mile 2 1 1 1 1 1 1 1 1 1 2\r\n"


def run(wine, exe, workdir, terminal, args=()):
    """What vizsga.exe shows on a terminal, or writes into a pipe."""
    env = dict(os.environ, LANG="C.UTF-8", WINEDEBUG="-all")
    env.pop("LC_ALL", None)
    if terminal:
        main, side = pty.openpty()
        process = subprocess.Popen([wine, exe, *args], cwd=workdir, stdin=subprocess.DEVNULL,
                                   stdout=side, stderr=side, env=env)
        os.close(side)
        shown = b""
        while True:
            try:
                chunk = os.read(main, 4096)
            except OSError:  # Linux: the other side is closed
                break
            if not chunk:
                break
            shown += chunk
        os.close(main)
        status = process.wait(timeout=120)
        text = re.sub(rb"\x1b\[\?25[lh]", b"", shown).replace(b"\r", b"")
        return text.decode("utf-8"), status
    done = subprocess.run([wine, exe], cwd=workdir, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=120)
    return done.stdout, done.returncode


def joined(text):
    """A wrapped text with its lines joined again, as the notice was before."""
    return " ".join(line for line in text.split("\n") if line)


def main():
    wine, exe = sys.argv[1], str(Path(sys.argv[2]).resolve())
    failures = []

    def check(what, got, want):
        if got != want:
            failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")

    with tempfile.TemporaryDirectory(prefix="vizsga_console_") as workdir:
        # The message, then why: the folder, as Windows names it, holds no input.txt.
        shown, status = run(wine, exe, workdir, True)
        check("open error on the console, and why",
              (shown.startswith("F\u00e1jlnyit\u00e1si hiba!\nFigyelem: a jelenlegi mapp\u00e1ban ("),
               "nincs input.txt nev\u0171 f\u00e1jl." in joined(shown), status), (True, True, 1))
        check("open error into a pipe", run(wine, exe, workdir, False),
              (b"F\xe1jlnyit\xe1si hiba!\r\n", 1))

        Path(workdir, "input.txt").write_bytes(INPUT)
        check("report on the console", run(wine, exe, workdir, True),
              (HEADING + "\u00c9va 1\n\u00c9mile 2\n" + WINNER + "\u00c9mile", 0))
        check("report into a pipe", run(wine, exe, workdir, False),
              ((HEADING + "\xc3\x89va 1\n\xc9mile 2\n").replace("\n", "\r\n").encode("latin-1")
               + (WINNER + "\xc9mile").encode("latin-1"), 0))

        # A word where a number must be: the console is told, after a line
        # end that the winner line lacks; a pipe gets the report alone.
        Path(workdir, "input.txt").write_bytes(b"A 1 1 1 1 1 1 1 1 1 1 1\r\nB 2 1 9,5 1 1 1 1 1 1 1 1\r\n")
        notice = ("Figyelem: az input.txt 2. sor\u00e1ban a \u201e9,5\u201d nem eg\u00e9sz sz\u00e1m")
        shown, status = run(wine, exe, workdir, True)
        check("notice on the console", (shown.startswith(HEADING + "A 1\n" + WINNER + "B\n" + notice),
                                        status), (True, 0))
        check("no notice into a pipe", run(wine, exe, workdir, False),
              ((HEADING + "A 1\n").replace("\n", "\r\n").encode() + (WINNER + "B").encode(), 0))

        # An argument is ignored, and the console is told so, and where the
        # use of the program is explained on Windows.
        shown, status = run(wine, exe, workdir, True, ["--help"])
        check("arguments on the console", (shown.startswith(
            "Figyelem: a program nem olvas parancssori param\u00e9tert"),
            "a program mapp\u00e1j\u00e1ban \u00e1ll\u00f3 README.md \u201eMagyarul\u201d" in joined(shown),
            HEADING + "A 1\n" in shown, status), (True, True, True, 0))

        # A chip number beyond the range and a decimal comma in the last
        # column: both told, each notice a paragraph wrapped short of the
        # console's width, a blank line between them.
        Path(workdir, "input.txt").write_bytes(b"A 72345678901 1 1 1 1 1 1 1 1 1 0,5\r\nB 2 1 1 1 1 1 1 1 1 1 1\r\n")
        shown, status = run(wine, exe, workdir, True)
        notices = shown[shown.index("Figyelem:"):]
        check("chip number beyond the range and a split number on the console",
              ("t\u00fal nagy sz\u00e1m (legfeljebb 2147483647 lehet)" in joined(notices),
               "csak a \u201e0\u201d r\u00e9szt olvasta be" in joined(notices),
               "\n\nFigyelem:" in notices,
               max(len(line) for line in notices.split("\n")) < 80, status),
              (True, True, True, True, 0))

        # A name that holds an escape sequence: the console shows its bytes
        # by name, and no cursor moves; a pipe gets the bytes.
        Path(workdir, "input.txt").write_bytes(b"\x1b[2KNagy 2 1 1 1 1 1 1 1 1 1 1\r\n")
        check("escape sequence in a name on the console", run(wine, exe, workdir, True),
              (HEADING + "\\x1B[2KNagy 2\n" + WINNER + "\\x1B[2KNagy", 0))
        check("escape sequence in a name into a pipe", run(wine, exe, workdir, False),
              ((HEADING + "\x1b[2KNagy 2\n").replace("\n", "\r\n").encode()
               + (WINNER + "\x1b[2KNagy").encode(), 0))

    for failure in failures:
        print(failure)
    print(f"{10 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
