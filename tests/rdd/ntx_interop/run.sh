#!/usr/bin/env bash
# The XBase perl module (XBase::Index) reads Corvina's NTX files: for each order, the
# same records in the same order as DBGOTOP / DBSKIP. The module accepts only the
# signatures 3 and 6 at offset 0, where Corvina writes 15: it reads a copy whose
# signature byte is patched to 6. Skipped (exit 77) without the module.
#   run.sh CVRUN DIR
set -u
cvrun=$1 dir=$2
if ! perl -MXBase -MXBase::Index -e 1 2>/dev/null; then
  echo "skipped: missing libdbd-xbase-perl (scripts/setup.sh installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$cvrun" "$dir/write.prg" || { echo "write.prg failed"; exit 1; }
status=0
for order in xi_name xi_n; do
  printf '\x06' | dd of="$order.ntx" bs=1 seek=0 count=1 conv=notrunc status=none
  perl "$dir/xbase.pl" xi.dbf "$order.ntx" >"$order.xbase" || { echo "$order: XBase failed"; status=1; continue; }
  if cmp -s "$order.txt" "$order.xbase"; then
    echo "$order: $(wc -l <"$order.txt") records in the same order"
  else
    echo "$order: XBase read $(wc -l <"$order.xbase") records, DBSKIP $(wc -l <"$order.txt"), or another order"
    diff "$order.txt" "$order.xbase" | head -5
    status=1
  fi
done
exit $status
