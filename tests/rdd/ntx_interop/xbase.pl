# The XBase perl module reads an index of Corvina's table: the record numbers of the
# table in the order of the index, one per line.
#   perl xbase.pl TABLE.dbf INDEX.ntx
use strict;
use warnings;
use XBase;
my ($table, $index) = @ARGV;
my $t = XBase->new($table) or die XBase->errstr;
my $cursor = $t->prepare_select_with_index($index) or die $t->errstr;
while (my @row = $cursor->fetch) {
    print $cursor->last_fetched + 1, "\n";
}
