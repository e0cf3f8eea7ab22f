#!/usr/bin/env python3
"""Independent reference for the two text forms of a single value.

The free number text (sign position, at most 7 significant digits, fixed or
exponent notation) and the 10-character field of the template " ###.##^^^^",
worked in exact decimal arithmetic: the single's value is taken exactly
(Decimal of the double that holds it), rounded once to 16 significant digits,
and the 7- or 4-digit rounding then looks at the next digit of those 16 alone.

    number_text_reference.py --sweep   one line per value of the sweep below
    number_text_reference.py BITS...   the texts of the given bit patterns

Each line is "bits|free text|field text", the bits in 8 hex digits; the texts
keep their leading blanks. Before it prints anything the script checks its
rules against the printed examples of both forms and stops with status 1 if
one disagrees.

The sweep: every 4093rd bit pattern from 0 (4093 is prime, so the steps fall
on every exponent field and every mantissa position, subnormals and both signs
included; the infinities and NaNs are left out), then the singles around each
power of ten and around the values where the 7- or 4-digit rounding carries
into a new digit (9999999.5 and 9999.5 times a power of ten).
"""
import array
import multiprocessing
import os
import struct
import sys
from decimal import ROUND_HALF_EVEN, Context, Decimal

SIXTEEN = Context(prec=16, rounding=ROUND_HALF_EVEN, Emin=-999999, Emax=999999)
SWEEP_STRIDE = 4093
NEIGHBOURS = 6  # singles on each side of a boundary
WORKERS = 4


