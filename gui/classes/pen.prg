/*
 * TPen: a pen handle; on a device (a printer) its width is kept in the device's units.
 */

CLASS TPen
   DATA hPen INIT 0
   DATA nStyle
   DATA nWidth
   DATA nColor
   DATA oDevice
   METHOD New( nStyle, nWidth, nColor, oDevice ) CONSTRUCTOR
   METHOD End()
   METHOD Release() INLINE ::End()
ENDCLASS

METHOD New( nStyle, nWidth, nColor, oDevice ) CLASS TPen
   ::nStyle := IIf( nStyle == NIL, 0, nStyle )
   ::nWidth := IIf( nWidth == NIL, 1, nWidth )
   ::nColor := IIf( nColor == NIL, 0, nColor )
   ::hPen := CreatePen( ::nStyle, ::nWidth, ::nColor )
   IF oDevice != NIL
      ::nWidth := oDevice:nLogPixelY / 72 * ::nWidth
      ::oDevice := oDevice
   ENDIF
RETURN Self

METHOD End() CLASS TPen
   DeleteObject( ::hPen )
   ::hPen := 0
RETURN NIL
