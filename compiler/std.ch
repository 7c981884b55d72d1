/*
 * The standard command header. cvc reads it before every module (cvc -u leaves it out),
 * so the commands below are known to every program. Each command is a rule over the
 * functions that exist; statements that are grammar (IF, DO WHILE, FOR, DO CASE,
 * BEGIN SEQUENCE, LOCAL, ...) stay in the parser.
 *
 * Adding a command: write its rule in the section of its subsystem (or open a section
 * of your own, at the end, with a banner like the ones below). Rules are tried newest
 * first, so within a section put the general form before the special forms it would
 * otherwise swallow. Keywords match by their first four letters or more (#command),
 * or as whole words only (#xcommand). cvc -p FILE.prg shows what a program's commands
 * become.
 */

#include "set.ch"

/* ======================================================================= output */

#command ? [<list,...>]                => QOut( <list> )
#command ?? [<list,...>]               => QQOut( <list> )
#command TEXT                          => #text QOut

/* ===================================================================== settings */

// Logical settings: ON, OFF, a macro ("SET EXACT &cOn") or a value in parentheses.
#command SET EXACT <x:ON,OFF,&>        => Set( _SET_EXACT, <(x)> )
#command SET EXACT (<x>)               => Set( _SET_EXACT, <x> )
#command SET FIXED <x:ON,OFF,&>        => Set( _SET_FIXED, <(x)> )
#command SET FIXED (<x>)               => Set( _SET_FIXED, <x> )
#command SET EXCLUSIVE <x:ON,OFF,&>    => Set( _SET_EXCLUSIVE, <(x)> )
#command SET EXCLUSIVE (<x>)           => Set( _SET_EXCLUSIVE, <x> )
#command SET SOFTSEEK <x:ON,OFF,&>     => Set( _SET_SOFTSEEK, <(x)> )
#command SET SOFTSEEK (<x>)            => Set( _SET_SOFTSEEK, <x> )
#command SET UNIQUE <x:ON,OFF,&>       => Set( _SET_UNIQUE, <(x)> )
#command SET UNIQUE (<x>)              => Set( _SET_UNIQUE, <x> )
#command SET DELETED <x:ON,OFF,&>      => Set( _SET_DELETED, <(x)> )
#command SET DELETED (<x>)             => Set( _SET_DELETED, <x> )
#command SET CANCEL <x:ON,OFF,&>       => Set( _SET_CANCEL, <(x)> )
#command SET CANCEL (<x>)              => Set( _SET_CANCEL, <x> )
#command SET DEBUG <x:ON,OFF,&>        => Set( _SET_DEBUG, <(x)> )
#command SET DEBUG (<x>)               => Set( _SET_DEBUG, <x> )
#command SET EXTRA <x:ON,OFF,&>        => Set( _SET_EXTRA, <(x)> )
#command SET EXTRA (<x>)               => Set( _SET_EXTRA, <x> )
#command SET BELL <x:ON,OFF,&>         => Set( _SET_BELL, <(x)> )
#command SET BELL (<x>)                => Set( _SET_BELL, <x> )
#command SET CONFIRM <x:ON,OFF,&>      => Set( _SET_CONFIRM, <(x)> )
#command SET CONFIRM (<x>)             => Set( _SET_CONFIRM, <x> )
#command SET ESCAPE <x:ON,OFF,&>       => Set( _SET_ESCAPE, <(x)> )
#command SET ESCAPE (<x>)              => Set( _SET_ESCAPE, <x> )
#command SET INSERT <x:ON,OFF,&>       => Set( _SET_INSERT, <(x)> )
#command SET INSERT (<x>)              => Set( _SET_INSERT, <x> )
#command SET EXIT <x:ON,OFF,&>         => Set( _SET_EXIT, <(x)> )
#command SET EXIT (<x>)                => Set( _SET_EXIT, <x> )
#command SET INTENSITY <x:ON,OFF,&>    => Set( _SET_INTENSITY, <(x)> )
#command SET INTENSITY (<x>)           => Set( _SET_INTENSITY, <x> )
#command SET SCOREBOARD <x:ON,OFF,&>   => Set( _SET_SCOREBOARD, <(x)> )
#command SET SCOREBOARD (<x>)          => Set( _SET_SCOREBOARD, <x> )
#command SET DELIMITERS <x:ON,OFF,&>   => Set( _SET_DELIMITERS, <(x)> )
#command SET DELIMITERS (<x>)          => Set( _SET_DELIMITERS, <x> )
#command SET WRAP <x:ON,OFF,&>         => Set( _SET_WRAP, <(x)> )
#command SET WRAP (<x>)                => Set( _SET_WRAP, <x> )
#command SET SCROLLBREAK <x:ON,OFF,&>  => Set( _SET_SCROLLBREAK, <(x)> )
#command SET SCROLLBREAK (<x>)         => Set( _SET_SCROLLBREAK, <x> )
#command SET STRICTREAD <x:ON,OFF,&>   => Set( _SET_STRICTREAD, <(x)> )
#command SET STRICTREAD (<x>)          => Set( _SET_STRICTREAD, <x> )
#command SET OPTIMIZE <x:ON,OFF,&>     => Set( _SET_OPTIMIZE, <(x)> )
#command SET OPTIMIZE (<x>)            => Set( _SET_OPTIMIZE, <x> )
#command SET AUTOPEN <x:ON,OFF,&>      => Set( _SET_AUTOPEN, <(x)> )
#command SET AUTOPEN (<x>)             => Set( _SET_AUTOPEN, <x> )
#command SET AUTORDER <x:ON,OFF,&>     => Set( _SET_AUTORDER, <(x)> )
#command SET AUTORDER (<x>)            => Set( _SET_AUTORDER, <x> )
#command SET IDLEREPEAT <x:ON,OFF,&>   => Set( _SET_IDLEREPEAT, <(x)> )
#command SET IDLEREPEAT (<x>)          => Set( _SET_IDLEREPEAT, <x> )

