#!/usr/bin/env python3
"""Differential test of the translated forms: generates programs of random statements
over locals of every kind (whole numbers across the 16- and 32-bit limits, doubles with
decimals, strings, logicals, dates, NIL, arrays, references, detached block locals, also
compared in a block), under SET DECIMALS 0, 2 and 4, and
runs each through cvrun three times: translated, on the plain loop (CORVINA_NOFUSE=1) and
one instruction per pcode instruction (CORVINA_NOFUSE=stack). The three outputs must be
byte for byte the same. Every statement runs under an error block that reports the error
(and the line it was raised at) and goes on, so type errors, zero divisors and bound
errors are compared too.

    fused_diff.py CVRUN [--seed N] [--programs N] [--statements N]
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

VALUES = ["0", "1", "-1", "7", "-7", "3", "32767", "-32768", "32768", "65535", "2147483647", "-2147483648",
          "2147483646", "1000000000", "0.5", "-2.25", "1.125", "10000000000.5", "-999999999.5", "0.1",
          '"ab"', '""', ".T.", ".F.", "NIL", "Date()", "Date() + 3"]
OPS = ["+", "-", "*", "%"]
CMPS = ["<", "<=", ">", ">=", "=", "==", "<>"]
LOCALS = ["a", "b", "c", "d"]


def leaf(rng):
    r = rng.random()
    if r < 0.05:
        return "o:n"
    if r < 0.55:
        return rng.choice(LOCALS)
    if r < 0.65:
        return "x[ " + rng.choice(["1", "2", "3", "4", "i", "a"]) + " ]"
    return rng.choice(VALUES[:20])


def expression(rng):
    shape = rng.randrange(3)
    if shape == 0:
        return f"{leaf(rng)} {rng.choice(OPS)} {leaf(rng)}"
    if shape == 1:
        return f"{leaf(rng)} {rng.choice(OPS)} ( {leaf(rng)} {rng.choice(OPS)} {leaf(rng)} )"
    return f"( {leaf(rng)} {rng.choice(OPS)} {leaf(rng)} ) {rng.choice(OPS)} {leaf(rng)}"


def statement(rng, depth=0):
    lines = statement1(rng, depth)
    if lines and lines[0].startswith("DO WHILE"):
        lines = ["w := 0"] + lines + ["   w := w + 1", f"   {rng.choice(LOCALS)} := {leaf(rng)}", "ENDDO"]
    return lines


def statement1(rng, depth=0):
    kind = rng.randrange(12)
    target = rng.choice(LOCALS)
    if kind <= 2:
        return [f"{target} := {expression(rng)}"]
    if kind == 3:
        # a copy, or a local with an element or a constant (the stores chosen by leaf kinds)
        return [rng.choice([f"{target} := {rng.choice(LOCALS)}",
                            f"{target} := {rng.choice(LOCALS)} {rng.choice(OPS)} x[ {rng.choice(['1', '3', 'i'])} ]",
                            f"{target} := {rng.choice(LOCALS)} {rng.choice(OPS)} {rng.choice(VALUES[:12])}"])]
    if kind == 4:
        return [f"x[ {rng.choice(['1', '2', '3', 'i'])} ] := {rng.choice([expression(rng), rng.choice(LOCALS)])}"]
    if kind == 5 and depth == 0:
        body = statement(rng, 1)
        condition = rng.choice([f"{leaf(rng)} {rng.choice(CMPS)} {leaf(rng)}",
                                f"{leaf(rng)} {rng.choice(OPS)} {leaf(rng)} {rng.choice(CMPS)} {leaf(rng)}",
                                f"{leaf(rng)} {rng.choice(CMPS)} {leaf(rng)} {rng.choice(OPS)} {leaf(rng)}"])
        negate = rng.choice(["", "!( ", ".NOT. ( "])
        if negate:
            condition = negate + condition + " )"
        return [f"IF {condition}"] + ["   " + s for s in body] + ["ENDIF"]
    if kind == 6 and depth == 0 and rng.random() < 0.4:
        # a body of one store, which the loop runs round after round: few rounds, as each
        # may report an error and go on
        start, end = rng.choice(VALUES[:6]), rng.choice(["3", "-2", "6"])
        step = rng.choice(["", " STEP 2", " STEP -1"])
        body = next((s for s in (statement(rng, 1) for _ in range(20)) if len(s) == 1 and ":=" in s[0]),
                    ["a := a + x[ i ]"])
        return [f"FOR i := {start} TO {end}{step}", "   " + body[0], "NEXT"]
    if kind == 6 and depth == 0:
        start, end = rng.choice(VALUES[:10]), rng.choice(["3", "-2", "a", "b", "2147483647"])
        step = rng.choice(["", " STEP 2", " STEP -1"])
        body = statement(rng, 1)
        return [f"n := 0",
                f"FOR i := {start} TO {end}{step}",
                "   n := n + 1",
                "   IF n > 4",
                "      EXIT",
                "   ENDIF"] + ["   " + s for s in body] + ["NEXT"]
    if kind == 7:
        return [rng.choice([f"{target} := Two( {leaf(rng)}, {expression(rng)} )",
                            f"{target} := Two( {leaf(rng)}, {leaf(rng)} )",
                            f"{target} := Mix( {leaf(rng)}, {leaf(rng)}, {leaf(rng)} )",
                            f"{target} := Same( {leaf(rng)} )",
                            f"{target} := Two( {leaf(rng)} )"])]
    if kind == 8:
        return [rng.choice([f"Twice( @{target} )", f"o:n := {leaf(rng)}", f"{target} := o:n + {leaf(rng)}",
                            f"o:n := o:n {rng.choice(OPS)} {leaf(rng)}", f"o:n := {expression(rng)}",
                            f"o:Add( {leaf(rng)} )", f"{target} := o:Add( {expression(rng)} ):n"])]
    if kind == 9:
        return [f"{target} := Eval( {rng.choice(['bAdd', 'bMin'])}, {leaf(rng)} )"]
    if kind == 10 and rng.random() < 0.7:
        # the other operand and destination kinds: logicals in arrays, increments,
        # negation, texts, calls whose value is stored or dropped, built-in calls, a loop's
        # test
        other = rng.choice(LOCALS)
        if rng.random() < 0.3:
            test = rng.choice([f"IF x[ {rng.choice(['1', '2', 'i'])} ]", f"IF !( {target} )", f"IF {target} $ 'abc'"])
            return [test, f"   {target} := {leaf(rng)}", "ENDIF"]
        value = rng.choice([".T.", ".F.", "'z'", "2.5", other])
        return [rng.choice([
            f"x[ {rng.choice(['1', '2', '3', 'i'])} ] := {value}",
            f"{target}++", f"--{target}", f"{target} := -{other}",
            f"{target} := {other} + 'q'", f"{target} := {other} == 'ab'",
            f"{target} := Same( {leaf(rng)} ) + {leaf(rng)}", f"Same( {leaf(rng)} )",
            f"{target} := Len( {other} )", f"{target} := {other} + Len( x )",
            f"DO WHILE w < {rng.choice(['2', '3'])} .AND. {other} <> NIL"])]
    # the decimals of % and of whole results past 32 bits
    return [f"SET DECIMALS TO {rng.choice(['0', '2', '4'])}"]


def program(rng, statements):
    lines = ["FUNCTION Main()",
             "   LOCAL a, b, c, d, i, n, w, x, bAdd, bMin, nLine, o := Acc():New()",
             "   ErrorBlock( {| e | Report( e ) } )"]
    for name in LOCALS:
        lines.append(f"   {name} := {rng.choice(VALUES)}")
    lines.append(f"   x := {{ {', '.join(rng.choice(VALUES) for _ in range(4))} }}")
    lines.append("   bAdd := {| v | a := a + v }")
    lines.append("   bMin := {| v | IIf( a < v, a, v ) }")
    for k in range(statements):
        lines.append(f"   BEGIN SEQUENCE")
        lines += ["      " + s for s in statement(rng)]
        lines.append("   END SEQUENCE")
        lines.append(f"   Show( {k}, a, b, c, d, x, o:n )")
    lines += ["RETURN NIL", "",
              "STATIC FUNCTION Two( p, q )",
              "RETURN p + q", "",
              "STATIC FUNCTION Mix( p, q, r )",
              "RETURN p * ( q - r )", "",
              "STATIC FUNCTION Same( p )",
              "RETURN p", "",
              "STATIC FUNCTION Twice( r )",
              "   LOCAL q := r",
              "   r := r * 2",
              "   q := r",
              "   r := q - r % 3",
              "RETURN NIL", "",
              "STATIC FUNCTION Report( e )",
              "   LOCAL cArgs := '', j",
              "   IF ValType( e:args ) == 'A'",
              "      FOR j := 1 TO Len( e:args )",
              "         cArgs := cArgs + ValType( e:args[ j ] )",
              "      NEXT",
              "   ENDIF",
              "   ? 'error', e:genCode, e:subCode, e:operation, cArgs, ProcName( 2 ), ProcLine( 2 )",
              "   Break( NIL )",
              "RETURN NIL", "",
              "CLASS Acc",
              "   DATA n INIT 0",
              "   METHOD Add( v )",
              "ENDCLASS", "",
              "METHOD Add( v ) CLASS Acc",
              "   ::n := ::n + v",
              "RETURN Self", "",
              "STATIC FUNCTION Show( k, a, b, c, d, x, m )",
              "   LOCAL v, j",
              "   ? k, ProcLine( 1 )",
              "   FOR j := 1 TO 9",
              "      v := IIf( j <= 4, { a, b, c, d }[ j ], IIf( j <= 8, x[ Min( j - 4, 4 ) ], m ) )",
              "      IF ValType( v ) == 'N'",
              "         ?? ' N' + Str( v ) + '/' + LTrim( Str( Len( Str( v ) ) ) )",
              "      ELSEIF ValType( v ) == 'D'",
              "         ?? ' D' + LTrim( Str( v - Date() ) )",
              "      ELSE",
              "         ?? ' ' + ValType( v ) + IIf( ValType( v ) $ 'CL', '[' + Transform( v, '' ) + ']', '' )",
              "      ENDIF",
              "   NEXT",
              "RETURN NIL"]
    return "\n".join(lines) + "\n"


def run(cvrun, path, level):
    env = dict(os.environ)
    env.pop("CORVINA_NOFUSE", None)
    if level:
        env["CORVINA_NOFUSE"] = level
    out = subprocess.run([cvrun, path], capture_output=True, text=True, env=env, timeout=120)
    return out.returncode, out.stdout, out.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cvrun")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--programs", type=int, default=40)
    parser.add_argument("--statements", type=int, default=60)
    args = parser.parse_args()
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for p in range(args.programs):
            rng = random.Random(args.seed * 100003 + p)
            path = os.path.join(tmp, f"fused{p}.prg")
            with open(path, "w") as f:
                f.write(program(rng, args.statements))
            fused, plain = run(args.cvrun, path, None), run(args.cvrun, path, "stack")
            if fused == plain:
                fused = run(args.cvrun, path, "1")  # the plain loop against the stack form
            if fused != plain:
                failed += 1
                keep = os.path.join(os.getcwd(), f"fused_diff_{args.seed}_{p}.prg")
                with open(keep, "w") as f:
                    f.write(program(random.Random(args.seed * 100003 + p), args.statements))
                print(f"program {p}: the translated forms differ (kept as {keep})")
                fl, pl = fused[1].splitlines(), plain[1].splitlines()
                for i, (x, y) in enumerate(zip(fl, pl)):
                    if x != y:
                        print(f"  line {i + 1}:\n    translated: {x}\n    stack:      {y}")
                        break
                else:
                    print(f"  exit {fused[0]} / {plain[0]}, {len(fl)} / {len(pl)} lines, stderr {fused[2][-200:]!r} / {plain[2][-200:]!r}")
            elif plain[0] != 0:
                print(f"program {p}: exit code {plain[0]}: {plain[2][-300:]}")
                failed += 1
    print(f"{args.programs - failed} of {args.programs} programs agree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
