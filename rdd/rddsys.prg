// Start-up of the database layer: the drivers of the system are registered, in this
// order, when the machine starts.

INIT PROCEDURE RddInit()

   RddRegister( "DBF", 1 )
   RddRegister( "DELIM", 2 )
   RddRegister( "SDF", 2 )
   RddRegister( "DBF", 1 )
   RddRegister( "DBFNTX", 1 )
   __RddSetDefault( "DBFNTX" )

RETURN

// FIELDBLOCK( cField ): a block that reads the field of the current area when called
// without an argument and assigns it when called with one; NIL when the current area
// has no such field. The block names the field as the table spells it, so nothing but
// a field name is ever compiled.
FUNCTION FieldBlock( cField )

   LOCAL nPos

   IF ValType( cField ) != "C" .OR. ( nPos := FieldPos( cField ) ) == 0
      RETURN NIL
   ENDIF
   cField := FieldName( nPos )

RETURN &( "{|x| IIf( x == NIL, FIELD->" + cField + ", FIELD->" + cField + " := x ) }" )

// FIELDWBLOCK( cField, nArea ): the same for the field of the area numbered nArea,
// whatever area is current when the block runs.
FUNCTION FieldWBlock( cField, nArea )

   LOCAL nPos, cArea

   IF ValType( cField ) != "C" .OR. ValType( nArea ) != "N"
      RETURN NIL
   ENDIF
   nPos := ( nArea )->( FieldPos( cField ) )
   IF nPos == 0
      RETURN NIL
   ENDIF
   cField := ( nArea )->( FieldName( nPos ) )
   cArea := "(" + LTrim( Str( Int( nArea ) ) ) + ")->"

RETURN &( "{|x| IIf( x == NIL, " + cArea + cField + ", " + cArea + cField + " := x ) }" )

// __DBCOPYSTRUCT( cFile, aFields ): a new, empty table with the structure of the current
// area (only the fields named in aFields, in the table's order, when it names any).
PROCEDURE __DbCopyStruct( cFile, aFields )

   LOCAL aStruct := DbStruct(), aKeep := {}, i, j, cName

   IF ValType( aFields ) != "A" .OR. Len( aFields ) == 0
      aKeep := aStruct
   ELSE
      FOR i := 1 TO Len( aStruct )
         FOR j := 1 TO Len( aFields )
            cName := aFields[ j ]
            IF ValType( cName ) == "C" .AND. Upper( AllTrim( cName ) ) == aStruct[ i, 1 ]
               AAdd( aKeep, aStruct[ i ] )
               EXIT
            ENDIF
         NEXT
      NEXT
   ENDIF
   DbCreate( cFile, aKeep )

RETURN

// __DBLIST( lOff, aBlocks, lAll, bFor, bWhile, nNext, nRecord, lRest ): LIST and DISPLAY.
// Each record on a line of its own: its number (unless lOff), then the values of the
// blocks, or of every field (memo fields as "Memo") when there are none.
PROCEDURE __DbList( lOff, aBlocks, lAll, bFor, bWhile, nNext, nRecord, lRest )

   LOCAL bLine, i

   IF Empty( aBlocks )
      aBlocks := {}
      FOR i := 1 TO FCount()
         AAdd( aBlocks, FieldLister( i ) )
      NEXT
   ENDIF
   bLine := {|| QOut( IIf( lOff, "", Str( RecNo(), 7 ) ) ), ;
                AEval( aBlocks, {| b | QQOut( " " ), QQOut( Eval( b ) ) } ) }
   IF lAll .OR. bFor != NIL .OR. bWhile != NIL .OR. nNext != NIL .OR. nRecord != NIL .OR. lRest
      DbEval( bLine, bFor, bWhile, nNext, nRecord, lRest )
   ELSEIF ! Eof()
      Eval( bLine )
   ENDIF

RETURN

STATIC FUNCTION FieldLister( n )
   IF DbFieldInfo( 2, n ) == "M"
      RETURN {|| "Memo" }
   ENDIF
RETURN {|| FieldGet( n ) }
