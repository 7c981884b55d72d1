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
