/*
 * common.ch: small commands and tests most programs want.
 */

#define TRUE  .T.
#define FALSE .F.
#define YES   .T.
#define NO    .F.

// Type tests
#translate ISNIL( <v> )       => ( <v> == NIL )
#translate ISARRAY( <v> )     => ( ValType( <v> ) == "A" )
#translate ISBLOCK( <v> )     => ( ValType( <v> ) == "B" )
#translate ISCHARACTER( <v> ) => ( ValType( <v> ) == "C" )
#translate ISDATE( <v> )      => ( ValType( <v> ) == "D" )
#translate ISLOGICAL( <v> )   => ( ValType( <v> ) == "L" )
#translate ISMEMO( <v> )      => ( ValType( <v> ) == "M" )
#translate ISNUMBER( <v> )    => ( ValType( <v> ) == "N" )
#translate ISOBJECT( <v> )    => ( ValType( <v> ) == "O" )

// DEFAULT x TO value [, y TO value2 ...]: gives each variable that is NIL its value.
#xcommand DEFAULT <v1> TO <x1> [, <vN> TO <xN>] => ;
          IF <v1> == NIL ; <v1> := <x1> ; END [; IF <vN> == NIL ; <vN> := <xN> ; END]

// UPDATE x IF condition TO value
#command UPDATE <v> IF <cond> TO <x> => IF <cond> ; <v> := <x> ; END