def single_of(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def bits_of(value):
    """The bits of the single nearest to a Python number (through a double)."""
    return struct.unpack("<I", struct.pack("<f", value))[0]


def sixteen_digits(magnitude):
    """|v| = 0.DDDD... x 10^point: the digit string (16 digits at most, no
    trailing zeros) and point, from the exact value rounded to 16 digits."""
    # "d.ddddddddddddddde+x": the 16 digits and the exponent of the first.
    text = format(SIXTEEN.create_decimal_from_float(magnitude), ".15e")
    return (text[0] + text[2:17]).rstrip("0"), int(text[18:]) + 1


def kept(text, point, count):
    """The first `count` digits, one unit added when the next digit alone is
    5 or more: (the digits, exactly `count` of them, and the new point)."""
    if len(text) <= count:
        return text.ljust(count, "0"), point
    if text[count] < "5":
        return text[:count], point
    value = int(text[:count]) + 1
    if value == 10 ** count:  # all nines: a single 1, one place further left
        return "1".ljust(count, "0"), point + 1
    return str(value), point


def exponent_text(x):
    return ("E-%02d" % -x) if x < 0 else ("E+%02d" % x)


def texts(v):
    """The free number text and the field text of the value v."""
    if v == 0:
        return " 0", "  0.00E+00"
    sign = "-" if v < 0 else " "
    digits, point = sixteen_digits(abs(v))

    # Free text: at most 7 digits, D x 10^e with D the n digits.
    free, free_point = kept(digits, point, 7) if len(digits) > 7 else (digits, point)
    free = free.rstrip("0")
    n = len(free)
    e = free_point - n
    if e >= -7 and free_point <= 7:  # k = n + e digits before the point
        if free_point >= n:
            body = free + "0" * (free_point - n)
        elif free_point > 0:
            body = free[:free_point] + "." + free[free_point:]
        else:
            body = "." + "0" * -free_point + free
    else:
        body = free[0] + ("." + free[1:] if n > 1 else "") + exponent_text(free_point - 1)

    # Field: 4 digits d1 d2 . d3 d4, 10^(p-1) <= rounded |v| < 10^p, x = p - 2.
    field, p = kept(digits, point, 4)
    return sign + body, sign + field[:2] + "." + field[2:] + exponent_text(p - 2)


def free_text(v):
    return texts(v)[0]


def field_text(v):
    return texts(v)[1]


# The printed examples: the value written as Python computes it, the single
# nearest to it, the text without the printed item's trailing blank.
FREE_EXAMPLES = [
    (0, " 0"), (1, " 1"), (-1, "-1"), (0.5, " .5"), (-0.5, "-.5"), (100, " 100"),
    (400, " 400"), (1000, " 1000"), (123.456, " 123.456"), (1234567, " 1234567"),
    (1234567.5, " 1234568"), (1234566.5, " 1234567"), (12345678, " 1.234568E+07"),
    (10000000, " 1E+07"), (0.1, " .1"), (1 / 3, " .3333333"), (2 / 3, " .6666667"),
    (1 / 30, " 3.333334E-02"), (0.0123, " .0123"), (0.01234567, " 1.234567E-02"),
    (0.0001, " .0001"), (0.00001, " .00001"), (0.0000001, " .0000001"),
    (0.00000001, " 1E-08"), (1.5e-12, " 1.5E-12"), (-2.5e20, "-2.5E+20"),
    (3.4e38, " 3.4E+38"), (None, " 3.402823E+38"),
]
FIELD_EXAMPLES = [
    (0, "  0.00E+00"), (1, " 10.00E-01"), (1.5, " 15.00E-01"), (-3.2, "-32.00E-01"),
    (0.0123, " 12.30E-03"), (123.456, " 12.35E+01"), (9999, " 99.99E+02"),
    (12345, " 12.35E+03"), (99.995, " 10.00E+01"), (0.00001, " 10.00E-06"),
    (-0.000123456, "-12.35E-05"), (None, " 34.03E+37"),
]
LARGEST_SINGLE_BITS = 0x7F7FFFFF


def check_examples():
    wrong = []
    for examples, rule in ((FREE_EXAMPLES, free_text), (FIELD_EXAMPLES, field_text)):
        for value, expected in examples:
            bits = LARGEST_SINGLE_BITS if value is None else bits_of(value)
            got = rule(single_of(bits))
            if got != expected:
                wrong.append("%s: %r, expected %r" % (value, got, expected))
    if wrong:
        sys.exit("number_text_reference.py: the rules disagree with the examples: " + "; ".join(wrong))


def boundary_bits():
    """Singles around 10^k, 9999999.5 x 10^k and 9999.5 x 10^k, both signs."""
    centres = set()
    for k in range(-46, 40):
        for boundary in (Decimal(1).scaleb(k), Decimal("9999999.5").scaleb(k - 7), Decimal("9999.5").scaleb(k - 4)):
            try:
                nearest = bits_of(float(boundary))
            except OverflowError:
                continue
            if nearest < 0x7F800000:
                centres.add(nearest)
    found = set()
    for centre in centres:
        for bits in range(max(centre - NEIGHBOURS, 0), min(centre + NEIGHBOURS, 0x7F7FFFFF) + 1):
            found.add(bits)
            found.add(bits | 0x80000000)
    return sorted(found)


def sweep_bits():
    strided = (b for b in range(0, 1 << 32, SWEEP_STRIDE) if (b & 0x7F800000) != 0x7F800000)
    yield from strided
    yield from boundary_bits()


def lines_of(patterns):
    """The output lines of a list of bit patterns, as one text."""
    singles = array.array("f", array.array("I", patterns).tobytes())
    return "".join(["%08x|%s|%s\n" % ((bits,) + texts(v)) for bits, v in zip(patterns, singles)])


def main(arguments):
    check_examples()
    if arguments == ["--sweep"]:
        patterns = list(sweep_bits())
    elif arguments and not any(a.startswith("-") for a in arguments):
        patterns = [int(a, 16) for a in arguments]
    else:
        sys.stderr.write("usage: number_text_reference.py --sweep | BITS...\n")
        return 2
    # A million values take a few seconds in one process: the sweep is shared
    # among a few, in consecutive parts, and printed in its order.
    workers = min(WORKERS, os.cpu_count() or 1, max(1, len(patterns) // 50000))
    if workers == 1:
        sys.stdout.write(lines_of(patterns))
        return 0
    size = -(-len(patterns) // workers)
    with multiprocessing.Pool(workers) as pool:
        for part in pool.imap(lines_of, [patterns[i : i + size] for i in range(0, len(patterns), size)]):
            sys.stdout.write(part)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
