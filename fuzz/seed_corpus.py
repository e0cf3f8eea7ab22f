#!/usr/bin/env python3
"""Writes the hand-made seeds of fuzz/corpus/: the answers, values and byte
sequences the rules name, and their edges. Inputs the fuzzer found stand
beside them under their SHA-1 names."""
import pathlib
import struct

corpus = pathlib.Path(__file__).resolve().parent / "corpus"

number_answers = [
    "", "   ", " 12 ", "1 2 3", "1e3", "1E3", "1D3", "1d3", ".5", "-", ".", "+7",
    "1e-50", "1,5", "abc", "12abc", "1.2.3", "1 2,3", "1e39", "-1e39", "1 000",
    "- 2", "E5", "1e", "1e-", "3.4028235E+38", "3.40282356779733E+38",
    "3.4028235677973366E+38", "3.4028234663852886E+38", "1.401298464324817E-45",
    "7.006492321624085E-46", "7.006492321624086E-46", "1.1754943508222875E-38",
    "1e32768", "1e-99999", "0.000000000000000000000000000000001e33",
    "123456789012345678901234567890", "1234567890123456789e-19",
    "16777217", "16777216.000000001", "0.1", "2.5e-324", "1.8e308", "1e309",
    "-0", "0e999999", "9" * 40 + "e-40", "1." + "0" * 30 + "1",
]
text_answers = [
    "", "   ", "  s  ", "S", '"  x  "', '"a, b"', "a, b", '"open', '"a" x', '"a"  ',
    "a,", ",", '""', '  "', "x  y  ", '"a"b"', "\xa4and\xfa",
]
# Values of the tables of the number texts, as singles; and the edges.
number_values = [
    0.0, -0.0, 1, -1, 0.5, -0.5, 100, 400, 1000, 123.456, 1234567, 1234567.5,
    1234566.5, 12345678, 10000000, 0.1, 1 / 3, 2 / 3, 1 / 30, 0.0123, 0.01234567,
    0.0001, 0.00001, 0.0000001, 0.00000001, 1.5e-12, -2.5e20, 3.4e38,
    3.4028234663852886e38, 1.5, -3.2, 9999, 12345, 99.995, -0.000123456,
    1.401298464324817e-45, 1.1754943508222875e-38, 9999999.5, 0.99999995,
    1001 * 2.0 ** -20, 9.9999995e-8,
]
# What no calculation stores but a caller may give: the infinities, the
# quiet and signalling NaNs of either sign, the largest payload.
non_finite_bits = [0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000, 0x7F800001, 0xFFFFFFFF]
utf8_inputs = [
    b"A", b"\xc3\xa1", b"\xe2\x96\x88", b"\xf0\x9f\x98\x80", b"\xc0\x80", b"\xc1\xbf",
    b"\xe0\x80\x80", b"\xe0\xa0\x80", b"\xed\xa0\x80", b"\xed\x9f\xbf", b"\xf0\x80\x80\x80",
    b"\xf4\x8f\xbf\xbf", b"\xf4\x90\x80\x80", b"\xf5\x80", b"\xff", b"\x80", b"\xc3",
    b"\xc3A", b"\xe2\x96", b"\xe2\x96\xc3\xa1", b"a\xc3\xb1o \xc2\xbfs\xc3\xad?",
    bytes(range(256)), b"\x00\xd8\x00\x00\x00\x00\x11\x00\xfd\xff\x00\x00",
]


def write(folder, name, data):
    path = corpus / folder
    path.mkdir(parents=True, exist_ok=True)
    (path / name).write_bytes(data)


for i, answer in enumerate(number_answers):
    write("number_answer", f"seed-{i:02d}", answer.encode("latin-1"))
for i, answer in enumerate(text_answers):
    write("text_answer", f"seed-{i:02d}", answer.encode("latin-1"))
for i, value in enumerate(number_values):
    write("number_text", f"seed-{i:02d}", struct.pack("<f", value))
write("number_text", "seed-all", b"".join(struct.pack("<f", v) for v in number_values))
for i, bits in enumerate(non_finite_bits):
    write("number_text", f"seed-non-finite-{i}", struct.pack("<I", bits))
for i, data in enumerate(utf8_inputs):
    write("utf8_decoder", f"seed-{i:02d}", data)

