/*
 * TCursor: a mouse cursor from the current resource module, or one of the system's
 * cursors by name, or the library's hand cursor. System and library cursors are never
 * destroyed.
 */

STATIC s_aNames := { "ARROW", "IBEAM", "WAIT", "CROSS", "UPARROW", "SIZE", "ICON", ;
                     "SIZENWSE", "SIZENESW", "SIZEWE", "SIZENS" }
STATIC s_aIds := { 32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643, 32644, 32645 }

CLASS TCursor
   DATA hCursor
   DATA lPredef INIT .F.
   METHOD New( cResName, cPredef ) CONSTRUCTOR
   METHOD End()
ENDCLASS

METHOD New( cResName, cPredef ) CLASS TCursor
   LOCAL n

   IF cPredef != NIL
      n := AScan( s_aNames, Upper( cPredef ) )
      IF n > 0
         ::hCursor := LoadCursor( 0, s_aIds[ n ] )
         ::lPredef := .T.
      ELSEIF Upper( cPredef ) == "HAND"
         ::hCursor := GetCursorHand()
         ::lPredef := .T.
      ELSE
         MsgAlert( "Wrong predefined cursor type!" )
      ENDIF
   ELSE
      ::hCursor := LoadCursor( GetResources(), cResName )
   ENDIF
RETURN Self

METHOD End() CLASS TCursor
   IF ! ::lPredef .AND. ! Empty( ::hCursor )
      DestroyCursor( ::hCursor )
   ENDIF
   ::hCursor := 0
RETURN NIL
