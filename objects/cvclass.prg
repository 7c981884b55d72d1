/*
 * CVCLASS: the class-definition class. An instance collects the definition of another
 * class (its data, class data, methods, inline blocks, virtual messages and error
 * handler) and Create builds that class with the class primitives. Every class of the
 * system is declared through it; the class itself is built directly with the primitives.
 *
 * Instance slots: 1 hClass, 2 cName, 3 aDatas, 4 aMethods, 5 aClsDatas, 6 aClsMethods,
 * 7 aInlines, 8 aVirtuals, 9 acSuper, 10 nOnError.
 */

STATIC s_hClass

FUNCTION CVClass()
   LOCAL aData, n

   IF s_hClass == NIL
      s_hClass := __ClsNew( "CVCLASS", 10 )

      __ClsAddMsg( s_hClass, "New",             @New(),             0 )
      __ClsAddMsg( s_hClass, "Create",          @Create(),          0 )
      __ClsAddMsg( s_hClass, "AddData",         @AddData(),         0 )
      __ClsAddMsg( s_hClass, "AddMultiData",    @AddMultiData(),    0 )
      __ClsAddMsg( s_hClass, "AddClassData",    @AddClassData(),    0 )
      __ClsAddMsg( s_hClass, "AddMultiClsData", @AddMultiClsData(), 0 )
      __ClsAddMsg( s_hClass, "AddInline",       @AddInline(),       0 )
      __ClsAddMsg( s_hClass, "AddMethod",       @AddMethod(),       0 )
      __ClsAddMsg( s_hClass, "AddClsMethod",    @AddClsMethod(),    0 )
      __ClsAddMsg( s_hClass, "AddVirtual",      @AddVirtual(),      0 )
      __ClsAddMsg( s_hClass, "Instance",        @Instance(),        0 )
      __ClsAddMsg( s_hClass, "SetOnError",      @SetOnError(),      0 )
      __ClsAddMsg( s_hClass, "InitClass",       @InitClass(),       0 )

      // cSuper: the first super-class name; _cSuper replaces it (or starts the list).
      __ClsAddMsg( s_hClass, "cSuper", ;
         {| o | IIF( o:acSuper == NIL .OR. Len( o:acSuper ) == 0, NIL, o:acSuper[ 1 ] ) }, 3 )
      __ClsAddMsg( s_hClass, "_cSuper", {| o, x | SetSuper( o, x ) }, 3 )

      aData := { "hClass", "cName", "aDatas", "aMethods", "aClsDatas", "aClsMethods", ;
                 "aInlines", "aVirtuals", "acSuper", "nOnError" }
      FOR n := 1 TO Len( aData )
         __ClsAddMsg( s_hClass, aData[ n ], n, 1 )
         __ClsAddMsg( s_hClass, "_" + aData[ n ], n, 1 )
      NEXT
   ENDIF

RETURN __ClsInst( s_hClass )

STATIC FUNCTION SetSuper( o, x )

   IF o:acSuper == NIL .OR. Len( o:acSuper ) == 0
      o:acSuper := { x }
   ELSE
      o:acSuper[ 1 ] := x
   ENDIF

RETURN x

// A name cut before its parameter list: "Paint( hDC )" registers "Paint".
STATIC FUNCTION MsgName( cName )
   LOCAL nAt := At( "(", cName )

   IF nAt > 0
      cName := RTrim( Left( cName, nAt - 1 ) )
   ENDIF

RETURN cName

// The list up to its first element that is not a string.
STATIC FUNCTION Names( aList )
   LOCAL aNames := {}, n

   FOR n := 1 TO Len( aList )
      IF ValType( aList[ n ] ) != "C"
         EXIT
      ENDIF
      AAdd( aNames, aList[ n ] )
   NEXT

RETURN aNames

// The initial value a typed data gets when none is given: .F. for logicals, 0 for
// numbers and integers.
STATIC FUNCTION TypeDefault( xInit, cType, lNoInit )
   LOCAL cFirst

   IF ! lNoInit .AND. ValType( cType ) == "C" .AND. xInit == NIL
      cFirst := Upper( Left( cType, 1 ) )
      IF cFirst == "L"
         xInit := .F.
      ELSEIF cFirst == "N" .OR. cFirst == "I"
         xInit := 0
      ENDIF
   ENDIF

RETURN xInit

STATIC FUNCTION New( cClassName, xSuper )
   LOCAL Self := QSelf()

   IF ValType( xSuper ) == "A" .AND. Len( xSuper ) > 0
      ::acSuper := Names( xSuper )
   ELSEIF ValType( xSuper ) == "C" .AND. ! Empty( xSuper )
      ::acSuper := { xSuper }
   ELSE
      ::acSuper := {}
   ENDIF

   ::cName       := Upper( cClassName )
   ::aDatas      := {}
   ::aMethods    := {}
   ::aClsDatas   := {}
   ::aClsMethods := {}
   ::aInlines    := {}
   ::aVirtuals   := {}

RETURN Self

STATIC FUNCTION AddData( cData, xInit, cType, nScope, lNoInit, lPersistent )
   LOCAL Self := QSelf()

   IF lNoInit == NIL
      lNoInit := .F.
   ENDIF
   IF lPersistent == NIL
      lPersistent := .F.
   ENDIF
   xInit := TypeDefault( xInit, cType, lNoInit )
   AAdd( ::aDatas, { cData, xInit, cType, nScope, lPersistent } )

RETURN Self