// The century: the date picture's year widened to four letters or narrowed to two.
#command SET CENTURY <x:ON,OFF,&>      => __SetCentury( <(x)> )
#command SET CENTURY (<x>)             => __SetCentury( <x> )

// Numbers and texts.
#command SET DECIMALS TO <x>           => Set( _SET_DECIMALS, <x> )
#command SET DECIMALS TO               => Set( _SET_DECIMALS, 0 )
#command SET EPOCH TO <x>              => Set( _SET_EPOCH, <x> )
#command SET TYPEAHEAD TO <x>          => Set( _SET_TYPEAHEAD, <x> )
#command SET PATH TO <*path*>          => Set( _SET_PATH, #<path> )
#command SET PATH TO (<path>)          => Set( _SET_PATH, <path> )
#command SET PATH TO                   => Set( _SET_PATH, "" )
#command SET DEFAULT TO <(path)>       => Set( _SET_DEFAULT, <(path)> )
#command SET DEFAULT TO                => Set( _SET_DEFAULT, "" )
#command SET EXTRA TO <(file)> [<add: ADDITIVE>] => Set( _SET_EXTRAFILE, <(file)>, <.add.> )
#command SET EXTRA TO                  => Set( _SET_EXTRAFILE, "" )
#command SET DELIMITERS TO <x>         => Set( _SET_DELIMCHARS, <x> )
#command SET DELIMITERS TO DEFAULT     => Set( _SET_DELIMCHARS, "::" )
#command SET DELIMITERS TO             => Set( _SET_DELIMCHARS, "::" )
#command SET MESSAGE TO <n> [<c: CENTER, CENTRE>] => Set( _SET_MESSAGE, <n> ) ; Set( _SET_MCENTER, <.c.> )
#command SET MESSAGE TO                => Set( _SET_MESSAGE, 0 ) ; Set( _SET_MCENTER, .F. )
#command SET EVENTMASK TO <x>          => Set( _SET_EVENTMASK, <x> )
#command SET VIDEOMODE TO <x>          => Set( _SET_VIDEOMODE, <x> )
#command SET MBLOCKSIZE TO <x>         => Set( _SET_MBLOCKSIZE, <x> )
#command SET MEMOBLOCK TO <x>          => Set( _SET_MBLOCKSIZE, <x> )
#command SET MFILEEXT TO <x>           => Set( _SET_MFILEEXT, <x> )
#command SET AUTOSHARE TO <x>          => Set( _SET_AUTOSHARE, <x> )
#command SET AUTOSHARE TO              => Set( _SET_AUTOSHARE, 0 )
#command SET LANGUAGE TO <x>           => Set( _SET_LANGUAGE, <x> )

