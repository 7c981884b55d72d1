#!/usr/bin/env bash
# Interoperability of Corvina's tables with python3-dbf, dbfread and the XBase perl
# module, both ways. Skipped (exit 77) when one of them is missing; scripts/setup.sh
# installs them. gdal's ogrinfo (package gdal-bin, optional) is checked too when it
# is there, skipped with a message when not.
#   run.sh CVRUN DIR
set -u
cvrun=$1 dir=$2
py=/usr/bin/python3   # Debian's modules are for the system's python
missing=()
"$py" -c 'import dbf' 2>/dev/null || missing+=(python3-dbf)
"$py" -c 'import dbfread' 2>/dev/null || missing+=(python3-dbfread)
perl -MXBase -e 1 2>/dev/null || missing+=(libdbd-xbase-perl)
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: missing ${missing[*]} (scripts/setup.sh installs them)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
"$cvrun" "$dir/write.prg" || { echo "write.prg failed"; exit 1; }
"$py" "$dir/check.py" "$dir" corvina || status=1
perl "$dir/xbase.pl" >xbase.txt || status=1
if ! diff -u "$dir/xbase.out" xbase.txt; then echo "XBase read other values"; status=1; fi
if command -v ogrinfo >/dev/null 2>&1; then
  # The date of the last update from the header, the live records (deleted ones skipped).
  ogrinfo -ro -al cvw.dbf >ogr.txt 2>&1
  grep -q "DBF_DATE_LAST_UPDATE=$(date +%F)" ogr.txt || { echo "ogrinfo: another update date"; status=1; }
  names=$(sed -n 's/^  NAME (String) = //p' ogr.txt | tr '\n' ' ')
  [ "$names" = "cv0 cv1 cv3 cv4 cv5 cv6 " ] || { echo "ogrinfo read the names: $names"; status=1; }
else
  echo "ogrinfo: skipped (gdal-bin is not installed)"
fi
"$py" "$dir/pywrite.py" "$dir" || { echo "pywrite.py failed"; exit 1; }
echo "python3-dbf wrote a header of $(od -An -tu2 -j8 -N2 pyt.dbf) bytes"
"$cvrun" "$dir/append.prg" >append.txt || status=1
cat append.txt
"$py" "$dir/check.py" "$dir" appended || status=1
exit $status
