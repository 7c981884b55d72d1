// What CLASS syntax compiles to: the class function, data with INIT, methods, an INLINE
// method whose Self is its first parameter, MESSAGE ... METHOD, Super inside a method,
// Self reached from a block made inside a method, and an ERROR HANDLER.

PROCEDURE Main()
   LOCAL o := TAccount():New( 10 ), oSaving := TSaving():New( 100 ), b

   ? "balance", o:nBalance, "owner", o:cOwner
   o:Deposit( 5 )
   ? "after a deposit", o:nBalance
   ? "inline", o:Twice()
   o:Put( 1 )
   ? "MESSAGE Put METHOD Deposit", o:nBalance
   b := o:Adder()
   Eval( b, 4 )
   ? "block made in a method changes Self", o:nBalance
   oSaving:Deposit( 10 )
   ? "Super in a method", oSaving:nBalance
   ? "unknown message", o:Frobnicate( 1 )
   ? "class function answers a new object each time", TAccount():nBalance
RETURN

CLASS TAccount
   DATA nBalance INIT 0
   DATA cOwner INIT "nobody"
   METHOD New( nStart ) CONSTRUCTOR
   METHOD Deposit( n )
   METHOD Twice() INLINE ::nBalance * 2
   MESSAGE Put METHOD Deposit
   METHOD Adder()
   ERROR HANDLER Missing
ENDCLASS

METHOD New( nStart ) CLASS TAccount
   ::nBalance := nStart
RETURN Self

METHOD Deposit( n ) CLASS TAccount
   ::nBalance += n
RETURN Self

METHOD Adder() CLASS TAccount
RETURN {| n | ::nBalance += n }

METHOD Missing() CLASS TAccount
RETURN "handled"

CLASS TSaving FROM TAccount
   METHOD Deposit( n )
ENDCLASS

// A bonus of one on every deposit, through the parent's method.
METHOD Deposit( n ) CLASS TSaving
   Super:Deposit( n + 1 )
RETURN Self