// The date picture: a picture (SET DATE TO "dd.mm.yyyy") or a country's name, whose
// year has four letters while the century is on.
#command SET DATE [FORMAT] [TO] <x>    => Set( _SET_DATEFORMAT, <x> )
#command SET DATE [TO] AMERICAN        => __DFSet( "mm/dd/yyyy", "mm/dd/yy" )
#command SET DATE [TO] ANSI            => __DFSet( "yyyy.mm.dd", "yy.mm.dd" )
#command SET DATE [TO] BRITISH         => __DFSet( "dd/mm/yyyy", "dd/mm/yy" )
#command SET DATE [TO] FRENCH          => __DFSet( "dd/mm/yyyy", "dd/mm/yy" )
#command SET DATE [TO] GERMAN          => __DFSet( "dd.mm.yyyy", "dd.mm.yy" )
#command SET DATE [TO] ITALIAN         => __DFSet( "dd-mm-yyyy", "dd-mm-yy" )
#command SET DATE [TO] JAPAN           => __DFSet( "yyyy/mm/dd", "yy/mm/dd" )
#command SET DATE [TO] JAPANESE        => __DFSet( "yyyy/mm/dd", "yy/mm/dd" )
#command SET DATE [TO] USA             => __DFSet( "mm-dd-yyyy", "mm-dd-yy" )

// Keys: the procedure is called with the procedure name, line and variable of the read
// in progress.
#command SET KEY <n> TO <proc>         => SetKey( <n>, {| p, l, v | <proc>( p, l, v ) } )
#command SET KEY <n> TO <proc> ( [<args,...>] ) => SET KEY <n> TO <proc>
#command SET KEY <n> [TO]              => SetKey( <n>, NIL )

/* ============================================================ memory variables */

#command STORE <v> TO <x1> [, <xN>]    => <x1> := [ <xN> := ] <v>
#command RELEASE <v,...>               => __MvXRelease( <"v"> )
#command RELEASE ALL                   => __MvRelease( "*", .T. )
#command RELEASE ALL LIKE <*p*>        => __MvRelease( #<p>, .T. )
#command RELEASE ALL EXCEPT <*p*>      => __MvRelease( #<p>, .F. )
#command CLEAR MEMORY                  => __MvClear()
#command DECLARE <*x*>                 => PRIVATE <x>

/* ======================================================================= files */

#command ERASE <(f)>                   => FErase( <(f)> )
#command DELETE FILE <(f)>             => FErase( <(f)> )
#command RENAME <(a)> TO <(b)>         => FRename( <(a)>, <(b)> )
#command COPY FILE <(a)> TO <(b)>      => __CopyFile( <(a)>, <(b)> )
// RUN starts the program named by its first word with the other words as arguments;
// it goes through a shell only when the command names one ("RUN sh -c ...").
#command RUN <*cmd*>                   => __Run( #<cmd> )
#command RUN ( <c> )                   => __Run( <c> )
#command ! <*cmd*>                     => RUN <cmd>

/* =============================================================== program flow */

#command QUIT                          => __Quit()
#command CANCEL                        => __Quit()
#command NOTE <*x*>                    =>

/* ====================================================================== console */

