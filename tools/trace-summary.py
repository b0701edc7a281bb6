#!/usr/bin/env python3
"""Where the time of a typing burst went, from a trace kelvane wrote (/trace FILE).

    tools/trace-summary.py TRACE [TIMES]

TRACE: the file `kelvane.exe /trace` wrote at Exit. TIMES (optional, as
`tests/e2e/load-test.sh --trace DIR` writes it): the burst's times in ms,
"xdotool start 0 ms", "xdotool end N ms", "final text N ms".

It prints, for the keys the user typed (Scroll Lock left out):
  - how long the system took to hand each key to the hook (the key's own
    time against the hook's clock);
  - how long the hook kept each key (from the key to the hook's answer,
    the key's own output sent inside it);
  - how long the system kept us inside each send of ours, and how many we sent;
  - the output queue's time in each state;
and, with TIMES, the burst from its first key to the final text split into:
the keys still on their way to the hook, the hook's own work, and what came
after the hook's last answer (the application taking the input it was given).
The first key's making is taken as xdotool's start.
"""
import re
import statistics
import sys

LINE = re.compile(r"^(\d+) us  (.*)$")
LATE = re.compile(r"(\d+) ms after it was made")
CALL = re.compile(r"(\d+) us in the call")
SCROLL_LOCK = "vk 91"


def percentile(values, p):
    if not values:
        return 0
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def describe(name, values, unit):
    if not values:
        print(f"{name}: none")
        return
    print(f"{name}: {len(values)}, median {statistics.median(values):.1f} {unit}, "
          f"95th {percentile(values, 95):.1f}, max {max(values):.1f}, total {sum(values):.1f} {unit}")


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    events = []
    for raw in open(sys.argv[1], encoding="utf-8"):
        m = LINE.match(raw.rstrip("\n"))
        if m:
            events.append((int(m.group(1)), m.group(2)))
    stack = []  # keys whose answer is not given yet: (time, is the user's, lateness)
    late, kept, calls = [], [], []
    states = {}
    state, state_since = None, None
    first_key = last_answer = None
    for t, what in events:
        if what.startswith(("key down", "key up", "ours back")):
            users = not what.startswith("ours back") and SCROLL_LOCK not in what
            m = LATE.search(what)
            lateness = int(m.group(1)) if m else 0
            stack.append((t, users, lateness))
            if users:
                late.append(lateness)
                if first_key is None and what.startswith("key down"):
                    first_key = (t, lateness)
        elif what in ("swallowed", "passed") and stack:
            start, users, _ = stack.pop()
            if users:
                kept.append((t - start) / 1000)
                last_answer = t
        elif what.startswith("sent key"):
            m = CALL.search(what)
            if m:
                calls.append(int(m.group(1)) / 1000)
        elif what.startswith("queue state"):
            if state is not None:
                states[state] = states.get(state, 0) + t - state_since
            state, state_since = what.split()[-1], t
    if state is not None and events:
        states[state] = states.get(state, 0) + events[-1][0] - state_since

    describe("keys on their way to the hook (ms)", late, "ms")
    describe("keys kept by the hook (ms)", kept, "ms")
    describe("sends of ours, time in the system's call (ms)", calls, "ms")
    for s, us in sorted(states.items()):
        print(f"queue state {s}: {us / 1000:.1f} ms")

    if len(sys.argv) == 3 and first_key is not None and last_answer is not None:
        times = {}
        for raw in open(sys.argv[2], encoding="utf-8"):
            m = re.match(r"^(.*) (\d+) ms$", raw.strip())
            if m:
                times[m.group(1)] = int(m.group(2))
        # The trace's clock, moved so that the first key was made at 0.
        made = first_key[0] / 1000 - first_key[1]
        hook_done = last_answer / 1000 - made
        final = times.get("final text")
        typed = times.get("xdotool end")
        print(f"xdotool typed for {typed} ms; the hook answered its last key at {hook_done:.0f} ms; "
              f"the final text was there at {final} ms")
        if final is not None:
            hook = sum(kept)
            print(f"of the {final} ms: the hook's own work {hook:.0f} ms in all; "
                  f"after the hook's last answer, {final - hook_done:.0f} ms "
                  f"({100 * (final - hook_done) / final:.0f} %) went to the application taking its input")
    return 0


if __name__ == "__main__":
    sys.exit(main())
