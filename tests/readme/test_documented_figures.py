"""What the documents say of the program's behaviour, measured on the
program: each case reads the sentence from the document and runs the
program, so that a document and the program cannot drift apart unnoticed.

The environment names the programs (NUMEROV_BINARY) and PYTHONPATH reaches
the build's module numerov, which gives the values the program computed.
"""
import os
import pathlib
import re
import subprocess

import numpy as np
import pytest

import numerov

SOURCE = pathlib.Path(__file__).resolve().parents[2]
TYPICAL = ["", "1", "1", "0", "-0.5", "30", "", "", "", "n", "psi.txt"]


def document(name):
    return (SOURCE / name).read_text(encoding="utf-8")


def flat(text):
    """A document's prose with its line breaks and repeated blanks undone."""
    return re.sub(r"\s+", " ", text)


def session(answers, folder):
    return subprocess.run([os.environ["NUMEROV_BINARY"]], input="\n".join(answers) + "\n", cwd=folder,
                          capture_output=True, text=True, timeout=60)


def table_of(saved):
    lines = saved.read_bytes().decode("cp437").split("\r\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("Formato:")) + 1
    return [line for line in lines[start:] if line]


def test_the_results_file_keeps_the_digits_the_documents_say(tmp_path):
    assert session(TYPICAL, tmp_path).returncode == 0
    table = table_of(tmp_path / "psi.txt")
    # Each number: two digits, a point, two digits, a power of ten.
    field = r"-?\d\d\.\d\dE[+-]\d\d"
    assert all(re.fullmatch(rf" +{field} +{field}", line) for line in table), table[:3]
    digits = 4
    readme, reading = flat(document("README.md")), flat(document("docs/reading-results.md"))
    notebook = flat(document("examples/numerov.ipynb"))
    assert f"each as {digits} significant digits and a power of ten" in readme
    assert f"the file keeps {digits} significant digits" in readme
    assert f"Each table number has {digits} significant digits" in reading
    assert f"The file keeps {digits} significant digits per value" in notebook
    for text in (readme, reading, notebook):
        assert not re.search(r"keeps \d (significant )?digits", text.replace(f"keeps {digits} ", ""))

    # The file's P against the one computed, relatively: within the bound the
    # README gives, which 4 digits rounded to nearest allow (half a unit in
    # the last place over the smallest mantissa, 10.00).
    stated = float(re.search(r"its P is within (\S+) of the computed one", readme).group(1))
    assert stated == pytest.approx(0.5e-2 / 10.0)
    computed = np.asarray(numerov.calculate(kind=1, charge=1, L=0, energy=-0.5, rmax=30).P, dtype=np.float64)
    saved = np.array([float(line.split()[1]) for line in table])
    computed = computed[-len(saved):]   # the table leaves the origin out
    relative = np.abs(saved - computed) / np.abs(computed)
    assert relative.max() <= stated
    # The bound is the one that matters: 401 values come near it.
    assert relative.max() > 0.8 * stated


# The point count's answers, what the README's table row says of each, and
# the page's guide: (answer, points in the file, refused first).
POINT_COUNTS = [
    ("", 401, False),      # the default, 400, made odd
    ("0", 401, False),     # 0 is the default too
    ("2", 3, False),       # "2 gives 3 points"
    ("3", 3, False),
    ("402", 403, False),
    ("1", None, True),     # "between 0 and 2 it is refused"
    ("0.5", None, True),
    ("1.9", None, True),
]


@pytest.mark.parametrize("answer, points, refused", POINT_COUNTS)
def test_the_point_count_is_taken_as_the_readme_and_the_guide_say(tmp_path, answer, points, refused):
    answers = [answer] + ([""] if refused else []) + TYPICAL[1:]
    done = session(answers, tmp_path)
    assert done.returncode == 0, done.stderr
    assert ("Redo from start" in done.stdout) == refused
    header = table_of(tmp_path / "psi.txt")
    assert len(header) == (points or 401)
    readme = flat(document("README.md"))
    assert ("made odd (400 → 401, 402 → 403, 2 → 3) | 400, so 401 points | 2 or more (2 gives 3 points); "
            "between 0 and 2 it is refused with \"Redo from start\" and asked again") in readme
    guide = flat(document("web/index.html"))
    assert "Empty (or 0): 400. It is made odd (400 gives 401)" in guide
    assert "an answer below 2 is asked again" in guide


@pytest.mark.parametrize("answer", ["-1", "32768"])
def test_a_point_count_out_of_range_stops_as_documented(tmp_path, answer):
    done = session([answer] + TYPICAL[1:], tmp_path)
    assert done.returncode == 1
    assert "Subscript out of range" in done.stdout
    assert "above 32767 or negative the program stops with \"Subscript out of range\"" in flat(document("README.md"))


@pytest.mark.parametrize("arguments", [["--bogus"], ["stray"], ["--screens", "/no/such/folder"], ["--lang"]])
def test_a_wrong_command_line_says_what_the_readme_says(tmp_path, arguments):
    done = subprocess.run([os.environ["NUMEROV_BINARY"], *arguments], cwd=tmp_path, capture_output=True,
                          text=True, timeout=30, stdin=subprocess.DEVNULL)
    assert done.returncode == 2
    lines = done.stderr.splitlines()
    assert len(lines) == 2 and lines[0].startswith("numerov: "), done.stderr
    assert lines[1] == "Try 'numerov --help' for more information."
    readme = flat(document("README.md"))
    assert ("error naming it, then `Try 'numerov --help' for more information.`, and exit status 2, "
            "before anything else") in readme
    assert "the usage line" not in readme


def test_the_manual_page_takes_the_point_count_as_the_program_does():
    page = flat(document("docs/numerov.1"))
    assert ("402 gives 403, 2 gives 3). An answer between 0 and 2 is refused with \\(lqRedo from start\\(rq "
            "and asked again") in page


def code_block_after(text, heading):
    section = text.split(heading, 1)[1]
    return re.search(r"^```\w*\n(.*?)^```$", section, re.M | re.S).group(1).splitlines()


@pytest.mark.parametrize("name, heading", [("README.md", "### The results file"),
                                           ("docs/reading-results.md", "## What the file looks like")])
def test_the_documents_results_file_is_the_programs(tmp_path, name, heading):
    assert session(TYPICAL, tmp_path).returncode == 0
    saved = (tmp_path / "psi.txt").read_bytes().decode("cp437").split("\r\n")[:-1]
    shown = code_block_after(document(name), heading)
    # The date and time are the day's; the rest is the file, its first table
    # lines and its last.
    assert re.fullmatch(r"\d\d-\d\d-\d{4}    \d\d:\d\d:\d\d      version programa:  Feb 2004 V2\.2", shown[0])
    cut = shown.index("...") if "..." in shown else shown.index("  ...")
    head, tail = shown[1:cut], shown[cut + 1:]
    assert [line.rstrip() for line in saved[1:1 + len(head)]] == head
    assert [line.rstrip() for line in saved[len(saved) - len(tail):]] == tail


def stated_number(text):
    return float(text.replace("−", "-").replace("E-", "E-"))


def agrees(stated, value):
    """value rounds to the digits of the stated text: within half a unit of its
    last digit."""
    mantissa = re.match(r"[−-]?(\d*)\.?(\d*)", stated.replace("−", "-"))
    exponent = re.search(r"[eE]([−+-]?\d+)$", stated)
    last = -len(mantissa.group(2)) + (int(exponent.group(1).replace("−", "-")) if exponent else 0)
    return abs(value - stated_number(stated)) <= 0.5 * 10.0 ** last * (1 + 1e-9)


# The levels the README quotes, and where: (numerov-levels' options, the
# sentence with the energy, the sentence with its distance from the exact
# -1/2 relative to |E|, or None).
LEVELS = [
    (["--n", "1", "--rmax", "30"], r"1s lies slightly below at `--rmax 30` \(([^,]+), ([^ ]+) of \|E\|\)"),
    (["--n", "1"], r"and with `--rmax auto` \(([^)]+)\)"),
    (["--n", "1", "--rmax", "60"], r"above at `--rmax 60` \(([^,]+), ([^)]+)\)"),
    (["--n", "5", "--rmax", "30"], r"`--n 5 --rmax 30` finds ([^ ]+) where 5s lies at"),
]


@pytest.mark.parametrize("options, sentence", LEVELS)
def test_the_levels_the_readme_quotes_are_the_programs(options, sentence):
    stated = re.search(sentence, flat(document("README.md")))
    assert stated, sentence
    done = subprocess.run([os.environ["NUMEROV_LEVELS_BINARY"], *options, "--format", "tsv"],
                          capture_output=True, text=True, timeout=60)
    energy = float(done.stdout.splitlines()[1].split("\t")[3])
    assert agrees(stated.group(1), energy), (stated.group(1), energy)
    if stated.lastindex == 2:
        assert agrees(stated.group(2), abs(energy + 0.5) / 0.5), (stated.group(2), energy)


def test_the_largest_radius_is_where_the_readme_says(tmp_path):
    limit = float(re.search(r"when √\(−2E\)·Rmax is about ([\d.]+) or more the program says \"radio maximo "
                            r"demasiado grande\"", flat(document("README.md"))).group(1))
    guide = re.search(r"When √\(−2E\)·Rmax is about (\d+) or more \(Rmax (\d+) for E = −0.5\)",
                      flat(document("web/index.html")))
    assert guide and float(guide.group(1)) == float(guide.group(2)) == round(limit)
    # At E = -1/2, sqrt(-2E) = 1: the radius itself.
    for rmax, refused in [(limit - 0.05, False), (limit, True), (round(limit) + 0.0, True)]:
        answers = TYPICAL[:5] + [str(rmax)] + (["30"] if refused else []) + TYPICAL[6:]
        done = session(answers, tmp_path)
        assert done.returncode == 0, done.stderr
        assert ("radio maximo demasiado grande" in done.stdout) == refused, rmax


def anchors(text):
    """GitHub's anchors of a markdown text's headings."""
    slugs = set()
    for heading in re.findall(r"^#+ (.*)$", re.sub(r"^```.*?^```$", "", text, flags=re.M | re.S), re.M):
        slugs.add(re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-"))
    return slugs


def test_every_link_between_the_documents_leads_somewhere():
    documents = [SOURCE / "README.md", *sorted((SOURCE / "docs").glob("*.md"))]
    for source in documents:
        for target in re.findall(r"\]\(([^)\s]+)\)", source.read_text(encoding="utf-8")):
            if "://" in target:
                continue
            path, _, anchor = target.partition("#")
            linked = (source.parent / path).resolve() if path else source
            assert linked.exists(), f"{source.name} links {target}"
            if anchor:
                assert anchor in anchors(linked.read_text(encoding="utf-8")), f"{source.name} links {target}"
