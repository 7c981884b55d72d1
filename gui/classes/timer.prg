/*
 * TTimer: a window timer that evaluates a block. Timers fire only inside the message
 * loops; a timer made without a window gets a fresh id from the system and its WM_TIMER
 * reaches TIMEREVENT through the loops themselves.
 */

STATIC s_aTimers := {}
STATIC s_nNextId := 1

CLASS TTimer
   DATA bAction
   DATA lActive INIT .F.
   DATA nId
   DATA nInterval
   DATA hWndOwner
   DATA Cargo
   METHOD New( nInterval, bAction, oWnd ) CONSTRUCTOR
   METHOD Activate()
   METHOD DeActivate()
   METHOD End()
ENDCLASS

METHOD New( nInterval, bAction, oWnd ) CLASS TTimer
   ::nInterval := IIf( nInterval == NIL, 18, nInterval )
   ::bAction := IIf( bAction == NIL, {|| NIL }, bAction )
   ::nId := s_nNextId++
   ::lActive := .F.
   ::hWndOwner := IIf( oWnd == NIL, GetActiveWindow(), oWnd:hWnd )
   AAdd( s_aTimers, Self )
RETURN Self

// The system's answer becomes the id; a timer the system refused stays inactive with its
// own id.
METHOD Activate() CLASS TTimer
   LOCAL nId := SetTimer( ::hWndOwner, ::nId, ::nInterval, 0 )

   IF nId != 0
      ::nId := nId
      ::lActive := .T.
   ENDIF
RETURN Self

METHOD DeActivate() CLASS TTimer
   ::lActive := .F.
   KillTimer( ::hWndOwner, ::nId )
RETURN Self

METHOD End() CLASS TTimer
   LOCAL n

   ::DeActivate()
   n := AScan( s_aTimers, {| o | o == Self } )
   IF n > 0
      ADel( s_aTimers, n )
      ASize( s_aTimers, Len( s_aTimers ) - 1 )
   ENDIF
RETURN NIL

// WM_TIMER with the timer's id: the first active timer of that id runs its action.
FUNCTION TimerEvent( nId )
   LOCAL n

   FOR n := 1 TO Len( s_aTimers )
      IF s_aTimers[ n ]:nId == nId .AND. s_aTimers[ n ]:lActive
         Eval( s_aTimers[ n ]:bAction )
         EXIT
      ENDIF
   NEXT
RETURN 0
