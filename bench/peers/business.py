# The business-shaped kernels in Python 3 (twins of bench/prg/business.prg): each prints
# its name, result and time in seconds.  python3 business.py [name [scale]]
import math
import sys
import time

only = sys.argv[1] if len(sys.argv) > 1 else None
scale = int(sys.argv[2]) if len(sys.argv) > 2 else 10
sys.setrecursionlimit(20000)

seed = 0


def rnd():
    global seed
    seed = (seed * 1103 + 12345) % 1000003
    return seed


def qsort(a, lo, hi):
    while lo < hi:
        pivot = a[(lo + hi) // 2]
        i, j = lo, hi
        while i <= j:
            while a[i] < pivot:
                i += 1
            while a[j] > pivot:
                j -= 1
            if i <= j:
                a[i], a[j] = a[j], a[i]
                i += 1
                j -= 1
        if j - lo < hi - i:
            qsort(a, lo, j)
            lo = i
        else:
            qsort(a, i, hi)
            hi = j


def qsort_kernel():
    global seed
    n = 20000 * scale
    seed = 1
    a = [0] * (n + 1)  # 1-based, as in the other twins
    for i in range(1, n + 1):
        a[i] = rnd()
    qsort(a, 1, n)
    total = 0
    for i in range(1, n + 1):
        total += a[i] * (i % 7)
    return total


def money(v):  # the picture 999,999.99
    return format(v, "10,.2f")


def report_kernel():
    names = ["Anchor bolts", "Brass hinges", "Copper wire", "Drill bits", "Epoxy glue",
             "Fence posts", "Garden hose", "Hex nuts", "Insulation", "Jigsaw blades"]
    page, lines, total, check = "", 0, 0, 0
    for i in range(1, 10000 * scale + 1):
        qty = i % 97 + 1
        price = (i % 1000) * 1.25 + 0.5
        q = "%.2f" % qty  # a result of % has the default decimals
        line = names[i % 10].ljust(16) + q.rjust(6) + "  " + money(price * qty) + "  " + "%8d" % i
        check += line.find("5") + 1
        page = page + line + "\r\n"
        lines += 1
        if lines == 50:
            total += len(page)
            page = ""
            lines = 0
    return total + len(page) + check


def scan_kernel():
    global seed
    text = ""
    seed = 7
    for i in range(1, 400 * scale + 1):
        a = "%.2f" % (rnd() % 1000)  # a result of % has the default decimals
        b = "%.2f" % (rnd() % 100)
        text = text + "item" + a + "," + b + "," + str(i) + "\n"
    total, length = 0, 0
    for _ in range(5):
        c = text
        while True:
            n = c.find("\n")
            if n < 0:
                break
            line = c[:n]
            c = c[n + 1:]
            comma = line.find(",")
            name = line[:comma]
            line = line[comma + 1:]
            comma = line.find(",")
            total += float(line[:comma])
            length += len(name)
    return int(total) * 1000 + length


def cases_kernel():
    a = b = c = d = 0
    for i in range(1, 100 * scale + 1):
        for j in range(1, 1001):
            k = (i * j) % 11
            if k == 0:
                a += 1
            elif k < 3:
                b += k
            elif k < 7:
                c += 1
            else:
                d += k % 3
            if (i + j) % 5 == 0:
                a += 2
            elif (i + j) % 5 == 1:
                b -= 1
            elif j > i:
                c += 1
            else:
                d -= 1
    return a * 1000000 + b * 10000 + c * 100 + d


def sieve_kernel():
    n = 200000 * scale
    flags = [True] * (n + 1)
    flags[0] = flags[1] = False
    for i in range(2, int(math.sqrt(n)) + 1):
        if flags[i]:
            for j in range(i * i, n + 1, i):
                flags[j] = False
    count = 0
    for i in range(1, n + 1):
        if flags[i]:
            count += 1
    return count


class TLine:
    def __init__(self, qty, price):
        self.qty = qty
        self.price = price
        self.off = 0

    def quantity(self):
        return self.qty

    def discount(self, percent):
        self.off = math.floor(self.price * percent / 100)
        return self

    def total(self):
        return self.qty * (self.price - self.off)


def objects_kernel():
    items = []
    for i in range(1, 20000 * scale + 1):
        items.append(TLine(i % 50 + 1, (i % 400) + 1))
    total = 0
    for o in items:
        if o.quantity() > 25:
            o.discount(10)
        total += o.total()
    return total


def matrix_kernel():
    n = int(30 * math.sqrt(scale))
    a = [[(i + j) % 10 for j in range(1, n + 1)] for i in range(1, n + 1)]
    b = [[(i * j) % 10 for j in range(1, n + 1)] for i in range(1, n + 1)]
    total = 0
    for _ in range(4):
        c = [[0] * n for _ in range(n)]
        for i in range(n):
            for j in range(n):
                s = 0
                for k in range(n):
                    s += a[i][k] * b[k][j]
                c[i][j] = s
        for i in range(n):
            total += c[i][i] + c[i][n - 1 - i]
    return total


def blocksort_kernel():
    n = 5003 * scale
    total = 0
    for rnd_ in (1, 2):
        recs = [(i, (i * 7919 + rnd_) % n, "R" + str(i)) for i in range(1, n + 1)]
        recs.sort(key=lambda r: r[1])
        for i, r in enumerate(recs, 1):
            total += r[0] * (i % 13)
    return total


def walk(depth, step, acc, tag):
    here = depth % 10 + step
    if depth == 0:
        return acc + len(tag)
    nxt = acc + here
    if nxt > 100000:
        nxt -= 100000
    return walk(depth - 1, step, nxt, tag) + here % 2


def deeprec_kernel():
    total = 0
    for r in range(1, 40 * scale + 1):
        total += walk(2000, r, 0, "n")
    return total


def strbuild_kernel():
    words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]
    n = vowels = length = 0
    for _ in range(2000 * scale):
        line = ""
        while len(line) < 60:
            line = line + words[n % 8] + " "
            n += 1
        line = line.rstrip(" ").upper()
        i = 0
        while i < len(line):
            if line[i] in "AEIOU":
                vowels += 1
            i += 1
        length += len(line)
    return length * 1000 + vowels


