"""vxscores --json read by a real JSON parser: every file, row and field,
the names as text and as their exact bytes, and nothing that would end an
HTML <script> element early.

    python3 json_output_test.py VXSCORES [EMULATOR...]

EMULATOR: the command that starts VXSCORES in a cross build (qemu-user).
"""
import json
import os
import subprocess
import sys
import tempfile

HEADER = "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n"
COLUMNS = HEADER.strip().split(",")[1:]

# (name, date_part_1, date_part_2, date_year, games_played, games_won, total_points)
TOP = [
    ("Zoë", 12, 3, 1996, 412, 301, 1843210),
    ("Ångström", -128, 127, -32768, 4294967295, -32768, 0),
    ("╔═╗ ░▒▓█ ╚═╝", 1, 2, 1996, 4, 5, 6),
    ("</script><b>&amp;", 7, 8, 1997, 9, 10, 11),
    ('Say "hi" \\o/ \x01\x1b[2J\x7f', 1, 1, 1, 1, 1, 1),
]
BEST = [("Night Owl", 11, 30, 1996, 61, 44, 270315)]


def csv_of(rows):
    lines = [HEADER]
    for name, *numbers in rows:
        field = '"' + name.replace('"', '""') + '"' if any(c in name for c in ',"\r\n') else name
        lines.append(",".join([field] + [str(n) for n in numbers]) + "\n")
    return "".join(lines).encode("utf-8")


def run(vxscores, args, stdin=b""):
    return subprocess.run(vxscores + args, input=stdin, capture_output=True, check=False)


def main():
    vxscores = sys.argv[2:] + [sys.argv[1]]  # the emulator's words, if any, then the program
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as scratch:
        top = os.path.join(scratch, "VEXO.SCR")
        best = os.path.join(scratch, "VEXO.MB4")
        cut = os.path.join(scratch, "cut <short>.dat")
        for path, rows in ((top, TOP), (best, BEST)):
            made = run(vxscores, ["--make", path], csv_of(rows))
            if made.returncode != 0:
                print(made.stderr.decode(errors="replace"), file=sys.stderr)
                return 1
        with open(best, "rb") as source, open(cut, "wb") as target:
            target.write(source.read() + b"x" * 50)

        shown = run(vxscores, ["--json", top, best, cut])
        check(shown.returncode == 1, "exit status %d, expected 1 for the cut-short file" % shown.returncode)
        check(b"cut short: 50 bytes" in shown.stderr, "no cut-short message: %r" % shown.stderr)
        for raw in (b"<", b">", b"&"):
            check(raw not in shown.stdout, "%r appears unescaped in the JSON" % raw)
        document = json.loads(shown.stdout.decode("utf-8"))

        files = document["files"]
        check([f["file"] for f in files] == [top, best, cut], "file names: %r" % [f["file"] for f in files])
        check([f["trailing_bytes"] for f in files] == [0, 0, 50], "trailing bytes")
        for listed, rows in zip(files, (TOP, BEST, BEST)):
            records = listed["records"]
            check(len(records) == len(rows), "%s: %d records" % (listed["file"], len(records)))
            for number, (record, row) in enumerate(zip(records, rows), start=1):
                name, *numbers = row
                where = "%s row %d" % (listed["file"], number)
                check(record["row"] == number, where + ": row %r" % record["row"])
                check(record["user_name"] == name, where + ": user_name %r" % record["user_name"])
                # The hex is the stored bytes: the name in code page 437.
                check(bytes.fromhex(record["user_name_hex"]) == name.encode("cp437"),
                      where + ": user_name_hex %r" % record["user_name_hex"])
                check(record["user_name_hex"] == record["user_name_hex"].lower(), where + ": hex not lower case")
                for column, value in zip(COLUMNS, numbers):
                    check(record[column] == value, where + ": %s %r, expected %r" % (column, record[column], value))
                never_read = {"extra_1_hex", "extra_2_hex", "tail_hex"}
                check(set(record) == {"row", "user_name", "user_name_hex"} | set(COLUMNS) | never_read,
                      where + ": members %r" % sorted(record))

        # The name bytes in the score file are the ones the JSON names, and
        # so are the bytes of the fields the bulletins never read.
        with open(top, "rb") as made:
            first = made.read(196)
        check(first[:first.index(b"\0")] == "Zoë".encode("cp437"), "VEXO.SCR name bytes %r" % first[:8])
        game = bytearray(first)
        game[40:102] = bytes(range(62))
        game[102:164] = b"\xff" * 62
        game[174:196] = b"<&>" * 7 + b"\0"
        stored = os.path.join(scratch, "GAME.DAT")
        with open(stored, "wb") as target:
            target.write(game)
        record = json.loads(run(vxscores, ["--json", stored]).stdout)["files"][0]["records"][0]
        for key, start, end in (("extra_1_hex", 40, 102), ("extra_2_hex", 102, 164), ("tail_hex", 174, 196)):
            check(bytes.fromhex(record[key]) == bytes(game[start:end]), "%s %r" % (key, record[key]))

        empty = run(vxscores, ["--json", os.path.join(scratch, "none.dat")])
        check(json.loads(empty.stdout) == {"files": []}, "a missing file: %r" % empty.stdout)

    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
