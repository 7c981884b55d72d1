# python3-dbf writes the table Corvina reads and appends to.
import sys
import dbf
sys.path.insert(0, sys.argv[1])
from cases import RECORDS, DELETED

t = dbf.Table('pyt.dbf', 'NAME C(10); AMT N(7,2); DAY D; OK L; NOTE M', dbf_type='db3')
t.open(dbf.READ_WRITE)
for r in RECORDS:
    t.append((r['NAME'].replace('cv', 'py'), r['AMT'], r['DAY'], r['OK'], r['NOTE']))
with t[DELETED] as rec:
    dbf.delete(rec)
t.close()
