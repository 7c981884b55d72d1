// Operator messages: an object answering "+", "**" (the power message, as "^"), "==",
// "<" and ".NOT."; a number on the left does not ask the object and raises 1/1081.
// Every other operator with a message reaches it under its own name, with the right
// operand as the one argument (none for ++ and --); unary minus has no message.

STATIC s_oMoney, s_oLabels

PROCEDURE Main()
   LOCAL o := TMoney( 3 ), e

   Show( "o + 5", Amount( o + 5 ) )
   Show( "o + o", Amount( o + o ) )
   Show( "o ** 2", Amount( o ** 2 ) )
   Show( "o ^ 3", Amount( o ^ 3 ) )
   Show( "o == TMoney( 3 )", o == TMoney( 3 ) )
   Show( "o == TMoney( 4 )", o == TMoney( 4 ) )
   Show( "o < 10", o < 10 )
   Show( ".NOT. o", .NOT. o )
   Show( "answers __OpPlus", __ObjHasMsg( o, "__OpPlus" ) )
   Show( "answers __OpPower", __ObjHasMsg( o, "__OpPower" ) )
   Show( "answers __OpMinus", __ObjHasMsg( o, "__OpMinus" ) )

   e := Catch( {|| 5 + o } )
   Show( "5 + o", ErrText( e ) )
   Show( "arguments", e:Args )
   Show( "substitutable", e:CanSubstitute )
   e := Catch( {|| o - 1 } )
   Show( "o - 1 without __OpMinus", ErrText( e ) )

   Messages()

RETURN

// Each case: the operator and a block applying it to an object that answers every
// operator message with the message's name and its argument.
STATIC PROCEDURE Messages()
   LOCAL o := TLabels(), x, aCases, n, e

   aCases := { ;
      { "-", {|| o - 1 } }, ;
      { "*", {|| o * 2 } }, ;
      { "/", {|| o / 3 } }, ;
      { "%", {|| o % 4 } }, ;
      { "=", {|| o = 5 } }, ;
      { "<>", {|| o <> 6 } }, ;
      { "!=", {|| o != 7 } }, ;
      { "<=", {|| o <= 8 } }, ;
      { ">", {|| o > 9 } }, ;
      { ">=", {|| o >= 10 } }, ;
      { "$", {|| o $ "text" } }, ;
      { "++", {|| x := o, x++, x } }, ;
      { "--", {|| x := o, --x } }, ;
      { "= NIL", {|| o = NIL } }, ;
      { "<> NIL", {|| o <> NIL } } }

   FOR n := 1 TO Len( aCases )
      Show( "message " + aCases[ n ][ 1 ], Catch( aCases[ n ][ 2 ] ) )
   NEXT
   e := Catch( {|| -o } )
   Show( "unary - of an object", ErrText( e ) )
RETURN

FUNCTION TLabels()
   IF s_oLabels == NIL
      s_oLabels := CVClass():New( "TLabels", __Cls_Param() )
      s_oLabels:AddInline( "-", {| o, x | "__OpMinus " + ToText( x ) } )
      s_oLabels:AddInline( "*", {| o, x | "__OpMult " + ToText( x ) } )
      s_oLabels:AddInline( "/", {| o, x | "__OpDivide " + ToText( x ) } )
      s_oLabels:AddInline( "%", {| o, x | "__OpMod " + ToText( x ) } )
      s_oLabels:AddInline( "=", {| o, x | "__OpEqual " + ToText( x ) } )
      s_oLabels:AddInline( "!=", {| o, x | "__OpNotEqual " + ToText( x ) } )
      s_oLabels:AddInline( "<=", {| o, x | "__OpLessEqual " + ToText( x ) } )
      s_oLabels:AddInline( ">", {| o, x | "__OpGreater " + ToText( x ) } )
      s_oLabels:AddInline( ">=", {| o, x | "__OpGreaterEqual " + ToText( x ) } )
      s_oLabels:AddInline( "$", {| o, x | "__OpInstring " + ToText( x ) } )
      s_oLabels:AddInline( "++", {| o | "__OpInc " + ToText( PCount() ) } )
      s_oLabels:AddInline( "--", {| o | "__OpDec " + ToText( PCount() ) } )
      s_oLabels:Create()
   ENDIF
RETURN s_oLabels:Instance()

FUNCTION TMoney( nAmount )
   LOCAL o

   IF s_oMoney == NIL
      s_oMoney := CVClass():New( "TMoney", __Cls_Param() )
      s_oMoney:AddData( "nAmount", 0 )
      s_oMoney:AddMethod( "+", @Money_Plus() )
      s_oMoney:AddInline( "**", {| o, n | TMoney( o:nAmount ^ n ) } )
      s_oMoney:AddInline( "==", {| o, x | ValType( x ) == "O" .AND. o:nAmount == x:nAmount } )
      s_oMoney:AddInline( "<", {| o, x | o:nAmount < x } )
      s_oMoney:AddInline( ".NOT.", {| o | o:nAmount == 0 } )
      s_oMoney:Create()
   ENDIF
   o := s_oMoney:Instance()
   IF nAmount != NIL
      o:nAmount := nAmount
   ENDIF

RETURN o

STATIC FUNCTION Money_Plus( x )
   LOCAL Self := QSelf()

   IF ValType( x ) == "O"
      RETURN TMoney( ::nAmount + x:nAmount )
   ENDIF
RETURN TMoney( ::nAmount + x )

STATIC FUNCTION Amount( o )
RETURN o:nAmount

#include "obj_show.ch"