// Where console output goes: the screen, the alternate and print files, the device of
// positioned output.
#command SET CONSOLE <x:ON,OFF,&>      => Set( _SET_CONSOLE, <(x)> )
#command SET CONSOLE (<x>)             => Set( _SET_CONSOLE, <x> )
#command SET ALTERNATE <x:ON,OFF,&>    => Set( _SET_ALTERNATE, <(x)> )
#command SET ALTERNATE (<x>)           => Set( _SET_ALTERNATE, <x> )
#command SET ALTERNATE TO <(file)> [<add: ADDITIVE>] => Set( _SET_ALTFILE, <(file)>, <.add.> )
#command SET ALTERNATE TO              => Set( _SET_ALTFILE, "" )
#command SET PRINTER <x:ON,OFF,&>      => Set( _SET_PRINTER, <(x)> )
#command SET PRINTER (<x>)             => Set( _SET_PRINTER, <x> )
#command SET PRINTER TO <(file)> [<add: ADDITIVE>] => Set( _SET_PRINTFILE, <(file)>, <.add.> )
#command SET PRINTER TO                => Set( _SET_PRINTFILE, "" )
#command SET DEVICE TO SCREEN          => Set( _SET_DEVICE, "SCREEN" )
#command SET DEVICE TO PRINTER         => Set( _SET_DEVICE, "PRINTER" )
#command SET MARGIN TO <x>             => Set( _SET_MARGIN, <x> )
#command SET MARGIN TO                 => Set( _SET_MARGIN, 0 )

// Colours and the cursor.
#command SET COLOR TO <*spec*>         => Set( _SET_COLOR, #<spec> )
#command SET COLOR TO ( <c> )          => Set( _SET_COLOR, <c> )
#command SET COLOR TO                  => Set( _SET_COLOR, "" )
#command SET COLOUR TO [<*spec*>]      => SET COLOR TO [<spec>]
#command SET CURSOR ON                 => Set( _SET_CURSOR, 1 )
#command SET CURSOR OFF                => Set( _SET_CURSOR, 0 )
#command SET CURSOR (<x>)              => Set( _SET_CURSOR, iif( <x>, 1, 0 ) )

// Positioned output: DEVPOS, then DEVOUT to the screen or the printer.
#command @ <row>, <col> SAY <xpr> [COLOR <color>] => DevPos( <row>, <col> ) ; DevOut( <xpr> [, <color>] )
#command @ <row>, <col> SAY <xpr> PICTURE <pic> [COLOR <color>] => ;
         DevPos( <row>, <col> ) ; DevOut( Transform( <xpr>, <pic> ) [, <color>] )

// Clearing, boxes and lines.
#command @ <top>, <left> CLEAR         => Scroll( <top>, <left> ) ; SetPos( <top>, <left> )
#command @ <top>, <left> CLEAR TO <bottom>, <right> => ;
         Scroll( <top>, <left>, <bottom>, <right> ) ; SetPos( <top>, <left> )
#command @ <top>, <left>, <bottom>, <right> BOX <frame> [COLOR <color>] => ;
         DispBox( <top>, <left>, <bottom>, <right>, <frame> [, <color>] )
#command @ <top>, <left> TO <bottom>, <right> [<dbl: DOUBLE>] [COLOR <color>] => ;
         DispBox( <top>, <left>, <bottom>, <right>, iif( <.dbl.>, 2, 1 ) [, <color>] )
#command CLS                           => Scroll() ; SetPos( 0, 0 )
#command CLEAR SCREEN                  => CLS
#command CLEAR                         => CLS
#command SAVE SCREEN                   => __XSaveScreen()
#command SAVE SCREEN TO <var>          => <var> := SaveScreen( 0, 0, MaxRow(), MaxCol() )
#command RESTORE SCREEN                => __XRestScreen()
#command RESTORE SCREEN FROM <c>       => RestScreen( 0, 0, MaxRow(), MaxCol(), <c> )

// The printer and the keyboard.
#command EJECT                         => __Eject()
#command KEYBOARD <c>                  => __Keyboard( <c> )
#command CLEAR TYPEAHEAD               => __Keyboard()

// Questions on the console.
#command WAIT                          => __Wait()
#command WAIT <c>                      => __Wait( <c> )
#command WAIT TO <var>                 => <var> := __Wait()
#command WAIT <c> TO <var>             => <var> := __Wait( <c> )
#command ACCEPT TO <var>               => <var> := __Accept()
#command ACCEPT <c> TO <var>           => <var> := __Accept( <c> )
#command INPUT TO <var>                => ;
         IF !Empty( __Accept() ) ; <var> := &( __AcceptStr() ) ; END
#command INPUT <c> TO <var>            => ;
         IF !Empty( __Accept( <c> ) ) ; <var> := &( __AcceptStr() ) ; END

