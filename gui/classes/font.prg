/*
 * TFont: a font handle shared by every object that asks for the same fourteen
 * attributes (class data aFonts, with a count of users), stock fonts by name.
 */

// Stock font names and their GetStockObject numbers.
STATIC s_aStock := { { "OEM_FIXED_FONT", 10 }, { "ANSI_FIXED_FONT", 11 }, { "ANSI_VAR_FONT", 12 }, ;
                     { "SYSTEM_FONT", 13 }, { "DEVICE_DEFAULT_FONT", 14 }, { "SYSTEM_FIXED_FONT", 16 } }

CLASS TFont
   DATA cFaceName
   DATA hFont INIT 0
   DATA hFontOld
   DATA lBold INIT .F.
   DATA lItalic INIT .F.
   DATA lUnderline INIT .F.
   DATA lStrikeOut INIT .F.
   DATA nInpHeight INIT 0
   DATA nInpWidth INIT 0
   DATA nEscapement INIT 0
   DATA nOrientation INIT 0
   DATA nWeight INIT 0
   DATA nCharSet INIT 0
   DATA nOutPrecision INIT 0
   DATA nClipPrecision INIT 0
   DATA nQuality INIT 0
   DATA nPitchFamily INIT 0
   DATA nCount INIT 0
   DATA lDestroy INIT .F.
   CLASSDATA aFonts INIT {}

   METHOD New( cFaceName, nWidth, nHeight, lChoose, lBold, nEscapement, nOrientation, nWeight, ;
               lItalic, lUnderline, lStrikeOut, nCharSet, nOutPrecision, nClipPrecision, ;
               nQuality, oDevice, nPitchFamily ) CONSTRUCTOR
   METHOD End()
   METHOD Release() INLINE ::End()
   METHOD Choose( nClrText )
   METHOD Activate( hDC ) INLINE ::hFontOld := SelectObject( hDC, ::hFont )
   METHOD DeActivate( hDC ) INLINE SelectObject( hDC, ::hFontOld )
   METHOD nHeight( n )
   METHOD nWidth( n )
   METHOD nSize()
   METHOD aAttributes()
   METHOD Same( aAttr )
ENDCLASS

METHOD New( cFaceName, nWidth, nHeight, lChoose, lBold, nEscapement, nOrientation, nWeight, ;
            lItalic, lUnderline, lStrikeOut, nCharSet, nOutPrecision, nClipPrecision, ;
            nQuality, oDevice, nPitchFamily ) CLASS TFont
   LOCAL aFont, n, oFont, aInfo

   cFaceName := IIf( cFaceName == NIL, "SYSTEM_FONT", cFaceName )
   nWidth := IIf( nWidth == NIL, 0, nWidth )
   nHeight := IIf( nHeight == NIL, 14, nHeight )
   lChoose := IIf( lChoose == NIL, .F., lChoose )
   lBold := IIf( lBold == NIL, .F., lBold )
   nEscapement := IIf( nEscapement == NIL, 0, nEscapement )
   nOrientation := IIf( nOrientation == NIL, 0, nOrientation )
   nWeight := IIf( nWeight == NIL, 0, nWeight )
   lItalic := IIf( lItalic == NIL, .F., lItalic )
   lUnderline := IIf( lUnderline == NIL, .F., lUnderline )
   lStrikeOut := IIf( lStrikeOut == NIL, .F., lStrikeOut )
   nCharSet := IIf( nCharSet == NIL, 0, nCharSet )
   nOutPrecision := IIf( nOutPrecision == NIL, 0, nOutPrecision )
   nClipPrecision := IIf( nClipPrecision == NIL, 0, nClipPrecision )
   nQuality := IIf( nQuality == NIL, 0, nQuality )
   nPitchFamily := IIf( nPitchFamily == NIL, 0, nPitchFamily )

   IF Upper( cFaceName ) == "SYSTAHOMA"
      IF nHeight < 0 .AND. Abs( nHeight ) < 12
         nHeight := -12
      ENDIF
      cFaceName := "TAHOMA"
   ENDIF

   IF lChoose
      aFont := ChooseFont( { nHeight, nWidth, nEscapement, nOrientation, nWeight, lItalic, ;
                             lUnderline, lStrikeOut, nCharSet, nOutPrecision, nClipPrecision, ;
                             nQuality, nPitchFamily, cFaceName } )
      lChoose := ValType( aFont ) == "A" .AND. Len( aFont ) >= 14 .AND. ! Empty( aFont[ 14 ] )
   ENDIF
   IF lBold
      nWeight := nOr( nWeight, 700 )
   ENDIF

   IF lChoose
      nHeight := aFont[ 1 ]
      nWidth := aFont[ 2 ]
      nEscapement := aFont[ 3 ]
      nOrientation := aFont[ 4 ]
      nWeight := aFont[ 5 ]
      lItalic := aFont[ 6 ]
      lUnderline := aFont[ 7 ]
      lStrikeOut := aFont[ 8 ]
      nCharSet := aFont[ 9 ]
      nOutPrecision := aFont[ 10 ]
      nClipPrecision := aFont[ 11 ]
      nQuality := aFont[ 12 ]
      nPitchFamily := aFont[ 13 ]
      cFaceName := aFont[ 14 ]
      lBold := nWeight != 400
   ENDIF
   IF oDevice != NIL
      nHeight := oDevice:nLogPixelY / 72 * nHeight
   ENDIF

   ::cFaceName := cFaceName
   ::nInpHeight := nHeight
   ::nInpWidth := nWidth
   ::nEscapement := nEscapement
   ::nOrientation := nOrientation
   ::nWeight := nWeight
   ::lBold := lBold
   ::lItalic := lItalic
   ::lUnderline := lUnderline
   ::lStrikeOut := lStrikeOut
   ::nCharSet := nCharSet
   ::nOutPrecision := nOutPrecision
   ::nClipPrecision := nClipPrecision
   ::nQuality := nQuality
   ::nPitchFamily := nPitchFamily

   // A font with the same fourteen attributes is shared.
   aFont := ::aAttributes()
   FOR n := 1 TO Len( ::aFonts )
      oFont := ::aFonts[ n ]
      IF oFont:Same( aFont )
         oFont:nCount++
         RETURN oFont
      ENDIF
   NEXT

   n := AScan( s_aStock, {| a | a[ 1 ] == Upper( cFaceName ) } )
   IF n > 0
      ::hFont := GetStockObject( s_aStock[ n ][ 2 ] )
      aInfo := GetFontInfo( ::hFont )
      ::nInpHeight := aInfo[ 1 ]
      ::nInpWidth := aInfo[ 2 ]
      ::lBold := aInfo[ 3 ]
      ::lDestroy := .F.
   ELSE
      ::hFont := CreateFont( { nHeight, nWidth, nEscapement, nOrientation, nWeight, lItalic, ;
                               lUnderline, lStrikeOut, nCharSet, nOutPrecision, nClipPrecision, ;
                               nQuality, nPitchFamily, cFaceName } )
      ::lDestroy := .T.
   ENDIF
   ::nCount++
   AAdd( ::aFonts, Self )
