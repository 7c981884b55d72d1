// Declarations and literals past the counts one instruction holds run as written: a
// PRIVATE or PUBLIC of 256 names or more (a call of 16-bit count; one call per 65,535
// names, which the compiler's unit test shows), an array literal of 65,536 elements or
// more (filled in order after an array of that size is made), a module with the most
// statics an operand can number, and a chain of 4,000 defines. The large sources are
// written by lang_limits.gen.

STATIC nTicks := 0

#include "statics.ch"

PROCEDURE Main()
   LOCAL a
   a := ManyPrivates()
   ? "privates", a[ 1 ], a[ 2 ], a[ 3 ], a[ 4 ]
   a := ManyPublics()
   ? "publics", a[ 1 ], a[ 2 ], a[ 3 ], a[ 4 ]
   a := BigLiteral()
   ? "literal", Len( a ), a[ 1 ], a[ 65535 ], a[ 65536 ], a[ 70000 ]
   a := BigCalls()
   ? "calls in order", Len( a ), a[ 1 ], a[ 65536 ], a[ 70000 ], nTicks
   ? "define chain", LongChain()
   a := LastStatics()
   ? "statics", a[ 1 ], a[ 2 ], a[ 3 ], a[ 4 ], nTicks
RETURN

FUNCTION Tick()
RETURN ++nTicks

#include "functions.ch"
