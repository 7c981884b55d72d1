"""The kernels scaled down by ten, shared by bench/run --check and bench/callgrind: every
loop bound of 100,000 or more a tenth, fib(30) fib(25). EXPECTED holds their results.
scaled_lua_source() scales the Lua peer the same way, for bench/callgrind's comparison."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))

EXPECTED = {
    "fib": "75025",
    "loop": "2999998",
    "strings": "1200000",
    "array": "50000500000",
    "calls": "1000000",
    "sends": "1000000",
    "blocks": "100000",
    "macro": "505000",
}


def scaled_source():
    with open(os.path.join(HERE, "prg", "kernels.prg")) as f:
        text = f.read()
    text = re.sub(r"\bTO (10{5,})\b", lambda m: "TO " + m.group(1)[:-1], text)
    return text.replace("Fib( 30 )", "Fib( 25 )")


def scaled_lua_source():
    with open(os.path.join(HERE, "peers", "kernels.lua")) as f:
        text = f.read()
    text = re.sub(r"(for \w+ = 1, )(10{5,})( do)", lambda m: m.group(1) + m.group(2)[:-1] + m.group(3), text)
    return text.replace("fib(30)", "fib(25)")
