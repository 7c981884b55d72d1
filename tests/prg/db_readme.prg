// The README's database program.
PROCEDURE Main()
   DbCreate( "people", { { "NAME", "C", 12, 0 }, { "BORN", "D", 8, 0 }, { "NOTES", "M", 10, 0 } } )
   USE people NEW EXCLUSIVE
   APPEND BLANK
   REPLACE NAME WITH "Ada", BORN WITH SToD( "18151210" ), NOTES WITH "wrote the first program"
   APPEND BLANK
   REPLACE NAME WITH "Grace", BORN WITH SToD( "19061209" ), NOTES WITH "wrote the first compiler"
   GO TOP
   DO WHILE ! Eof()
      ? RecNo(), NAME, DToS( BORN ), NOTES
      SKIP
   ENDDO
   USE
RETURN
