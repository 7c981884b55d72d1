/*
 * TStruct: a byte buffer with named, typed members laid out back to back, for records
 * that go to and from the system. Members are read and written as messages through the
 * class's error handler: NAME reads, _NAME writes. A member named like one of the
 * class's own messages (New, SizeOf, AddMember, cBuffer, aMembers, ClassName, ...) is
 * answered by the class and never reaches the handler; such members are reached by
 * position (GetMember, SetMember).
 *
 * Type codes (those of the dynamic call facility): 1 and 2 one byte; 7 a signed 16-bit
 * number; 5 a 16-bit flag (1 or 0); 12, 10 and 9 32-bit numbers; 8 a text of the
 * member's size, blank padded.
 */

#define MEMBER_NAME   1
#define MEMBER_TYPE   2
#define MEMBER_SIZE   3
#define MEMBER_OFFSET 4

STATIC s_oThis

CLASS TStruct
   DATA cBuffer
   DATA aMembers
   METHOD New() CONSTRUCTOR
   METHOD SizeOf() INLINE Len( ::cBuffer )
   METHOD AddMember( cName, nType, nSize )
   METHOD SetMember( n, uValue )
   METHOD GetMember( n )
   ERROR HANDLER MemberMsg
ENDCLASS

METHOD New() CLASS TStruct
   ::cBuffer := ""
   ::aMembers := {}
RETURN Self

METHOD AddMember( cName, nType, nSize ) CLASS TStruct
   LOCAL nOffset := 0, aLast

   IF nSize == NIL
      DO CASE
      CASE nType == 1 .OR. nType == 2
         nSize := 1
      CASE nType == 7 .OR. nType == 5
         nSize := 2
      CASE nType == 12 .OR. nType == 10 .OR. nType == 9
         nSize := 4
      OTHERWISE
         nSize := 0
      ENDCASE
   ENDIF
   IF Len( ::aMembers ) > 0
      aLast := ATail( ::aMembers )
      nOffset := aLast[ MEMBER_OFFSET ] + aLast[ MEMBER_SIZE ]
   ENDIF
   AAdd( ::aMembers, { Upper( cName ), nType, nSize, nOffset } )
   ::cBuffer += Replicate( Chr( 0 ), nSize )
RETURN Self

// Writes member n in place; returns the bytes written (NIL for a type without a form).
METHOD SetMember( n, uValue ) CLASS TStruct
   LOCAL aMember := ::aMembers[ n ], nType := aMember[ MEMBER_TYPE ], cType := ValType( uValue )
   LOCAL nSize := aMember[ MEMBER_SIZE ], cBytes

   DO CASE
   CASE nType == 1 .OR. nType == 2
      DO CASE
      CASE cType == "N"
         cBytes := Chr( uValue )
      CASE cType $ "CM"
         cBytes := PadR( Left( uValue, 1 ), 1, Chr( 0 ) )
      CASE cType == "L"
         cBytes := Chr( IIf( uValue, 1, 0 ) )
      OTHERWISE
         cBytes := Chr( 0 )
      ENDCASE
   CASE nType == 7
      DO CASE
      CASE cType == "N"
         cBytes := I2Bin( uValue )
      CASE cType $ "CM"
         cBytes := PadR( Left( uValue, 2 ), 2, Chr( 0 ) )
      CASE cType == "L"
         cBytes := I2Bin( IIf( uValue, 1, 0 ) )
      OTHERWISE
         cBytes := I2Bin( 0 )
      ENDCASE
   CASE nType == 5
      DO CASE
      CASE cType == "N"
         cBytes := I2Bin( IIf( uValue != 0, 1, 0 ) )
      CASE cType $ "CM"
         cBytes := I2Bin( IIf( Empty( uValue ), 0, 1 ) )
      CASE cType == "L"
         cBytes := I2Bin( IIf( uValue, 1, 0 ) )
      OTHERWISE
         cBytes := I2Bin( 0 )
      ENDCASE
   CASE nType == 12 .OR. nType == 10 .OR. nType == 9
      DO CASE
      CASE cType == "N"
         cBytes := L2Bin( uValue )
      CASE cType == "L"
         cBytes := L2Bin( IIf( uValue, 1, 0 ) )
      OTHERWISE
         cBytes := L2Bin( 0 )
      ENDCASE
   CASE nType == 8
      DO CASE
      CASE cType == "N"
         cBytes := PadR( AllTrim( Str( uValue ) ), nSize )
      CASE cType $ "CM"
         cBytes := PadR( uValue, nSize )
      OTHERWISE
         cBytes := Space( nSize )
      ENDCASE
   OTHERWISE
      MsgAlert( "Member type conversion not implemented yet!" )
      RETURN NIL
   ENDCASE
   cBytes := PadR( cBytes, nSize, Chr( 0 ) )
   ::cBuffer := Stuff( ::cBuffer, aMember[ MEMBER_OFFSET ] + 1, nSize, cBytes )
RETURN cBytes

METHOD GetMember( n ) CLASS TStruct
   LOCAL aMember := ::aMembers[ n ], nType := aMember[ MEMBER_TYPE ]
   LOCAL cBytes := SubStr( ::cBuffer, aMember[ MEMBER_OFFSET ] + 1, aMember[ MEMBER_SIZE ] )

   DO CASE
   CASE nType == 1 .OR. nType == 2
      RETURN Asc( cBytes )
   CASE nType == 7
      RETURN Bin2I( cBytes )
   CASE nType == 5
      RETURN Bin2I( cBytes ) == 1
   CASE nType == 12 .OR. nType == 10 .OR. nType == 9
      RETURN Bin2L( cBytes )
   CASE nType == 8
      RETURN Trim( cBytes )
   ENDCASE
   MsgAlert( "Member type conversion not implemented yet!" )
RETURN NIL

// Any message the class does not know: a member's name reads it, "_" + the name writes
// it; other names raise "Message not found".
METHOD MemberMsg( uValue ) CLASS TStruct
   LOCAL cMsg := Upper( __GetMessage() ), lWrite := Left( cMsg, 1 ) == "_", cName, n

   cName := IIf( lWrite, SubStr( cMsg, 2 ), cMsg )
   n := AScan( ::aMembers, {| a | a[ MEMBER_NAME ] == cName } )
   IF n == 0
      RETURN _GenError( ::ClassName() + ":" + cName, IIf( lWrite, 1005, 1004 ) )
   ENDIF
   IF lWrite
      ::SetMember( n, uValue )
      RETURN uValue
   ENDIF
RETURN ::GetMember( n )

// The current structure: o makes it current; returns the current one.
FUNCTION ThisStruct( oStruct )
   IF PCount() > 0
      s_oThis := oStruct
   ENDIF
RETURN s_oThis

// "Message not found" for a member read (subcode 1004, the machine's "No exported
// method", 13) or write (1005, "No exported variable", 16), severity 2, through the
// error block; the block's answer is the result.
FUNCTION _GenError( cOperation, nSubCode )
   LOCAL oError := ErrorNew()

   oError:SubSystem := "BASE"
   oError:GenCode := IIf( nSubCode == 1005, 16, 13 )
   oError:SubCode := nSubCode
   oError:Severity := 2
   oError:Description := "Message not found"
   oError:Operation := cOperation
   oError:CanSubstitute := .T.
RETURN Eval( ErrorBlock(), oError )