/* ===================================================================== database */

// Work areas. SELECT takes a number, an alias or an expression in parentheses; the
// number 0 makes the lowest free area current.
#command SELECT <whatever>             => DbSelectArea( <(whatever)> )
#command SELECT <f>( [<args,...>] )    => DbSelectArea( <f>( <args> ) )
#command USE                           => DbCloseArea()
#command USE <(db)> [VIA <rdd>] [ALIAS <a>] [<new: NEW>] [<ex: EXCLUSIVE>] [<sh: SHARED>] ;
         [<ro: READONLY>] [INDEX <(index1)> [, <(indexN)>]] ;
      => DbUseArea( <.new.>, <rdd>, <(db)>, <(a)>, IIf( <.sh.> .OR. <.ex.>, !<.ex.>, NIL ), <.ro.> ) ;
         [ ; DbSetIndex( <(index1)> )] [ ; DbSetIndex( <(indexN)> )]
#command CLOSE                         => DbCloseArea()
#command CLOSE <a>                     => <a>->( DbCloseArea() )
#command CLOSE DATABASES               => DbCloseAll()
#command CLOSE ALL                     => DbCloseAll()
#command CLOSE INDEXES                 => OrdListClear()
#command COMMIT                        => DbCommitAll()
#command UNLOCK                        => DbUnlock()
#command UNLOCK ALL                    => DbUnlockAll()

// Moving.
#command GO <n>                        => DbGoTo( <n> )
#command GOTO <n>                      => DbGoTo( <n> )
#command GO TOP                        => DbGoTop()
#command GOTO TOP                      => DbGoTop()
#command GO BOTTOM                     => DbGoBottom()
#command GOTO BOTTOM                   => DbGoBottom()
#command SKIP                          => DbSkip( 1 )
#command SKIP <n>                      => DbSkip( <n> )
#command SKIP ALIAS <a>                => <a>->( DbSkip( 1 ) )
#command SKIP <n> ALIAS <a>            => <a>->( DbSkip( <n> ) )

