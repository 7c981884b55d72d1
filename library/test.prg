// The module library's module: FUNC1 greets from the library, lets the user choose a
// colour and shows its number. MsgInfo and ChooseColor are placeholders: when the
// library registers, the host's functions of the same names take their place.

FUNCTION MsgInfo()

FUNCTION ChooseColor()

FUNCTION Func1()

   // greet from the library

   MsgInfo( "Hello world from a Corvina pcode DLL" )

   MsgInfo( ChooseColor(), "Your choosed color was..." )

RETURN NIL
