"""The kernels of both suites and their scaled-down runs, shared by bench/run and
bench/callgrind.

Two suites: the first eight kernels (prg/kernels.prg, peers/kernels.*), whose scaled copy
has every loop bound of 100,000 or more a tenth and fib(25) for fib(30); and the
business-shaped kernels (prg/business.prg, peers/business.*), which take their scale as
an argument (10 full size, 1 a tenth). EXPECTED holds the scaled results."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))

OLD = ["fib", "loop", "strings", "array", "calls", "sends", "blocks", "macro"]
NEW = ["qsort", "report", "scan", "cases", "sieve", "objects", "matrix", "blocksort", "deeprec",
       "strbuild", "lookup", "vmsim"]
KERNELS = OLD + NEW

EXPECTED = {
    "fib": "75025",
    "loop": "2999998",
    "strings": "1200000",
    "array": "50000500000",
    "calls": "1000000",
    "sends": "1000000",
    "blocks": "100000",
    "macro": "505000",
    "qsort": "30183654823",
    "report": "690491",
    "scan": "94514710",
    "cases": "57247469494",
    "sieve": "17984",
    "objects": "98456000",
    "matrix": "121140",
    "blocksort": "150297175",
    "deeprec": "2040040",
    "strbuild": "120712333",
    "lookup": "704190",
    "vmsim": "1001299500",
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


def programs(tmp, scaled):
    """For each kernel, the Corvina, Lua and Python commands' argument lists (less the
    engine), full size or scaled; scaled copies of the first suite are written to tmp."""
    prg, lua, py = (os.path.join(HERE, "prg", "kernels.prg"), os.path.join(HERE, "peers", "kernels.lua"),
                    os.path.join(HERE, "peers", "kernels.py"))
    if scaled:
        prg, lua = os.path.join(tmp, "kernels.prg"), os.path.join(tmp, "kernels.lua")
        with open(prg, "w") as f:
            f.write(scaled_source())
        with open(lua, "w") as f:
            f.write(scaled_lua_source())
    table = {k: ([prg, k], [lua, k], [py, k]) for k in OLD}
    scale = "1" if scaled else "10"
    bprg, blua, bpy = (os.path.join(HERE, "prg", "business.prg"), os.path.join(HERE, "peers", "business.lua"),
                       os.path.join(HERE, "peers", "business.py"))
    table.update({k: ([bprg, k, scale], [blua, k, scale], [bpy, k, scale]) for k in NEW})
    return table
