// The start procedure receives the program's arguments as strings; run-time switches
// (//INFO and the others) are not passed.
PROCEDURE Main( cFirst, cSecond, cThird )
   ? "first", cFirst
   ? "second", cSecond
   ? "third", ValType( cThird )
   ?
RETURN