# The line editor: each byte a key (low four bits: 0-3 a character whose code
# follows, 4 Backspace, 5 Del, 6 Left, 7 Right, 8 Home, 9 End, 10 Esc, 11 Ins,
# 12 a function key, 13 a refused key, 14 Ctrl+C, 15 Ctrl+Break; 0xF0-0xF3
# Enter).
def chars(text):
    return b"".join(b"\x00" + bytes([ord(c) - 32]) for c in text)


line_editor_inputs = [
    chars("abc") + b"\xf0", chars("12") + b"\x04" + chars("5") + b"\xf0", chars("x") * 256 + b"\xf0",
    chars("abc") + b"\x08\x0b" + chars("z") + b"\xf0", chars("abc") + b"\x06\x06" + chars("q") + b"\xf0",
    chars("s") + b"\x07\xf0", chars("abc") + b"\x0a" + chars("d") + b"\xf0", chars("ab") + b"\x08\x0e",
    chars("ab") + b"\x06\x0f", b"\x04\x05\x0c\x0d\xf0", chars("abc"), chars("x") * 255 + b"\x0b" + chars("y") + b"\xf0",
]
terminal_inputs = [
    b"\x1b[A\x1b[B\x1b[C\x1b[D", b"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[7~\x1b[8~\x1b[5~", b"\x1b[11~\x1b[15~\x1b[17~\x1b[24~",
    b"\x1b[[A\x1b[[E\x1b[[F", b"\x1bOP\x1bOS\x1bOM\x1bOH", b"\x1b]11;rgb:0/0/0\x07", b"\x1b[?62;4c\x1b[8;25;80t",
    b"\x1b_Gi=1;OK\x1b\\", b"\x1bP1$r0m\x1b\\", b"\x1b", b"\x1bx", b"\x1b[", b"\x1b[1;5", b"\x1b[1\x01",
    b"\xc3\xb1\xe2\x82\xac\xe2\x98\xba\xff", b"\r\n\x7f\x08\x03\x01\t", b"\xc3\x1b[C", b"\x1b[" + b"1" * 40 + b"~",
    # Replies of every length and form, a control inside a sequence, strings
    # past the 4096 bytes kept.
    b"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c8c", b"\x1b[>41;379;0c\x1b[?2;0;1000;1000S\x1b[?2026;0$y",
    b"\x1b[1\r\x1bO\r\x1b[[\n\x1b[?6\x1b[D", b"\x1b[1$2y\x1b[1 q", b"\x1b^pm\x1b\\\x1bXsos\x1bx\x1b\\",
    b"\x1b]0;" + b"x" * 5000 + b"\x07psi.txt", b"\x1bP" + b"y" * 4093 + b"\x1b\\", b"\x1b[?" + b"9" * 5000 + b"c",
]
# A run: the file's fate and its failing write, the call of the quit (two
# bytes) and its reason, then the answers by their place in the target's
# table ("" 0, "1" 2, "0" 1, "-0.5" 17, "30" 9, "n" 37, "psi.txt" 39, "s" 36).
typical = bytes([0, 2, 2, 1, 17, 9, 0, 0, 0, 37, 39])
program_inputs = [
    bytes([0, 0, 0, 0, 0]) + typical, bytes([0x80, 0, 0, 0, 0]) + typical,
    bytes([1, 2, 0, 0, 0]) + typical, bytes([2, 3, 0, 0, 0]) + typical, bytes([3, 5, 0, 0, 2]) + typical,
    bytes([2, 18, 0, 0, 0]) + typical, bytes([0, 0, 60, 0, 1]) + typical, bytes([0x80, 0, 200, 1, 3]) + typical,
    bytes([0, 0, 0, 0, 0, 0, 2, 2, 1, 17, 9, 0, 0, 0, 36, 1, 17, 9, 0, 0, 0, 37, 39]),
    bytes([0, 0, 0, 0, 0, 0, 2, 2, 1, 18, 9]), bytes([0x80, 0, 0, 0, 0, 0, 2, 2, 1, 17, 0xE0]),
    bytes([0, 0, 0, 0, 0, 0, 2, 2, 1, 17, 9, 0, 0, 0xE1]), bytes([0, 0, 0, 0, 0, 13, 2, 2, 1, 17, 9, 0, 0, 0, 37, 39]),
]
# Terminal sizes: columns, rows (16 bits), width, height, graphic limit
# width, height (32 bits signed), a flags byte (1: sixels), then a reply.
def terminal_size(columns, rows, width, height, limit=(1000, 1000), sixel=1, reply=b""):
    return struct.pack("<HHiiiiB", columns, rows, width, height, limit[0], limit[1], sixel) + reply


