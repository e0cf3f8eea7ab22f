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
for i, data in enumerate(utf8_inputs):
    write("utf8_decoder", f"seed-{i:02d}", data)
