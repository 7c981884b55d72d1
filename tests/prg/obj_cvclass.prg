// Classes declared through direct CVCLASS calls: New's super-list rules, AddData with
// type defaults and lNoInit, AddMultiData, AddMethod with a parameter list in the name,
// inline and virtual messages, class data shared with scope 33, and a class without
// CVObject answering a missing message with "No exported method".

STATIC s_oPoint, s_oPoint3, s_oBare

PROCEDURE Main()
   LOCAL oDef, o, o3, oBare

   oDef := CVClass():New( "tmixed", { "TOne", 5, "TTwo" } )
   Show( "New upper-cases the name", oDef:cName )
   Show( "super list cut at a number", oDef:acSuper )
   Show( "cSuper", oDef:cSuper )
   oDef:cSuper := "TFirst"
   Show( "_cSuper replaces the first", oDef:acSuper )
   Show( "empty super string", CVClass():New( "TNone", "" ):acSuper )
   Show( "__CLS_PARAM()", __Cls_Param() )
   Show( "__CLS_PARAM( a, b )", __Cls_Param( "TA", "TB" ) )

   o := TPoint()
   Show( "class", o:ClassName )
   Show( "nX initial", o:nX )
   Show( "N type default", o:nY )
   Show( "I type default", o:nZ )
   Show( "L type default", o:lOk )
   Show( "C type has none", o:cName )
   Show( "lNoInit keeps NIL", o:nRaw )
   Show( "multi data", { o:nA, o:nB } )
   Show( "multi data cut at a number", __ObjHasMsg( o, "nC" ) )
   Show( "method name without parameters", __ObjHasMsg( o, "Move" ) )
   o:Move( 2, 3 )
   Show( "Move", { o:nX, o:nY } )
   Show( "Sum inline", o:Sum() )
   Show( "Draw virtual", o:Draw( 0 ) )
   Show( "nOwn class data", o:nOwn )
   Show( "ClassSel( 1 ): class data", ASort( o:ClassSel( 1 ) ) )
   Show( "ClassSel( 2 ) has data", AScan( o:ClassSel( 2 ), "NX" ) > 0 )
   Show( "ClassSel( 2 ) has no class data", AScan( o:ClassSel( 2 ), "NOWN" ) == 0 )
   Show( "ClassSel() has both", Len( o:ClassSel() ) == Len( o:ClassSel( 1 ) ) + Len( o:ClassSel( 2 ) ) )
   Show( "the first class is CVCLASS", CVClass():ClassH )
   Try( "EVAL to an object", {|| o:Eval() } )

   o3 := TPoint3()
   Show( "derived class", o3:ClassName )
   Show( "derived data", { o3:nX, o3:nDepth } )
   o3:nShared := 42
   Show( "shared seen by base", o:nShared )
   o:nShared := 43
   Show( "shared seen by derived", o3:nShared )
   o3:nOwn := 6
   Show( "plain class data stays per class", { o:nOwn, o3:nOwn } )
   Show( "new base instance keeps shared", TPoint():nShared )

   oBare := TBare()
   Show( "class without super", oBare:ClassName )
   Show( "its data", oBare:xValue )
   Show( "no CVObject messages", __ObjHasMsg( oBare, "IsKindOf" ) )
   Try( "missing message", {|| oBare:Frob() } )

RETURN

FUNCTION TPoint()

   IF s_oPoint == NIL
      s_oPoint := CVClass():New( "TPoint", __Cls_Param() )
      s_oPoint:AddData( "nX", 1 )
      s_oPoint:AddData( "nY", NIL, "Numeric" )
      s_oPoint:AddData( "nZ", NIL, "Integer" )
      s_oPoint:AddData( "lOk", NIL, "logical" )
      s_oPoint:AddData( "cName", NIL, "Character" )
      s_oPoint:AddData( "nRaw", NIL, "N", NIL, .T. )
      s_oPoint:AddMultiData( "N", 7, NIL, { "nA", "nB", 99, "nC" } )
      s_oPoint:AddClassData( "nShared", 0, NIL, 33 )
      s_oPoint:AddClassData( "nOwn", 5, "N" )
      s_oPoint:AddMethod( "Move( nDX, nDY )", @Point_Move() )
      s_oPoint:AddInline( "Sum()", {| o | o:nX + o:nY } )
      s_oPoint:AddVirtual( "Draw( hDC )" )
      s_oPoint:Create()
   ENDIF

RETURN s_oPoint:Instance()

FUNCTION TPoint3()

   IF s_oPoint3 == NIL
      s_oPoint3 := CVClass():New( "TPoint3", "TPoint" )
      s_oPoint3:AddData( "nDepth", 3 )
      s_oPoint3:Create()
   ENDIF

RETURN s_oPoint3:Instance()

FUNCTION TBare()

   IF s_oBare == NIL
      s_oBare := CVClass():New( "TBare", "" )
      s_oBare:AddData( "xValue", "bare" )
      s_oBare:Create()
   ENDIF

RETURN s_oBare:Instance()

STATIC FUNCTION Point_Move( nDX, nDY )
   LOCAL Self := QSelf()

   ::nX += nDX
   ::nY += nDY
RETURN Self

#include "obj_show.ch"
