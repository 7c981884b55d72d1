# The XBase perl module reads Corvina's table: every record, its deletion mark and the
# length of its memo; prints one line per record. The module looks for its memo
# separator inside each 512-byte block, so a text of 511 bytes (whose first end mark is
# the block's last byte) reads one byte long with its default separator of two end
# marks; with the separator set to one end mark every text reads as written.
use strict;
use warnings;
use XBase;
my $table = XBase->new("name" => "cvw.dbf", "memosep" => "\x1a") or die XBase->errstr;
for my $i (0 .. $table->last_record) {
    my ($deleted, $name, $amt, $day, $ok, $note) = $table->get_record($i, "NAME", "AMT", "DAY", "OK", "NOTE");
    printf "%d %s %s %.2f %s %s %d\n", $i, $deleted ? "*" : " ", $name, $amt, $day, $ok ? "T" : "F", length($note // "");
}
