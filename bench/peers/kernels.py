# The benchmark kernels in Python: each prints its name, result and time in seconds.
import sys
import time

only = sys.argv[1] if len(sys.argv) > 1 else None


def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)


def loop():
    s = 0
    for i in range(1, 10000001):
        s = s + i % 7
    return s


def strings():
    n = 0
    for i in range(1, 1000001):
        c = "k" + "%10d" % i + "v"
        n = n + len(c)
    return n


def arrayreads():
    a = [None] * 1000000
    for i in range(1000000):
        a[i] = i + 1
    s = 0
    for _ in range(10):
        for i in range(1000000):
            s = s + a[i]
    return s


def add(a, b):
    return a + b


def calls():
    s = 0
    for _ in range(10000000):
        s = add(s, 1)
    return s


class Counter:
    def __init__(self):
        self.n = 0

    def inc(self, x):
        self.n = self.n + x
        return self


def sends():
    o = Counter()
    for _ in range(10000000):
        o.inc(1)
    return o.n


def blocks():
    n = 0

    def b(x):
        nonlocal n
        n = n + x

    for _ in range(1000000):
        b(1)
    return n


def macros():
    s = 0
    for i in range(1, 100001):
        s = s + eval("1 + " + str(i % 100))
    return s


kernels = [("fib", lambda: fib(30)), ("loop", loop), ("strings", strings), ("array", arrayreads),
           ("calls", calls), ("sends", sends), ("blocks", blocks), ("macro", macros)]
for name, fn in kernels:
    if only is None or only == name:
        t = time.perf_counter()
        r = fn()
        print(name, r, "%.3f" % (time.perf_counter() - t))
