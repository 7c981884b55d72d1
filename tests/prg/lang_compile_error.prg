// cvrun does not run a program with compile errors: it reports them all, with their
// lines, and exits with 1.
PROCEDURE Main()
   ? "never printed"
   IF
   x := ( 1 +
RETURN
