#!/usr/bin/python3
"""How climate-cli's write (with its read-back) grows with the number of units on the line: one
unit against N units of one simulator (climate-sim --address 1-N, each unit answering at once),
the same file, the same port. Nothing is to be paid per unit beyond its own bus time: the port is
opened once and the next unit's first request goes out on the engine's next tick.

    bench/cli/units_bench.py [--units N] [--rounds R]      (default 3 units, 5 rounds)

CLIMATE_CLI and CLIMATE_SIM name the programs (default: build/bin/ of this tree). Prints the
medians and three ratios, each to be at most 1.02:
  whole program   wall time of the N-unit run / (N x the one-unit run's), process start and
                  port opening included (paid once by the N-unit run, N times by the others);
  in the run      the units' records' durations added up / (N x the one-unit record's);
  further unit    the mean duration of the 2nd ... Nth unit's turn / the one-unit record's
                  duration (the strictest: a unit's turn against a whole run of one).
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLI = os.environ.get("CLIMATE_CLI", os.path.join(ROOT, "build", "bin", "climate-cli"))
SIM = os.environ.get("CLIMATE_SIM", os.path.join(ROOT, "build", "bin", "climate-sim"))


class Simulator:
    """climate-sim serving `units` units on a pseudo-terminal in `folder`."""

    def __init__(self, folder, units):
        self.port = os.path.join(folder, "link")
        self.process = subprocess.Popen(
            [SIM, "--link", self.port, "--address", "1-%d" % units],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = self.process.stdout.readline().strip()
        if ready != "ready " + self.port:
            self.stop()
            sys.exit("the simulator did not start: %r" % ready)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def run(arguments):
    """climate-cli's wall time in ms and its --json records; exits on a failed run."""
    start = time.monotonic()
    done = subprocess.run([CLI, *arguments, "--json"], capture_output=True, text=True,
                          timeout=120, check=False)
    wall = (time.monotonic() - start) * 1000
    if done.returncode != 0:
        sys.exit("climate-cli %s: status %d\n%s" % (" ".join(arguments), done.returncode,
                                                     done.stderr))
    return wall, [json.loads(line) for line in done.stdout.splitlines()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--units", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args()
    units = options.units
    if not 2 <= units <= 255:
        sys.exit("--units takes 2 to 255")

    with tempfile.TemporaryDirectory() as folder:
        sim = Simulator(folder, units)
        try:
            approved = os.path.join(folder, "approved.json")
            common = ["--port", sim.port]
            run(["read", "-o", approved, *common])
            one = {"wall": [], "run": []}
            several = {"wall": [], "run": [], "further": []}
            # Interleaved, so that a change in the machine's load hits both sides alike.
            for _ in range(options.rounds):
                wall, records = run(["write", approved, *common])
                one["wall"].append(wall)
                one["run"].append(records[0]["durationMs"])
                wall, records = run(["write", approved, "--address", "1-%d" % units, *common])
                if [record["address"] for record in records] != list(range(1, units + 1)):
                    sys.exit("not one record per unit: %r" % records)
                several["wall"].append(wall)
                several["run"].append(sum(record["durationMs"] for record in records))
                several["further"].append(
                    statistics.mean(record["durationMs"] for record in records[1:]))
        finally:
            sim.stop()

    median = {name: statistics.median(values) for name, values in
              [("one wall", one["wall"]), ("one run", one["run"]),
               ("several wall", several["wall"]), ("several run", several["run"]),
               ("further", several["further"])]}
    print("climate-cli write with its read-back, %d rounds (medians)" % options.rounds)
    print("  1 unit:   %7.0f ms wall, %7.0f ms in the run" % (median["one wall"],
                                                           median["one run"]))
    print("  %d units:  %7.0f ms wall, %7.0f ms in the run, %7.0f ms each further unit"
          % (units, median["several wall"], median["several run"], median["further"]))
    ratios = [("whole program", median["several wall"] / (units * median["one wall"])),
              ("in the run", median["several run"] / (units * median["one run"])),
              ("further unit", median["further"] / median["one run"])]
    for name, ratio in ratios:
        print("  ratio, %-14s %.3f  (at most 1.02: %s)" % (name + ":", ratio,
                                                       "yes" if ratio <= 1.02 else "NO"))


if __name__ == "__main__":
    main()
