// The command preprocessor: #command / #xcommand / #translate / #xtranslate, every
// match and result marker, optional clauses in any order and repeated, list repetition
// of result clauses, four-letter abbreviations, whole-word #x rules, newest rule first,
// #uncommand, rescanning of results, and names that are variables, not commands.

// regular marker: the expression ends where the keyword starts
#command SHOWREG <x> TO <y>          => QOut( "regular:", #<x>, "/", #<y> )
// list marker, each element stringified
#command SHOWLIST <x,...>            => QOut( "list:", <"x"> )
// restricted marker
#command SWITCH <x:ON,OFF,&>         => QOut( "restricted:", <(x)> )
// wild marker: the rest of the statement
#command WILD <*x*>                  => QOut( "wild:", #<x> )
// extended marker: a name written without blanks, a parenthesised expression, a macro
#command OPEN <(f)>                  => QOut( "extended:", <(f)> )
// blockify and logify
#command EVALUATE <x>                => QOut( "blockify:", ValType( <{x}> ), Eval( <{x}> ) )
#command FLAG [<f: FAST>]            => QOut( "logify:", <.f.> )
// dumb stringify of nothing is "", normal stringify of nothing is nothing
#command DUMB [<x>]                  => QOut( "dumb:", #<x> + "|" )
#command NORMAL [<x>]                => QOut( "normal:", <"x"> )
// smart stringify and blockify of a list, element by element
#command NAMES <x,...>               => QOut( "smart:", <(x)> )
#command BLOCKS <x,...>              => QOut( "blocks:", Len( { <{x}> } ) )
// optional clauses in any order, nested clauses
#command MAKE <n> [SIZE <s>] [COLOR <c>] => QOut( "make:", <n>, <s>, <c> )
#command NEST <a> [TO <b> [WITH <c>]] => QOut( "nest:", <a>, <b>, <c> )
// a repeated clause: its result clause is written once per repetition
#command ASSIGN <v> WITH <x> [, <vN> WITH <xN>] => <v> := <x> [; <vN> := <xN>]
#command COUNTUP <x> [, <y>]         => QOut( "count:", <x> [, <y>] )
// keywords by four letters or more
#command DISPLAYALL <x>              => QOut( "abbreviated:", <x> )
#translate TRIPLE( <x> )             => ( ( <x> ) * 3 )
// #x rules: whole words only
#xcommand XDISPLAYALL <x>            => QOut( "whole word:", <x> )
#xtranslate TWICE( <x> )             => ( ( <x> ) * 2 )
// newest first; #uncommand takes the newest away
#command ORDER <x>                   => QOut( "older", <x> )
#command ORDER <x>                   => QOut( "newer", <x> )
// a result is read again: it may use other commands and translations
#command BOTH <x>                    => ORDER <x> ; ORDER TRIPLE( <x> )
#translate SQ( <x> )                 => ( ( <x> ) * ( <x> ) )
// literal brackets
#command BRACKET \[ <x> \]           => QOut( "bracket:", <x> )
// a marker of an optional clause leaves alone what follows the clauses and the keywords
// of the other clauses
#command ZINPUT [<c>] TO <var>       => <var> := QOut( "zinput:", <c> )
#command FOO [<a>] BAR               => QOut( "foo:", <a> )
#command ZLIST [<list,...>] [<off: OFF>] [FOR <for>] => QOut( "zlist:", <.off.>, Len( { <{list}> } ), <"for"> )
#command SETI TO [<(i1)> [, <(iN)>]] [<add: ADDITIVE>] => QOut( "seti:", <.add.>, <(i1)> [, <(iN)>] )
// a rule on several lines
#command LONGRULE <a> ;
         AND <b>                     => ;
         QOut( "long:", <a> + <b> )

#define HUNDRED 100

PROCEDURE Main()
   LOCAL a := 1, b := 2, c := 0, d := 0, cName := "named.txt", cMac := "macro.txt", lOn := "ON"
   LOCAL note := "a variable called note"

   SHOWREG a + b * 2 TO c[ 1 ]
   SHOWLIST 1, a + 2, "s", { 1, 2 }
   SWITCH ON
   SWITCH OFF
   SWITCH &lOn
   WILD anything, at all: 1 + ) (
   OPEN data/cust.dbf
   OPEN ( cName )
   OPEN &cMac
   OPEN "quoted.txt"
   EVALUATE a + 41
   FLAG
   FLAG FAST
   DUMB
   DUMB a + 1
   NORMAL
   NORMAL b
   NAMES first, ( cName ), third
   BLOCKS 1, 2, 3
   MAKE 1
   MAKE 1 COLOR 3 SIZE 2
   MAKE 1 SIZE 2 SIZE 4
   NEST 1
   NEST 1 TO 2
   NEST 1 TO 2 WITH 3
   ASSIGN a WITH 10, b WITH 20, c WITH HUNDRED
   ? "assigned:", a, b, c
   COUNTUP 1, 2, 3, 4
   DISPLAYALL 1
   DISP 2
   DISPLAYA 3
   ? "translated:", TRIP( 2 ), TRIPLE( 3 ), TWICE( 4 )
   ? "not translated:", TWIC( 4 )
   XDISPLAYALL 5
   ORDER 1
#uncommand ORDER <x>
   ORDER 2
   BOTH 2
   ? "rescanned:", SQ( SQ( 2 ) ), SQ( HUNDRED )
   BRACKET [ 7 ]
   LONGRULE 1 AND 2
   IF .T. ; ORDER 3 ; ENDIF
   ZINPUT "n" TO d
   ZINPUT TO d
   FOO a BAR
   FOO BAR
   ZLIST a, b FOR a > 8
   ZLIST OFF
   ZLIST
   SETI TO one, two ADDITIVE
   SETI TO ADDITIVE
   SETI TO one
   ? note
   note := "assigned"
   ? note
   d := DUMMY()
RETURN

// TWIC is not TWICE: #xtranslate takes whole words only
FUNCTION Twic( x )
RETURN "the function TWIC with " + LTrim( Str( x ) )

FUNCTION Dummy()
RETURN NIL
