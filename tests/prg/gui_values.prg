// The library's value utilities: values as text and blank values, the bit and word
// functions, messages sent by name, the call stack seen from nested functions, the byte
// structures and the fixed answers.

PROCEDURE Main()
   LOCAL aCases, n, o, e

   SET DATE ANSI
   SET CENTURY ON
   ? "cValToChar:"
   aCases := { { "text", "abc" }, { "number", 1.5 }, { "integer", 42 }, { "negative", -7 }, ;
               { "true", .T. }, { "false", .F. }, { "date", SToD( "20270102" ) }, ;
               { "block", {|| 1 } }, { "array", { 1 } }, { "object", TRect():New() }, { "nil", NIL } }
   FOR n := 1 TO Len( aCases )
      ?? " " + aCases[ n ][ 1 ] + "=[" + cValToChar( aCases[ n ][ 2 ] ) + "]"
   NEXT
   ? "uValBlank:"
   aCases := { "abc", "", 5, -2.5, .T., SToD( "20270102" ), {}, NIL, {|| 1 } }
   FOR n := 1 TO Len( aCases )
      ?? " " + ValType( aCases[ n ] ) + "->" + ValType( uValBlank( aCases[ n ] ) ) + "[" + ;
         cValToChar( uValBlank( aCases[ n ] ) ) + "]"
   NEXT

   ? "bits:", nMakeLong( 1, -1 ), nLoWord( -1 ), nHiWord( 4294967295 ), nAnd(), nOr(), ;
     nAnd( 4294967295, 255 ), nOr( 1, 2, 4 ), nAnd( 7, 14, 6 ), nNot( 0 ), lAnd( 6, 1 ), lAnd( 6, 2 ), ;
     nLoByte( 0x1234 ), nHiWord( 0x12345678 ), nLoWord( 0x12345678 ), nMakeLong( 0xFFFF, 0x7FFF )
   ? "nPtrWord of numbers that are no address:", nPtrWord( 0 ), nPtrWord( 12345 ), nPtrWord( 0x10000000 )
   n := GlobalAlloc( 0x42, 4 )
   o := GlobalLock( n )
   ? "nPtrWord of a zeroed block:", nPtrWord( o ), "past its end:", nPtrWord( o + 3 ), GlobalUnlock( n ), GlobalFree( n )

   o := TCounter():New()
   ? "OSend:", OSend( o, "Add()", 2, 3 ), OSend( o, "Add", 10 ), OSend( o, "nTotal" ), OSend( o, "Args()" ), OSend( o, "Args()", 1, 2, 3 )
   ASend( { o, TCounter():New() }, "Add()", 100 )
   ? "ASend:", o:nTotal
   ? "ChildLevel:", ChildLevel( TSubCounter():New(), TCounter():New() ), ChildLevel( TCounter():New(), TSubCounter():New() ), ;
     ChildLevel( o, TCounter():New() ), ChildLevel( o, TRect():New() ), ChildLevel( 1, o )
   e := OClone( o )
   e:nTotal := 0
   ? "OClone is a copy:", o:nTotal, e:nTotal

   Level1( "one", 2 )

   ? "TStruct:"
   o := TStruct():New()
   o:AddMember( "A", 2 )
   o:AddMember( "B", 7 )
   o:AddMember( "C", 12 )
   ?? " size", o:SizeOf(), "offsets", o:aMembers[ 1 ][ 4 ], o:aMembers[ 2 ][ 4 ], o:aMembers[ 3 ][ 4 ]
   o:AddMember( "Flag", 5 )
   o:AddMember( "Text", 8, 6 )
   o:AddMember( "Byte", 1 )
   o:AddMember( "Ptr", 9 )
   o:AddMember( "Long", 10 )
   ? "  sizes", o:SizeOf(), o:aMembers[ 4 ][ 3 ], o:aMembers[ 5 ][ 3 ], o:aMembers[ 7 ][ 3 ], o:aMembers[ 8 ][ 3 ]
   aCases := { { "a", 65 }, { "a", "xyz" }, { "a", .T. }, { "a", NIL }, { "b", -2 }, { "b", "AB" }, ;
               { "b", .T. }, { "c", -100000 }, { "c", "x" }, { "c", .T. }, { "flag", 5 }, { "flag", 0 }, ;
               { "flag", "" }, { "flag", "y" }, { "flag", .T. }, { "text", 42 }, { "text", "abcdefghij" }, ;
               { "text", .T. }, { "byte", 300 }, { "ptr", 123456 }, { "long", -1 } }
   FOR n := 1 TO Len( aCases )
      OSend( o, "_" + aCases[ n ][ 1 ], aCases[ n ][ 2 ] )
      ? "  " + aCases[ n ][ 1 ] + " := " + ValType( aCases[ n ][ 2 ] ) + " " + cValToChar( aCases[ n ][ 2 ] ) + ;
        " -> " + cValToChar( OSend( o, Upper( aCases[ n ][ 1 ] ) ) )
   NEXT
   ? "  by name in any case:", o:A, o:b, o:Flag, o:fLaG, "[" + o:TEXT + "]"
   ? "  by position:", o:GetMember( 3 ), o:SetMember( 1, 66 ) == "B", o:A
   ? "  bytes:", Len( o:cBuffer ), Asc( SubStr( o:cBuffer, 1, 1 ) ), Bin2I( SubStr( o:cBuffer, 2, 2 ) )
   ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      ? o:Missing
   RECOVER USING e
      ? "  read of an unknown member:", e:SubSystem, e:GenCode, e:SubCode, e:Severity, e:Operation, e:Description
   END
   BEGIN SEQUENCE
      o:Missing := 1
   RECOVER USING e
      ? "  write of an unknown member:", e:SubSystem, e:GenCode, e:SubCode, e:Severity, e:Operation, e:Description
   END
   ErrorBlock( {| e | 99 } )
   ? "  a substituted value:", o:Missing
   ? "ThisStruct:", ThisStruct() == NIL, ThisStruct( o ) == o, ThisStruct() == o

   o := TRect():New( 10, 20, 29, 59 )
   ? "TRect:", o:nTop, o:nLeft, o:nBottom, o:nRight, o:nWidth(), o:nHeight()

   ? "fixed answers:", nTxPos(), nInitDSSize(), nSymPSize(), nStackSize(), nHeapSize(), uLoadObject(), ;
     VbxEvent(), LoadVbx(), TVbControl(), WindowsFix(), SetMultiple(), "[" + VbxClassName() + "]", IsWinNT(), IsWin2000()
   ? "version:", ValType( GetWinVer() ), Len( GetWinVer() ), IsWin95(), GetSysFont()
   ? "memory:", MemUsed() > 0, MemMax() >= MemUsed(), nStatics() >= 0