RETURN Self

// The fourteen attributes in the order the cache compares them and CREATEFONT takes them.
METHOD aAttributes() CLASS TFont
RETURN { ::nInpHeight, ::nInpWidth, ::nEscapement, ::nOrientation, ::nWeight, ::lItalic, ;
         ::lUnderline, ::lStrikeOut, ::nCharSet, ::nOutPrecision, ::nClipPrecision, ;
         ::nQuality, ::nPitchFamily, ::cFaceName }

METHOD Same( aAttr ) CLASS TFont
   LOCAL aOwn := ::aAttributes(), n

   FOR n := 1 TO 14
      IF ValType( aOwn[ n ] ) != ValType( aAttr[ n ] )
         RETURN .F.
      ENDIF
      IF n == 14
         IF ! Upper( aOwn[ n ] ) == Upper( aAttr[ n ] )
            RETURN .F.
         ENDIF
      ELSEIF ! aOwn[ n ] == aAttr[ n ]
         RETURN .F.
      ENDIF
   NEXT
RETURN .T.

// One user fewer; the last user of a font made here deletes its handle. A failed delete
// is written to resources.txt and the font stays in the cache.
METHOD End() CLASS TFont
   LOCAL n

   ::nCount--
   IF ::nCount < 1 .AND. ::lDestroy .AND. ! Empty( ::hFont )
      IF DeleteObject( ::hFont )
         n := AScan( ::aFonts, {| o | o == Self } )
         IF n > 0
            ADel( ::aFonts, n )
            ASize( ::aFonts, Len( ::aFonts ) - 1 )
         ENDIF
         ::hFont := 0
         ::nCount := 0
      ELSE
         LogFile( "resources.txt", { "DeleteObject( ::hFont ) failed from TFont:End()", ;
                                     ::hFont, ::nCount, ::lDestroy } )
      ENDIF
   ENDIF
RETURN NIL

// The font dialog started from this font; a chosen face ends this font and gives a new
// one with the chosen attributes, a cancel gives this font back.
METHOD Choose( nClrText ) CLASS TFont
   LOCAL aFont, oFont

   IF nClrText == NIL
      aFont := ChooseFont( ::aAttributes() )
   ELSE
      aFont := ChooseFont( ::aAttributes(), @nClrText )
   ENDIF
   IF ValType( aFont ) == "A" .AND. Len( aFont ) >= 14 .AND. ! Empty( aFont[ 14 ] )
      ::End()
      oFont := TFont():New( aFont[ 14 ], aFont[ 2 ], aFont[ 1 ], .F., .F., aFont[ 3 ], aFont[ 4 ], ;
                            aFont[ 5 ], aFont[ 6 ], aFont[ 7 ], aFont[ 8 ], aFont[ 9 ], aFont[ 10 ], ;
                            aFont[ 11 ], aFont[ 12 ], NIL, aFont[ 13 ] )
      oFont:lBold := aFont[ 5 ] != 400
      RETURN oFont
   ENDIF
RETURN Self

METHOD nHeight( n ) CLASS TFont
   IF n != NIL
      ::nInpHeight := n
   ENDIF
RETURN Abs( IIf( ::nInpHeight == NIL, 0, ::nInpHeight ) )

METHOD nWidth( n ) CLASS TFont
   IF n != NIL
      ::nInpWidth := n
   ENDIF
   IF Empty( ::nInpWidth )
      RETURN ::nHeight() * 0.44
   ENDIF
RETURN ::nInpWidth

// The size in points at the screen's resolution, in steps of a quarter point: a fraction
// of exactly 0.25 is dropped, any other fraction gets 0.25 added.
METHOD nSize() CLASS TFont
   LOCAL hDC := GetDC( 0 ), nPoints, nFraction

   nPoints := Round( -IIf( ::nInpHeight == NIL, 0, ::nInpHeight ) * 72 / GetDeviceCaps( hDC, 90 ), 2 )
   ReleaseDC( 0, hDC )
   nFraction := nPoints - Int( nPoints )
   IF nFraction == 0.25
      RETURN Int( nPoints )
   ELSEIF nFraction != 0
      RETURN nPoints + 0.25
   ENDIF
RETURN nPoints
