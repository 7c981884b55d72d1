/*
 * Object functions: inspecting an object's data and methods, reading and writing its
 * values, adding, changing and removing messages of its class, and asking whether it
 * derives from a class. A wrong argument raises "Argument error" 3101 with the
 * function's own name as the operation.
 */

STATIC FUNCTION IsObject( o )
RETURN ValType( o ) == "O"

STATIC FUNCTION ArgError()
RETURN __ErrRT_Base( 1, 3101, NIL, ProcName( 1 ) )

FUNCTION __objHasData( oObject, cSymbol )

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C"
      ArgError()
   ENDIF

RETURN __objHasMsg( oObject, cSymbol ) .AND. __objHasMsg( oObject, "_" + cSymbol )

FUNCTION __objHasMethod( oObject, cSymbol )

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C"
      ArgError()
   ENDIF

RETURN __objHasMsg( oObject, cSymbol ) .AND. ! __objHasMsg( oObject, "_" + cSymbol )

// Names of the data (lData .T.) or of the methods (.F.): a name counts as data when
// its setter occurs later in the sorted list of the class's messages.
FUNCTION __objGetMsgList( oObject, lData, nRange )
   LOCAL aMsg, aResult := {}, n, nLen, cName, lIsData

   IF ! IsObject( oObject )
      ArgError()
   ENDIF
   IF lData == NIL
      lData := .T.
   ENDIF
   IF nRange == NIL
      nRange := 0
   ENDIF

   aMsg := ASort( oObject:ClassSel( nRange ) )
   nLen := Len( aMsg )
   n := 1
   DO WHILE n <= nLen .AND. Left( aMsg[ n ], 1 ) != "_"
      cName := aMsg[ n ]
      lIsData := AScan( aMsg, {| c | c == "_" + cName }, n + 1 ) != 0
      IF lIsData == lData
         AAdd( aResult, cName )
      ENDIF
      n++
   ENDDO

RETURN aResult

FUNCTION __objGetMethodList( oObject )

   IF ! IsObject( oObject )
      ArgError()
   ENDIF

RETURN __objGetMsgList( oObject, .F. )

FUNCTION __objGetValueList( oObject, aExcept )
   LOCAL aData, aResult := {}, n, cName

   IF ! IsObject( oObject )
      ArgError()
   ENDIF
   IF aExcept == NIL
      aExcept := {}
   ENDIF

   aData := __objGetMsgList( oObject )
   FOR n := 1 TO Len( aData )
      cName := aData[ n ]
      IF AScan( aExcept, {| c | c == cName } ) == 0
         AAdd( aResult, { cName, __objSendMsg( oObject, cName ) } )
      ENDIF
   NEXT

RETURN aResult

FUNCTION __objSetValueList( oObject, aData )
   LOCAL n

   IF ! IsObject( oObject )
      ArgError()
      RETURN oObject
   ENDIF

   FOR n := 1 TO Len( aData )
      __objSendMsg( oObject, "_" + aData[ n ][ 1 ], aData[ n ][ 2 ] )
   NEXT

RETURN oObject

FUNCTION __objAddMethod( oObject, cSymbol, nFuncPtr )

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C" .OR. ValType( nFuncPtr ) != "N"
      ArgError()
      RETURN IIF( IsObject( oObject ), oObject, NIL )
   ENDIF
   IF ! __objHasMsg( oObject, cSymbol )
      __clsAddMsg( oObject:ClassH, cSymbol, nFuncPtr, 0, NIL, 1 )
   ENDIF

RETURN oObject

FUNCTION __objAddInline( oObject, cSymbol, bInline )

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C"
      ArgError()
      RETURN IIF( IsObject( oObject ), oObject, NIL )
   ENDIF
   IF ! __objHasMsg( oObject, cSymbol )
      __clsAddMsg( oObject:ClassH, cSymbol, bInline, 3, NIL, 1 )
   ENDIF

RETURN oObject

FUNCTION __objAddData( oObject, cSymbol )
   LOCAL nSeq, hClass

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C"
      ArgError()
      RETURN IIF( IsObject( oObject ), oObject, NIL )
   ENDIF
   IF ! __objHasMsg( oObject, cSymbol ) .AND. ! __objHasMsg( oObject, "_" + cSymbol )
      hClass := oObject:ClassH
      nSeq := __cls_IncData( hClass )
      __clsAddMsg( hClass, cSymbol, nSeq, 1, NIL, 1 )
      __clsAddMsg( hClass, "_" + cSymbol, nSeq, 1, NIL, 1 )
   ENDIF

RETURN oObject

FUNCTION __objModMethod( oObject, cSymbol, nFuncPtr )

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C" .OR. ValType( nFuncPtr ) != "N"
      ArgError()
      RETURN IIF( IsObject( oObject ), oObject, NIL )
   ENDIF
   IF __objHasMethod( oObject, cSymbol )
      __clsModMsg( oObject:ClassH, cSymbol, nFuncPtr )
   ENDIF

RETURN oObject

FUNCTION __objModInline( oObject, cSymbol, bInline )

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C" .OR. ValType( bInline ) != "B"
      ArgError()
      RETURN IIF( IsObject( oObject ), oObject, NIL )
   ENDIF
   IF __objHasMethod( oObject, cSymbol )
      __clsModMsg( oObject:ClassH, cSymbol, bInline )
   ENDIF

RETURN oObject

FUNCTION __objDelMethod( oObject, cSymbol )

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C"
      ArgError()
      RETURN IIF( IsObject( oObject ), oObject, NIL )
   ENDIF
   IF __objHasMethod( oObject, cSymbol )
      __clsDelMsg( oObject:ClassH, cSymbol )
   ENDIF

RETURN oObject

FUNCTION __objDelInline( oObject, cSymbol )
RETURN __objDelMethod( oObject, cSymbol )

FUNCTION __objDelData( oObject, cSymbol )
   LOCAL hClass

   IF ! IsObject( oObject ) .OR. ValType( cSymbol ) != "C"
      ArgError()
      RETURN IIF( IsObject( oObject ), oObject, NIL )
   ENDIF
   IF __objHasData( oObject, cSymbol )
      hClass := oObject:ClassH
      __clsDelMsg( hClass, cSymbol )
      __clsDelMsg( hClass, "_" + cSymbol )
      __cls_DecData( hClass )
   ENDIF

RETURN oObject

FUNCTION __objDerivedFrom( oObject, xSuper )
   LOCAL cClassName

   IF ! IsObject( oObject )
      ArgError()
   ENDIF
   IF ValType( xSuper ) == "O"
      cClassName := xSuper:ClassName
   ELSEIF ValType( xSuper ) == "C"
      cClassName := Upper( xSuper )
   ELSE
      ArgError()
   ENDIF

RETURN __clsParent( oObject:ClassH, cClassName )