def lookup_kernel():
    codes = ["C%04d" % (i * 37 % 1000) for i in range(1, 201)]
    pairs = [("P%03d" % i, i * 3) for i in range(1, 201)]
    found = 0
    for i in range(1, 2000 * scale + 1):
        key = "C%04d" % ((i % 250) * 37 % 1000)
        found += codes.index(key) + 1 if key in codes else 0
        key = "P%03d" % (i % 220 + 1)
        at = next((k for k, x in enumerate(pairs, 1) if x[0] == key), 0)
        if at > 0:
            found += pairs[at - 1][1]
    return found


def vmsim_kernel():
    prog = [None, (1, 1, 0), (1, 2, 1000 * scale), (1, 3, 7), (2, 1, 3), (5, 1, 1000), (2, 4, 1),
            (3, 2, 0), (4, 2, 4), (6, 0, 0)]
    reg = [0, 0, 0, 0, 0]
    steps = 0
    for _ in range(20):
        reg[4] = 0
        pc = 1
        while True:
            op, a, b = prog[pc]
            steps += 1
            if op == 1:
                reg[a] = b
            elif op == 2:
                reg[a] = reg[a] + reg[b]
            elif op == 3:
                reg[a] -= 1
            elif op == 4:
                if reg[a] > 0:
                    pc = b
                    continue
            elif op == 5:
                reg[a] = reg[a] % b
            else:
                break
            pc += 1
    return steps * 10000 + reg[1] + reg[4]


kernels = [("qsort", qsort_kernel), ("report", report_kernel), ("scan", scan_kernel),
           ("cases", cases_kernel), ("sieve", sieve_kernel), ("objects", objects_kernel),
           ("matrix", matrix_kernel), ("blocksort", blocksort_kernel), ("deeprec", deeprec_kernel),
           ("strbuild", strbuild_kernel), ("lookup", lookup_kernel), ("vmsim", vmsim_kernel)]
for name, fn in kernels:
    if only is None or only == name:
        t = time.perf_counter()
        r = fn()
        print(name, "%.0f" % r, "%.3f" % (time.perf_counter() - t))
