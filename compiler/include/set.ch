/*
 * set.ch: the numbers of the settings, for Set( n [, value] ).
 */

#define _SET_EXACT        1    // logical: strings compared whole, trailing blanks ignored
#define _SET_FIXED        2    // logical: numbers shown with _SET_DECIMALS decimals
#define _SET_DECIMALS     3    // numeric: decimals of computed numbers
#define _SET_DATEFORMAT   4    // text: the date picture
#define _SET_EPOCH        5    // numeric: base year of two-digit years
#define _SET_PATH         6    // text: folders searched for files, ";" between them
#define _SET_DEFAULT      7    // text: folder put before names without one
#define _SET_EXCLUSIVE    8    // logical: tables open exclusively
#define _SET_SOFTSEEK     9    // logical: a failed seek stops on the next greater key
#define _SET_UNIQUE       10   // logical: new indexes keep one entry per key
#define _SET_DELETED      11   // logical: deleted records are skipped
#define _SET_CANCEL       12   // logical: the break keys cancel the program
#define _SET_DEBUG        13   // logical: the debug key is taken
#define _SET_TYPEAHEAD    14   // numeric: size of the keyboard buffer
#define _SET_COLOR        15   // text: the colours
#define _SET_CURSOR       16   // numeric: the cursor's shape
#define _SET_CONSOLE      17   // logical: console output goes to the screen
#define _SET_ALTERNATE    18   // logical: console output goes to the alternate file
#define _SET_ALTFILE      19   // text: the alternate file
#define _SET_DEVICE       20   // text: "SCREEN" or "PRINTER"
#define _SET_EXTRA        21   // logical
#define _SET_EXTRAFILE    22   // text: the extra file
#define _SET_PRINTER      23   // logical: console output goes to the print file
#define _SET_PRINTFILE    24   // text: the print file
#define _SET_MARGIN       25   // numeric: left margin of printed columns
#define _SET_BELL         26   // logical
#define _SET_CONFIRM      27   // logical
#define _SET_ESCAPE       28   // logical
#define _SET_INSERT       29   // logical: insert mode of editing
#define _SET_EXIT         30   // logical
#define _SET_INTENSITY    31   // logical
#define _SET_SCOREBOARD   32   // logical
#define _SET_DELIMITERS   33   // logical
#define _SET_DELIMCHARS   34   // text
#define _SET_WRAP         35   // logical
#define _SET_MESSAGE      36   // numeric
#define _SET_MCENTER      37   // logical
#define _SET_SCROLLBREAK  38   // logical
#define _SET_EVENTMASK    39   // numeric: default event mask of keyboard reads
#define _SET_VIDEOMODE    40   // numeric
#define _SET_MBLOCKSIZE   41   // numeric
#define _SET_MFILEEXT     42   // text
#define _SET_STRICTREAD   43   // logical
#define _SET_OPTIMIZE     44   // logical
#define _SET_AUTOPEN      45   // logical
#define _SET_AUTORDER     46   // logical
#define _SET_AUTOSHARE    47   // numeric

#define _SET_COUNT        47   // the settings numbered 1 to 47

#define _SET_LANGUAGE     100  // text: identifier of the message language
#define _SET_IDLEREPEAT   101  // logical: idle tasks run again after a round
