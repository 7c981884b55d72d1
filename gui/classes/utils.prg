/*
 * The library's small utilities: values as text and blank values, padding to a width on
 * the screen, sending messages by name, the call stack and memory as the error report
 * reads them, facts about the display and the system, and the entry points that answer
 * with a fixed value.
 */

// Text of any value: dates through DTOC, logicals as ".t."/".f.", numbers trimmed.
FUNCTION cValToChar( uValue )

   DO CASE
   CASE ValType( uValue ) $ "CM"
      RETURN uValue
   CASE ValType( uValue ) == "D"
      RETURN DToC( uValue )
   CASE ValType( uValue ) == "L"
      RETURN IIf( uValue, ".t.", ".f." )
   CASE ValType( uValue ) == "N"
      RETURN AllTrim( Str( uValue ) )
   CASE ValType( uValue ) == "B"
      RETURN "{|| ... }"
   CASE ValType( uValue ) == "A"
      RETURN "{ ... }"
   CASE ValType( uValue ) == "O"
      RETURN "Object"
   ENDCASE

RETURN ""

// The empty value of the same type.
FUNCTION uValBlank( uValue )

   DO CASE
   CASE ValType( uValue ) $ "CM"
      RETURN Space( Len( uValue ) )
   CASE ValType( uValue ) == "N"
      RETURN uValue - uValue
   CASE ValType( uValue ) == "L"
      RETURN .F.
   CASE ValType( uValue ) == "D"
      RETURN CToD( "" )
   ENDCASE

RETURN NIL

// The focused TGet among the linked windows, or NIL.
FUNCTION ReadVar()
   LOCAL aWnd := GetAllWin(), n

   FOR n := 1 TO Len( aWnd )
      IF ValType( aWnd[ n ] ) == "O" .AND. aWnd[ n ]:lFocused == .T. .AND. ;
         aWnd[ n ]:ClassName() == "TGET"
         RETURN aWnd[ n ]
      ENDIF
   NEXT

RETURN NIL

FUNCTION xPadR( cText, nPixels, cFill )
RETURN PadToWidth( cText, nPixels, cFill, .T. )

FUNCTION xPadL( cText, nPixels, cFill )
RETURN PadToWidth( cText, nPixels, cFill, .F. )

// Adds the fill on one side until the text is at least nPixels wide on the screen. The
// fill's width sets how many copies go on at once; a fill that adds no width (an empty
// one) or a width the text cannot grow to ends the padding instead of looping for ever.
STATIC FUNCTION PadToWidth( cText, nPixels, cFill, lRight )
   LOCAL nWidth, nFill, nCopies, nBefore

   IF ValType( cText ) != "C"
      cText := cValToChar( cText )
   ENDIF
   IF ValType( cFill ) != "C"
      cFill := " "
   ENDIF
   IF ValType( nPixels ) != "N"
      RETURN cText
   ENDIF
   nWidth := __GuiTextWidth( cText )
   nFill := __GuiTextWidth( cFill )
   IF nWidth >= nPixels .OR. nFill <= 0
      RETURN cText
   ENDIF
   nCopies := Int( ( nPixels - nWidth ) / nFill ) - 1
   IF nCopies > 0
      cText := IIf( lRight, cText + Replicate( cFill, nCopies ), Replicate( cFill, nCopies ) + cText )
      nWidth := __GuiTextWidth( cText )
   ENDIF
   DO WHILE nWidth < nPixels
      nBefore := nWidth
      cText := IIf( lRight, cText + cFill, cFill + cText )
      nWidth := __GuiTextWidth( cText )
      IF nWidth <= nBefore
         EXIT
      ENDIF
   ENDDO

RETURN cText

// Sends cMsg (with or without "()") to oObject with the arguments that follow.
FUNCTION OSend( oObject, cMsg, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10 )
RETURN SendArgs( oObject, cMsg, PCount() - 2, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10 )

FUNCTION ASend( aObjects, cMsg, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10 )
   LOCAL n, nArgs := PCount() - 2

   IF ValType( aObjects ) == "A"
      FOR n := 1 TO Len( aObjects )
         SendArgs( aObjects[ n ], cMsg, nArgs, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10 )
      NEXT
   ENDIF

RETURN NIL

// The message goes with exactly nArgs arguments, so the method's PCOUNT() is right.
STATIC FUNCTION SendArgs( oObject, cMsg, nArgs, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10 )

   cMsg := StrTran( cMsg, "()", "" )
   DO CASE
   CASE nArgs <= 0
      RETURN __ObjSendMsg( oObject, cMsg )
   CASE nArgs == 1
      RETURN __ObjSendMsg( oObject, cMsg, p1 )
   CASE nArgs == 2
      RETURN __ObjSendMsg( oObject, cMsg, p1, p2 )
   CASE nArgs == 3
      RETURN __ObjSendMsg( oObject, cMsg, p1, p2, p3 )
   CASE nArgs == 4
      RETURN __ObjSendMsg( oObject, cMsg, p1, p2, p3, p4 )
   CASE nArgs == 5
      RETURN __ObjSendMsg( oObject, cMsg, p1, p2, p3, p4, p5 )
   CASE nArgs == 6
      RETURN __ObjSendMsg( oObject, cMsg, p1, p2, p3, p4, p5, p6 )
   CASE nArgs == 7
      RETURN __ObjSendMsg( oObject, cMsg, p1, p2, p3, p4, p5, p6, p7 )
   CASE nArgs == 8
      RETURN __ObjSendMsg( oObject, cMsg, p1, p2, p3, p4, p5, p6, p7, p8 )
   CASE nArgs == 9
      RETURN __ObjSendMsg( oObject, cMsg, p1, p2, p3, p4, p5, p6, p7, p8, p9 )
   ENDCASE

