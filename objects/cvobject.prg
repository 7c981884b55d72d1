/*
 * CVObject: the root class. It answers NEW (which sends INIT), INIT, ERROR, the inline
 * ISDERIVEDFROM / ISKINDOF and MSGNOTFOUND, and its error handler turns a message
 * without a method into "No exported method" (or "No exported variable" for a setter).
 */

STATIC s_oClass

FUNCTION CVObject()

   IF s_oClass == NIL
      s_oClass := CVClass():New( "CVObject" )
      s_oClass:AddInline( "ISDERIVEDFROM", {| o, x | __ObjDerivedFrom( o, x ) } )
      s_oClass:AddInline( "ISKINDOF", {| o, x | __ObjDerivedFrom( o, x ) } )
      s_oClass:AddMethod( "NEW", @CVObject_New() )
      s_oClass:AddMethod( "INIT", @CVObject_Init() )
      s_oClass:AddMethod( "ERROR", @CVObject_Error() )
      s_oClass:AddInline( "MSGNOTFOUND", {| o, cMsg | MsgNotFound( o, cMsg ) } )
      s_oClass:SetOnError( @CVObject_DftOnError() )
      s_oClass:Create()
   ENDIF

RETURN s_oClass:Instance()

STATIC FUNCTION CVObject_New( p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, ;
                              p11, p12, p13, p14, p15, p16, p17, p18, p19, p20 )
   LOCAL Self := QSelf()

RETURN ::Init( p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, ;
               p11, p12, p13, p14, p15, p16, p17, p18, p19, p20 )

STATIC FUNCTION CVObject_Init()
RETURN QSelf()

STATIC FUNCTION MsgNotFound( o, cMsg )
RETURN o:Error( "Message not found", __ObjGetClsName( o ), cMsg, ;
                IIF( Left( cMsg, 1 ) == "_", 1005, 1004 ) )

// The substitute chosen by the error block is the message's result.
STATIC FUNCTION CVObject_Error( cDescription, cClassName, cMsg, nCode )

   IF nCode == NIL
      nCode := 1004
   ENDIF
   IF nCode == 1005
      RETURN __ErrRT_SBase( 16, 1005, cDescription, cClassName + ":" + cMsg )
   ENDIF

RETURN __ErrRT_SBase( 13, nCode, cDescription, cClassName + ":" + cMsg )

// Error handler: the message that had no method goes to MSGNOTFOUND.
STATIC FUNCTION CVObject_DftOnError( p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, ;
                                     p11, p12, p13, p14, p15, p16, p17, p18, p19, p20 )
   LOCAL Self := QSelf()

RETURN ::MsgNotFound( __GetMessage(), p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, ;
                      p11, p12, p13, p14, p15, p16, p17, p18, p19, p20 )
