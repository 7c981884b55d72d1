// The object functions: inspecting data and methods, value lists, adding, changing and
// deleting messages at run time, cloning, sending by name, derivation, and the argument
// error 1/3101 that each raises for a wrong argument.

PROCEDURE Main()
   LOCAL o := TItem():New(), oCopy, aList

   Show( "has data cName", __ObjHasData( o, "cName" ) )
   Show( "has data Total", __ObjHasData( o, "Total" ) )
   Show( "has method Total", __ObjHasMethod( o, "Total" ) )
   Show( "has method cName", __ObjHasMethod( o, "cName" ) )
   aList := __ObjGetMsgList( o )
   Show( "data list", aList )
   Show( "method list has TOTAL", AScan( __ObjGetMethodList( o ), "TOTAL" ) > 0 )
   Show( "method list has CNAME", AScan( __ObjGetMethodList( o ), "CNAME" ) > 0 )
   Show( "value list", __ObjGetValueList( o ) )
   Show( "value list except NQTY", __ObjGetValueList( o, { "NQTY" } ) )
   __ObjSetValueList( o, { { "cName", "box" }, { "nQty", 4 } } )
   Show( "after set value list", { o:cName, o:nQty } )

   __ObjAddData( o, "cColour" )
   o:cColour := "red"
   Show( "added data", o:cColour )
   Show( "added data in list", __ObjGetMsgList( o ) )
   Show( "other instance has it", TItem():cColour )
   __ObjAddMethod( o, "Twice", @Item_Twice() )
   Show( "added method", o:Twice() )
   __ObjAddInline( o, "Half", {| x | x:nQty / 2 } )
   Show( "added inline", o:Half() )
   __ObjModMethod( o, "Twice", @Item_Thrice() )
   Show( "modified method", o:Twice() )
   __ObjModInline( o, "Label", {| x | "[" + x:cName + "]" } )
   Show( "modified inline", o:Label() )
   Show( "other inline unchanged", o:Half() )
   __ObjAddMethod( o, "Bogus", 987654 )
   Show( "unregistered function number", __ObjHasMsg( o, "Bogus" ) )
   __ObjDelMethod( o, "Twice" )
   Show( "deleted method", __ObjHasMsg( o, "Twice" ) )
   __ObjDelInline( o, "Label" )
   Show( "deleted inline", __ObjHasMsg( o, "Label" ) )
   Show( "inline after deleted one", o:Half() )
   __ObjDelData( o, "cColour" )
   Show( "deleted data", { __ObjHasMsg( o, "cColour" ), __ObjHasMsg( o, "_cColour" ) } )

   oCopy := __ObjClone( o )
   oCopy:cName := "copy"
   Show( "clone keeps class", oCopy:ClassName )
   Show( "clone is separate", { o:cName, oCopy:cName } )
   Show( "send by name", __ObjSendMsg( o, "Total" ) )
   Show( "send setter by name", __ObjSendMsg( o, "_nQty", 7 ) )
   Show( "class name", __ObjGetClsName( o ) )
   Show( "class name of handle", __ObjGetClsName( o:ClassH ) )
   Show( "class name of 0", __ObjGetClsName( 0 ) )
   Show( "derived from object", __ObjDerivedFrom( o, oCopy ) )
   Show( "derived from name", __ObjDerivedFrom( o, "cvobject" ) )

   Try( "__ObjHasData( 1, 'x' )", {|| __ObjHasData( 1, "x" ) } )
   Try( "__ObjHasMethod( o, 1 )", {|| __ObjHasMethod( o, 1 ) } )
   Try( "__ObjGetMsgList( 'x' )", {|| __ObjGetMsgList( "x" ) } )
   Try( "__ObjGetMethodList( NIL )", {|| __ObjGetMethodList() } )
   Try( "__ObjGetValueList( {} )", {|| __ObjGetValueList( {} ) } )
   Try( "__ObjSetValueList( 5, {} )", {|| __ObjSetValueList( 5, {} ) } )
   Try( "__ObjAddMethod( o, 'x', 'y' )", {|| __ObjAddMethod( o, "x", "y" ) } )
   Try( "__ObjAddInline( o )", {|| __ObjAddInline( o ) } )
   Try( "__ObjAddData( NIL, 'x' )", {|| __ObjAddData( NIL, "x" ) } )
   Try( "__ObjModMethod( o, 'x' )", {|| __ObjModMethod( o, "x" ) } )
   Try( "__ObjModInline( o, 'x', 1 )", {|| __ObjModInline( o, "x", 1 ) } )
   Try( "__ObjDelMethod( o, 1 )", {|| __ObjDelMethod( o, 1 ) } )
   Try( "__ObjDelData( o, 1 )", {|| __ObjDelData( o, 1 ) } )
   Try( "__ObjDerivedFrom( o, 1 )", {|| __ObjDerivedFrom( o, 1 ) } )
   Try( "__ObjHasMsg( o )", {|| __ObjHasMsg( o ) } )
   Try( "__ObjClone( 1 )", {|| __ObjClone( 1 ) } )
   Try( "__ObjSendMsg( o )", {|| __ObjSendMsg( o ) } )

   // The class primitives' own errors and neutral answers.
   Try( "__ClsInstSuper of no function", {|| __ClsInstSuper( "NOSUCHCLASS" ) } )
   Try( "__ClsInstSuper of a non-class", {|| __ClsInstSuper( "__CLS_PARAM" ) } )
   Try( "__ClsModMsg of data", {|| __ClsModMsg( o:ClassH, "cName", 1 ) } )
   Try( "__ClsModMsg of an inline without block", {|| __ClsModMsg( o:ClassH, "Half", 1 ) } )
   Try( "__ClsAddMsg inline without block", {|| __ClsAddMsg( o:ClassH, "NoCode", 1, 3 ) } )
   Show( "__ClsInst( 0 )", __ClsInst( 0 ) )
   Show( "__ClsInst( 9999 )", __ClsInst( 9999 ) )
   Show( "__Cls_CntData( 0 )", __Cls_CntData( 0 ) )
   Show( "__Cls_CntClsData( 0 )", __Cls_CntClsData( 0 ) )
   Show( "__ClsInstSuper()", __ClsInstSuper() )

RETURN

CLASS TItem
   DATA cName INIT "item"
   DATA nQty INIT 1
   METHOD Total()
   METHOD Label() INLINE "<" + ::cName + ">"
ENDCLASS

METHOD Total() CLASS TItem
RETURN ::nQty * 10

STATIC FUNCTION Item_Twice()
   LOCAL Self := QSelf()

RETURN ::nQty * 2

STATIC FUNCTION Item_Thrice()
   LOCAL Self := QSelf()

RETURN ::nQty * 3

#include "obj_show.ch"