// Changing. The scope clauses of the commands below: FOR <condition>, WHILE <condition>,
// NEXT <count>, RECORD <number>, REST (from the current record), ALL.
#command APPEND BLANK                  => DbAppend()
#command REPLACE [ <f1> WITH <x1> [, <fN> WITH <xN>] ] [FOR <for>] [WHILE <while>] ;
         [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => DbEval( {|| _FIELD-><f1> := <x1> [, _FIELD-><fN> := <xN>] }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command REPLACE <f1> WITH <x1> [, <fN> WITH <xN>] ;
      => _FIELD-><f1> := <x1> [ ; _FIELD-><fN> := <xN>]
#command DELETE [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => DbEval( {|| DbDelete() }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command DELETE                        => DbDelete()
#command RECALL [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => DbEval( {|| DbRecall() }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command RECALL                        => DbRecall()
#command PACK                          => __DbPack()
#command ZAP                           => __DbZap()

// Searching and filtering.
#command LOCATE [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => __DbLocate( <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command CONTINUE                      => DbContinue()
#command SET FILTER TO <xpr>           => DbSetFilter( <{xpr}>, <"xpr"> )
#command SET FILTER TO                 => DbClearFilter()
#command SET RELATION TO <key1> INTO <(alias1)> [, [TO] <keyN> INTO <(aliasN)>] [<add: ADDITIVE>] ;
      => IIf( <.add.>, NIL, DbClearRelation() ) ;
       ; DbSetRelation( <(alias1)>, <{key1}>, <"key1"> ) [ ; DbSetRelation( <(aliasN)>, <{keyN}>, <"keyN"> )]
#command SET RELATION TO               => DbClearRelation()

// Transfer: tables (VIA a driver), SDF and delimited text files (DELIMITED WITH a
// character in quotes, or WITH BLANK).
#command COPY TO <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
         [RECORD <rec>] [<rest: REST>] [ALL] [<sdf: SDF>] [<del: DELIMITED> [WITH <delim>]] [VIA <rdd>] ;
      => __DbCopy( <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>, ;
                   IIf( <.sdf.>, "SDF", IIf( <.del.>, "DELIM", <rdd> ) ), <(delim)> )
#command APPEND FROM <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
         [RECORD <rec>] [<rest: REST>] [ALL] [<sdf: SDF>] [<del: DELIMITED> [WITH <delim>]] [VIA <rdd>] ;
      => __DbApp( <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>, ;
                  IIf( <.sdf.>, "SDF", IIf( <.del.>, "DELIM", <rdd> ) ), <(delim)> )
#command COPY STRUCTURE TO <(file)> [FIELDS <fields,...>] => __DbCopyStruct( <(file)>, { <(fields)> } )
#command SORT TO <(file)> ON <fields,...> [FOR <for>] [WHILE <while>] [NEXT <next>] ;
         [RECORD <rec>] [<rest: REST>] [ALL] ;
      => __DbSort( <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )

/* ===================================================================== indexes */

// INDEX ON: the order condition (FOR, DESCENDING) is always given, so that each index
// gets exactly the condition written with it; UNIQUE absent leaves SET UNIQUE to decide.
#command INDEX ON <key> TO <(file)> [FOR <for>] [<u: UNIQUE>] [<d: DESCENDING>] ;
      => OrdCondSet( <"for">, <{for}>, , , , , , , , , <.d.> ) ;
       ; OrdCreate( <(file)>, , <"key">, <{key}>, [<.u.>] )
#command REINDEX                       => OrdListRebuild()
#command SET INDEX TO [<(i1)> [, <(iN)>]] [<add: ADDITIVE>] ;
      => IIf( <.add.>, NIL, OrdListClear() ) [ ; DbSetIndex( <(i1)> )] [ ; DbSetIndex( <(iN)> )]
#command SET ORDER TO <n>              => DbSetOrder( <n> )
#command SET ORDER TO TAG <(tag)> [IN <(bag)>] => OrdSetFocus( <(tag)> [, <(bag)>] )
#command SET ORDER TO                  => DbSetOrder( 0 )
#command SEEK <key> [<soft: SOFTSEEK>] [<last: LAST>] => DbSeek( <key>, [<.soft.>], [<.last.>] )
#command FIND <*text*>                 => DbSeek( <(text)> )

// Counting, totals and listings over a scope.
#command COUNT [TO <var>] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => <var> := 0 ; DbEval( {|| <var> := <var> + 1 }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command SUM [ <x1> [, <xN>] TO <v1> [, <vN>] ] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] ;
         [<rest: REST>] [ALL] ;
      => <v1> := [ <vN> := ] 0 ;
       ; DbEval( {|| <v1> := <v1> + <x1> [, <vN> := <vN> + <xN>] }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command AVERAGE [ <x1> [, <xN>] TO <v1> [, <vN>] ] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] ;
         [<rest: REST>] [ALL] ;
      => M->__Avg := <v1> := [ <vN> := ] 0 ;
       ; DbEval( {|| M->__Avg := M->__Avg + 1, <v1> := <v1> + <x1> [, <vN> := <vN> + <xN>] }, ;
                 <{for}>, <{while}>, <next>, <rec>, <.rest.> ) ;
       ; <v1> := IIf( M->__Avg == 0, 0, <v1> / M->__Avg ) [ ; <vN> := IIf( M->__Avg == 0, 0, <vN> / M->__Avg )]
// LIST goes over every record unless a scope says otherwise; DISPLAY shows the current
// record unless a scope (or ALL) is given. Without expressions, every field. (The forms
// without expressions come second, so they are tried first: OFF is no expression.)
#command LIST <list,...> [<off: OFF>] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] ;
         [<rest: REST>] [ALL] ;
      => __DbList( <.off.>, { <{list}> }, .T., <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command LIST [<off: OFF>] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => __DbList( <.off.>, {}, .T., <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command DISPLAY <list,...> [<off: OFF>] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] ;
         [<rest: REST>] [<all: ALL>] ;
      => __DbList( <.off.>, { <{list}> }, <.all.>, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command DISPLAY [<off: OFF>] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] ;
         [<all: ALL>] ;
      => __DbList( <.off.>, {}, <.all.>, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
