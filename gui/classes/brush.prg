/*
 * TBrush: a brush handle shared by every object that asks for the same style, colour,
 * bitmap file and bitmap resource (class data aBrushes, with a count of users).
 */

#define CRLF Chr( 13 ) + Chr( 10 )

STATIC s_aPatterns := { "GRANITE", "BRICKS", "TILED", "TABS" }
STATIC s_aHatches := { "HORIZONTAL", "VERTICAL", "FDIAGONAL", "BDIAGONAL", "CROSS", "DIAGCROSS" }

CLASS TBrush
   DATA hBrush INIT 0
   DATA hBitmap INIT 0
   DATA nCount
   DATA cStyle
   DATA nRGBColor
   DATA cBmpFile
   DATA cBmpRes
   CLASSDATA aBrushes INIT {}

   METHOD New( cStyle, nRGBColor, cBmpFile, cBmpRes ) CONSTRUCTOR
   METHOD End()
   METHOD Release() INLINE ::End()
   METHOD cGenPRG()
ENDCLASS

METHOD New( cStyle, nRGBColor, cBmpFile, cBmpRes ) CLASS TBrush
   LOCAL n, oBrush, cUpper

   FOR n := 1 TO Len( ::aBrushes )
      oBrush := ::aBrushes[ n ]
      IF Equal( oBrush:cStyle, cStyle ) .AND. Equal( oBrush:nRGBColor, nRGBColor ) .AND. ;
         Equal( oBrush:cBmpFile, cBmpFile ) .AND. Equal( oBrush:cBmpRes, cBmpRes )
         oBrush:nCount++
         RETURN oBrush
      ENDIF
   NEXT

   ::cStyle := cStyle
   ::nRGBColor := nRGBColor
   ::cBmpFile := cBmpFile
   ::cBmpRes := cBmpRes
   cUpper := IIf( ValType( cStyle ) == "C", Upper( cStyle ), "" )

   DO CASE
   CASE cStyle == NIL .AND. nRGBColor != NIL
      ::hBrush := CreateSolidBrush( nRGBColor )
   CASE cUpper == "NULL"
      ::hBrush := GetStockObject( 5 )
   CASE AScan( s_aPatterns, cUpper ) > 0
      ::hBrush := TLBrushes( AScan( s_aPatterns, cUpper ) )
   CASE AScan( s_aHatches, cUpper ) > 0
      ::hBrush := CreateHatchBrush( AScan( s_aHatches, cUpper ) - 1, IIf( nRGBColor == NIL, 0, nRGBColor ) )
   CASE ValType( cBmpFile ) == "C" .AND. File( cBmpFile ) .AND. ( cStyle != NIL .OR. nRGBColor == NIL )
      ::hBitmap := ReadBitmap( 0, cBmpFile )
      IF ::hBitmap > 0
         ::hBrush := CreatePatternBrush( ::hBitmap )
      ENDIF
   CASE cStyle == NIL .AND. nRGBColor == NIL .AND. cBmpFile == NIL .AND. ValType( cBmpRes ) $ "CN"
      ::hBitmap := LoadBitmap( GetResources(), cBmpRes )
      IF ::hBitmap > 0
         ::hBrush := CreatePatternBrush( ::hBitmap )
      ENDIF
   ENDCASE
   ::nCount := 1
   AAdd( ::aBrushes, Self )
RETURN Self

// One user fewer; the last one deletes the brush and its bitmap.
METHOD End() CLASS TBrush
   LOCAL n

   ::nCount := IIf( ::nCount == NIL, 1, ::nCount ) - 1
   IF ::nCount >= 1
      RETURN NIL
   ENDIF
   n := AScan( ::aBrushes, {| o | o == Self } )
   IF n > 0
      ADel( ::aBrushes, n )
      ASize( ::aBrushes, Len( ::aBrushes ) - 1 )
   ENDIF
   IF ! DeleteObject( ::hBrush )
      LogFile( "resources.txt", { "DeleteObject( ::hBrush ) failed from TBrush:End()", ::hBrush } )
   ENDIF
   IF ! Empty( ::hBitmap )
      DeleteObject( ::hBitmap )
   ENDIF
   ::hBrush := 0
   ::hBitmap := 0
RETURN NIL

METHOD cGenPRG() CLASS TBrush
RETURN CRLF + "   DEFINE BRUSH oBrush " + IIf( Empty( ::hBitmap ), "", 'BITMAP "brush.bmp"' ) + CRLF

// Equal values of the same type (NIL equals NIL only).
STATIC FUNCTION Equal( a, b )
   IF ValType( a ) != ValType( b )
      RETURN .F.
   ENDIF
RETURN a == NIL .OR. a == b
