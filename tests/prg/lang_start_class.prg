// The start procedure is the first FUNCTION or PROCEDURE the source writes: a CLASS
// declared before it (its class function and its methods) never becomes it.
CLASS TPoint
   DATA x INIT 1
   METHOD Show()
ENDCLASS

METHOD Show() CLASS TPoint
   ? "point", ::x
RETURN Self

FUNCTION Main()
   ? "main runs first:", ProcName( 0 )
   TPoint():New():Show()
   ?
RETURN NIL