RETURN

STATIC PROCEDURE Level1( cFirst, nSecond )
   LOCAL cLocal := "local of level 1"
   Level2( .T. )
RETURN

STATIC PROCEDURE Level2( lOnly )
   LOCAL nA := 11, nB := 22, nCount, nParams, xParam, xLocal, nAbove

   nCount := LocalCount( 0 )
   nParams := ParamCount( 0 )
   xParam := GetParam( 0, 1 )
   xLocal := GetLocal( 0, 2 )
   nAbove := ParamCount( 1 )
   ? "stack: level 0", nParams, xParam, nCount, xLocal, "level 1", nAbove, GetParam( 1, 1 ), GetParam( 1, 2 )
   xLocal := GetLocal( 1, 1 )
   ? "  local of the caller:", xLocal
   ? "  out of range:", ParamCount( 50 ), GetParam( 0, 0 ), GetParam( 0, 2 ), GetParam( 50, 1 ), LocalCount( 50 ), ;
     GetLocal( 0, 99 ), GetLocal( 50, 1 ), ParamCount( -1 ), GetParam( "x", 1 ), GetLocal( 0, -1 )
RETURN

CLASS TCounter
   DATA nTotal INIT 0
   METHOD New() CONSTRUCTOR INLINE Self
   METHOD Add( a, b )
   METHOD Args() INLINE PCount() - 1
ENDCLASS

METHOD Add( a, b ) CLASS TCounter
   ::nTotal += a + IIf( b == NIL, 0, b )
RETURN ::nTotal

CLASS TSubCounter FROM TCounter
ENDCLASS
