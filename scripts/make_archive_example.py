#!/usr/bin/env python3
"""Writes the example price archive under examples/archive/ (see docs/archive.md).

Deterministic: the same files come out on every run, so the committed data can
be regenerated and compared. Prices are a bounded random walk per instrument
with a fixed spread; dates are UTC minute starts.
"""
import os
import sys
from datetime import datetime, timedelta

# name, base currency, type, precision, point size, margin, contract multiplier,
# start price, spread in points, seed
INSTRUMENTS = [
    ("EUR/USD", "EUR", 1, 5, 0.0001, 1000, 1, 1.08500, 1.2, 11),
    ("USD/JPY", "USD", 1, 3, 0.01, 1000, 1, 150.100, 1.5, 23),
    ("GBP/USD", "GBP", 1, 5, 0.0001, 1500, 1, 1.26800, 1.8, 37),
]
FIRST_MINUTE = datetime(2024, 3, 4, 0, 0)   # Monday, UTC
DAYS = 3


class Lcg:
    """A small linear congruential generator: stable across Python versions."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 11) / float(1 << 53)


def file_name(name):
    return "".join(c if c.isascii() and (c.isalnum() or c == "-") else "_" for c in name)


def write_bars(path, inst):
    name, _, _, precision, point, _, _, price, spread_points, seed = inst
    rng = Lcg(seed)
    spread = spread_points * point
    fmt = "%." + str(precision) + "f"
    with open(path, "w", newline="\n") as out:
        out.write("# " + name + " m1 bars, UTC\n")
        out.write("# date,bid_open,bid_high,bid_low,bid_close,ask_open,ask_high,ask_low,ask_close,volume\n")
        for i in range(DAYS * 24 * 60):
            date = FIRST_MINUTE + timedelta(minutes=i)
            moves = [price]
            for _ in range(4):
                price += (rng.next() - 0.5) * 6 * point
                moves.append(price)
            o, c = moves[0], moves[-1]
            h, lo = max(moves), min(moves)
            volume = 10 + int(rng.next() * 90)
            bid = [fmt % v for v in (o, h, lo, c)]
            ask = [fmt % (v + spread) for v in (o, h, lo, c)]
            out.write(date.strftime("%Y-%m-%d %H:%M") + "," + ",".join(bid + ask) + "," + str(volume) + "\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "archive")
    if len(sys.argv) > 1:
        root = sys.argv[1]
    os.makedirs(os.path.join(root, "m1"), exist_ok=True)
    with open(os.path.join(root, "instruments.csv"), "w", newline="\n") as out:
        out.write("# name,currency,type,precision,point_size,margin,contract_multiplier\n")
        for inst in INSTRUMENTS:
            name, currency, kind, precision, point, margin, multiplier = inst[:7]
            out.write("%s,%s,%d,%d,%s,%d,%d\n" % (name, currency, kind, precision, repr(point), margin, multiplier))
    for inst in INSTRUMENTS:
        write_bars(os.path.join(root, "m1", file_name(inst[0]) + ".csv"), inst)


if __name__ == "__main__":
    main()