STATIC FUNCTION AddMultiData( cType, xInit, nScope, aData, lNoInit, lPersistent )
   LOCAL Self := QSelf(), aNames, n

   aNames := Names( aData )
   FOR n := 1 TO Len( aNames )
      ::AddData( aNames[ n ], xInit, cType, nScope, lNoInit, lPersistent )
   NEXT

RETURN Self

STATIC FUNCTION AddClassData( cData, xInit, cType, nScope, lNoInit )
   LOCAL Self := QSelf()

   IF lNoInit == NIL
      lNoInit := .F.
   ENDIF
   xInit := TypeDefault( xInit, cType, lNoInit )
   AAdd( ::aClsDatas, { cData, xInit, cType, nScope } )

RETURN Self

STATIC FUNCTION AddMultiClsData( cType, xInit, nScope, aData, lNoInit )
   LOCAL Self := QSelf(), aNames, n

   aNames := Names( aData )
   FOR n := 1 TO Len( aNames )
      ::AddClassData( aNames[ n ], xInit, cType, nScope, lNoInit )
   NEXT

RETURN Self

STATIC FUNCTION AddMethod( cMethod, nFuncPtr, nScope, lPersistent )
   LOCAL Self := QSelf()

   AAdd( ::aMethods, { MsgName( cMethod ), nFuncPtr, nScope, lPersistent } )

RETURN Self

STATIC FUNCTION AddInline( cMethod, bCode, nScope, lPersistent )
   LOCAL Self := QSelf()

   AAdd( ::aInlines, { MsgName( cMethod ), bCode, nScope, lPersistent } )

RETURN Self

STATIC FUNCTION AddClsMethod( cMethod, nFuncPtr, nScope )
   LOCAL Self := QSelf()

   AAdd( ::aClsMethods, { MsgName( cMethod ), nFuncPtr, nScope } )

RETURN Self

STATIC FUNCTION AddVirtual( cMethod )
   LOCAL Self := QSelf()

   AAdd( ::aVirtuals, MsgName( cMethod ) )

RETURN Self

STATIC FUNCTION SetOnError( nFuncPtr )
   LOCAL Self := QSelf()

   ::nOnError := nFuncPtr

RETURN Self

STATIC FUNCTION InitClass()
   LOCAL Self := QSelf()

RETURN Self

STATIC FUNCTION Instance()
   LOCAL Self := QSelf()

RETURN __ClsInst( ::hClass )

STATIC FUNCTION Create()
   LOCAL Self := QSelf(), nSuper := Len( ::acSuper ), nDatas := Len( ::aDatas )
   LOCAL nDataBegin := 0, nClassBegin := 0
   LOCAL ahSuper := {}, hClass, hSuper, n, aItem, cName

   IF nSuper == 0
      hClass := __ClsNew( ::cName, nDatas )
   ELSE
      // Each super's class function runs first and so creates that class.
      FOR n := 1 TO nSuper
         AAdd( ahSuper, __ClsInstSuper( Upper( ::acSuper[ n ] ) ) )
      NEXT
      hClass := __ClsNew( ::cName, nDatas + nSuper, ahSuper )
      FOR n := 1 TO nSuper
         hSuper := ahSuper[ n ]
         IF hSuper != 0
            nDataBegin  += __Cls_CntData( hSuper )
            nClassBegin += __Cls_CntClsData( hSuper )
         ENDIF
      NEXT
      // The messages named after the super classes, and SUPER for the first one.
      FOR n := 1 TO nSuper
         cName := Upper( ::acSuper[ n ] )
         nDataBegin++
         __ClsAddMsg( hClass, cName, nDataBegin, 5, ahSuper[ n ], 65 )
         IF n == 1
            __ClsAddMsg( hClass, "SUPER",   nDataBegin, 5, ahSuper[ n ], 1 )
            __ClsAddMsg( hClass, "__SUPER", nDataBegin, 5, ahSuper[ n ], 1 )
         ENDIF
      NEXT
   ENDIF

   ::hClass := hClass

   FOR n := 1 TO nDatas
      aItem := ::aDatas[ n ]
      __ClsAddMsg( hClass, aItem[ 1 ], n + nDataBegin, 1, aItem[ 2 ], aItem[ 4 ], aItem[ 5 ] )
      __ClsAddMsg( hClass, "_" + aItem[ 1 ], n + nDataBegin, 1, NIL, aItem[ 4 ] )
   NEXT

   FOR n := 1 TO Len( ::aMethods )
      aItem := ::aMethods[ n ]
      __ClsAddMsg( hClass, aItem[ 1 ], aItem[ 2 ], 0, NIL, aItem[ 3 ], aItem[ 4 ] )
   NEXT

   FOR n := 1 TO Len( ::aClsDatas )
      aItem := ::aClsDatas[ n ]
      __ClsAddMsg( hClass, aItem[ 1 ], n + nClassBegin, 2, aItem[ 2 ], aItem[ 4 ] )
      __ClsAddMsg( hClass, "_" + aItem[ 1 ], n + nClassBegin, 2, NIL, aItem[ 4 ] )
   NEXT

   FOR n := 1 TO Len( ::aInlines )
      aItem := ::aInlines[ n ]
      __ClsAddMsg( hClass, aItem[ 1 ], aItem[ 2 ], 3, NIL, aItem[ 3 ], aItem[ 4 ] )
   NEXT

   FOR n := 1 TO Len( ::aVirtuals )
      __ClsAddMsg( hClass, ::aVirtuals[ n ], n, 4 )
   NEXT

   IF ::nOnError != NIL
      __ClsAddMsg( hClass, "__OnError", ::nOnError, 6 )
   ENDIF

RETURN NIL
