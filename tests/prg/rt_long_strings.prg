// Strings of 2 GB or more (a length is 32 bits unsigned): lengths and positions past
// 2,147,483,647 are the true numbers, not negative ones. The string is passed by
// reference so that it is not copied for every call (each copy is another 2 GB).

PROCEDURE Main()
   LOCAL c := PadL( "x", 2147483649 )
   ? Len( @c ), At( "x", @c ), RAt( " ", @c ), At( "y", @c )
   ? Len( @c ) > 2147483647, Str( Len( @c ) ), Len( @c ) - 2147483648
RETURN