RETURN __ObjSendMsg( oObject, cMsg, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10 )

// 1 when o1's class is o2's or derives from it, else 0.
FUNCTION ChildLevel( o1, o2 )

   IF ValType( o1 ) == "O" .AND. ValType( o2 ) == "O"
      IF o1:IsDerivedFrom( o2 ) .OR. Upper( o1:ClassName() ) == Upper( o2:ClassName() )
         RETURN 1
      ENDIF
   ENDIF

RETURN 0

FUNCTION OClone( oObject )
RETURN __ObjClone( oObject )

// The call stack. Level n counts from the caller of these functions (0 is the caller
// itself), so each asks the machine for one level more than it was given.
FUNCTION ParamCount( nLevel )
RETURN Len( __VmParLList( Level( nLevel ) ) )

FUNCTION GetParam( nLevel, nParam )
   LOCAL aParams := __VmParLList( Level( nLevel ) )

   IF ValType( nParam ) == "N" .AND. nParam >= 1 .AND. nParam <= Len( aParams )
      RETURN aParams[ nParam ]
   ENDIF

RETURN NIL

FUNCTION LocalCount( nLevel )
   LOCAL n := Level( nLevel )
RETURN Max( 0, __VmStkLCount( n ) - Len( __VmParLList( n ) ) )

FUNCTION GetLocal( nLevel, nLocal )
   LOCAL n := Level( nLevel ), nParams := Len( __VmParLList( n ) )

   IF ValType( nLocal ) == "N" .AND. nLocal >= 1 .AND. nLocal <= __VmStkLCount( n ) - nParams
      RETURN __VmVarLGet( n, nParams + nLocal )
   ENDIF

RETURN NIL

// The level as the machine counts it from the native called by this module's public
// function (one more, for that function); a level that is no number or negative names
// no frame.
STATIC FUNCTION Level( nLevel )

   IF ValType( nLevel ) != "N"
      nLevel := 0
   ENDIF
   IF nLevel < 0
      RETURN -1
   ENDIF

RETURN Int( nLevel ) + 1

FUNCTION nStatics()
RETURN __VmVarSLen()

FUNCTION MemUsed()
RETURN Memory( 1001 )

FUNCTION MemMax()
RETURN Memory( 1002 )

// Display facts.
FUNCTION LargeFonts()
   LOCAL hDC := CreateDC( "DISPLAY", "", "" ), nDpi

   nDpi := GetDeviceCaps( hDC, 88 )
   DeleteDC( hDC )

RETURN nDpi == 120

FUNCTION ColorsQty()
   LOCAL hDC := CreateDC( "DISPLAY", "", "" ), nPlanes, nBits

   nPlanes := GetDeviceCaps( hDC, 14 )
   nBits := GetDeviceCaps( hDC, 12 )
   DeleteDC( hDC )

RETURN Int( 2 ^ ( nPlanes * nBits ) )

FUNCTION ScrResolution( nWidth, nHeight )
   LOCAL hDC := CreateDC( "DISPLAY", "", "" )

   nWidth := GetDeviceCaps( hDC, 8 )
   nHeight := GetDeviceCaps( hDC, 10 )
   DeleteDC( hDC )

RETURN { nWidth, nHeight }

// The system (GETWINVER, the version's major and minor numbers, is native).
FUNCTION IsWin95()
   LOCAL aVer := GetWinVer()
RETURN aVer[ 1 ] > 3 .OR. aVer[ 2 ] > 51

FUNCTION IsWinNT()
RETURN .F.

FUNCTION IsWin2000()
RETURN IsWinNT() .AND. GetWinVer()[ 2 ] == 95

FUNCTION GetSysFont()
RETURN IIf( IsWin95(), "Ms Sans Serif", "System" )

// Entry points kept for programs that call them; they answer a fixed value.
FUNCTION nTxPos()
RETURN 0

FUNCTION nInitDSSize()
RETURN 0

FUNCTION nSymPSize()
RETURN 0

FUNCTION nStackSize()
RETURN 0

FUNCTION nHeapSize()
RETURN 0

FUNCTION uLoadObject()
RETURN NIL

FUNCTION VbxEvent()
RETURN NIL

FUNCTION LoadVbx()
RETURN NIL

FUNCTION TVbControl()
RETURN NIL

FUNCTION WindowsFix()
RETURN NIL

FUNCTION SetMultiple()
RETURN NIL

FUNCTION VbxClassName()
RETURN ""
