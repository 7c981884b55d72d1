/*
 * The class ERROR and its class function ERRORNEW. The class has no super class, so an
 * error object does not answer messages without a method the way CVObject's classes do.
 */

STATIC s_oClass
STATIC s_lBuilding := .F.

FUNCTION ErrorNew()

   IF s_oClass == NIL
      // An error raised while the class is being built must not build it again.
      IF s_lBuilding
         RETURN NIL
      ENDIF
      s_lBuilding := .T.
      s_oClass := BuildClass()
      s_lBuilding := .F.
   ENDIF

RETURN s_oClass:Instance()

STATIC FUNCTION BuildClass()
   LOCAL oClass := CVClass():New( "ERROR" )

   oClass:AddData( "Args",          0 )
   oClass:AddData( "CanDefault",    .F. )
   oClass:AddData( "CanRetry",      .F. )
   oClass:AddData( "CanSubstitute", .F. )
   oClass:AddData( "Cargo" )
   oClass:AddData( "Description",   "" )
   oClass:AddData( "FileName",      "" )
   oClass:AddData( "GenCode",       0 )
   oClass:AddData( "Operation",     "" )
   oClass:AddData( "OsCode",        0 )
   oClass:AddData( "Severity",      0 )
   oClass:AddData( "SubCode",       0 )
   oClass:AddData( "SubSystem",     "" )
   oClass:AddData( "Tries",         0 )
   oClass:Create()

RETURN oClass
