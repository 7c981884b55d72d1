// A FOR loop whose limit is not a number: 1/1073; a numeric substitute is used, any other
// answer ends the loop instead of asking again for ever.
FUNCTION Main()
   LOCAL i, x, n := 0
   ErrorBlock( {| e | QOut( "error", e:SubCode, e:Operation ), NIL } )
   FOR i := 1 TO x
      n++
   NEXT
   QOut( "NIL answer, turns", n )
   ErrorBlock( {| e | QOut( "error", e:SubCode, e:CanSubstitute ), 3 } )
   FOR i := 1 TO x
      n++
   NEXT
   QOut( "numeric answer, turns", n )
RETURN NIL