sizing_inputs = [
    terminal_size(80, 24, 480, 312), terminal_size(80, 25, 480, 325), terminal_size(100, 40, 600, 520),
    terminal_size(132, 45, 792, 585), terminal_size(160, 45, 960, 585), terminal_size(120, 50, 1200, 900),
    terminal_size(120, 50, 1200, 900, (640, 480)), terminal_size(132, 45, 792, 585, sixel=0),
    terminal_size(100, 40, 99, 39), terminal_size(100, 40, 65535, 65535), terminal_size(80, 25, 1, 1),
    terminal_size(100, 40, 16384, 16384, (100000, 100000)), terminal_size(0, 0, 0, 0), terminal_size(40, 10, 0, 0),
    terminal_size(100, 40, 0, 0, reply=b"\x1b[4;10;10t"), terminal_size(100, 40, 0, 0, reply=b"\x1b[4;100000;100000t"),
    terminal_size(120, 50, 1200, 900, reply=b"\x1b[?2;0;640;480S"), terminal_size(160, 11, 160, 132, sixel=0),
]
for i, data in enumerate(sizing_inputs):
    write("terminal_sizing", f"seed-{i:02d}", data)
for i, data in enumerate(line_editor_inputs):
    write("line_editor", f"seed-{i:02d}", data)
for i, data in enumerate(terminal_inputs):
    write("terminal_keys", f"seed-{i:02d}", bytes([i % 7]) + data)
for i, data in enumerate(program_inputs):
    write("program_run", f"seed-{i:02d}", data)

# numerov-levels' requests: words joined by zero bytes, a table word given by
# its number from 1 (the table of levels_request_target.cpp).
levels_words = [
    "--kind", "--charge", "--L", "--A", "--a1", "--a2", "--H", "--D", "--electrons", "--points",
    "--rmax", "--n", "--below", "--format", "--save", "--state", "--help", "-V", "auto", "tsv",
    "1..3", "1e38", "-1e38", "0", "1", "2", "3", "-0.5", "1e-45", "30", "--", "--rmax=",
]


def levels_request(*words):
    return b"\0".join(bytes([levels_words.index(w) + 1]) if w in levels_words else w.encode() for w in words)


levels_requests = {
    "n1_rmax30": levels_request("--n", "1", "--rmax", "30", "--points", "31"),
    "states_auto": levels_request("--n", "1..3", "--points", "41"),
    "overflow_grid": levels_request("--rmax", "1e38", "--points", "6", "--n", "1"),
    "overflow_below": levels_request("--rmax", "1e38", "--points", "20", "--below", "0"),
    "below_zero_auto": levels_request("--below", "0", "--points", "41"),
    "below_auto": levels_request("--below", "-0.5", "--points", "41", "--charge", "3"),
    "not_held": levels_request("--n", "4,5", "--rmax", "30", "--points", "41"),
    "gsz": levels_request("--kind", "3", "--charge", "3", "--H", "1", "--D", "0.5", "--electrons", "3",
                          "--n", "2", "--points", "41"),
    "orsenda": levels_request("--kind", "2", "--charge", "3", "--A", "0.6", "--a1", "2", "--a2", "0.8",
                              "--L", "1", "--n", "2", "--points", "41", "--format", "tsv"),
    "wide": levels_request("--n", "1000", "--L", "1000", "--rmax", "30", "--points", "20"),
    "help": levels_request("--help"),
    "bad_format": levels_request("--n", "1", "--format", "csv"),
    "save": levels_request("--n", "1", "--save", "x", "--state", "1", "--points", "21"),
    "tiny": levels_request("--n", "1", "--rmax", "1e-45", "--points", "3"),
    "high_l": levels_request("--L", "30", "--n", "31", "--points", "41"),
}
for name, data in levels_requests.items():
    write("levels_request", f"seed-{name}", data)
