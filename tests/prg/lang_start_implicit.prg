// Statements before the first function form the start procedure, named after the file;
// file-wide declarations before them stay file-wide.
STATIC s_n := 5
LOCAL i
? "start procedure:", ProcName( 0 )
FOR i := 1 TO 2
   ? Twice( i * s_n )
NEXT
?

FUNCTION Twice( n )
RETURN n * s_n * 2 / 5
