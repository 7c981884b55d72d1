# Reads Corvina's tables with dbfread and python3-dbf and compares every value, memo and
# deletion mark with cases.py; then checks the table Corvina appended to.
#   check.py DIR corvina | appended
import sys
sys.path.insert(0, sys.argv[1])
from cases import RECORDS, DELETED, WIDE_TEXT, record
import datetime
import dbf
import dbfread

failures = []


def expect(what, got, want):
    if got != want:
        failures.append('%s: got %r, want %r' % (what, got if not isinstance(got, str) or len(got) < 60 else got[:20] + '...(%d)' % len(got),
                                                 want if not isinstance(want, str) or len(want) < 60 else want[:20] + '...(%d)' % len(want)))


def check_dbfread(name, records, deleted):
    table = dbfread.DBF(name, load=True, char_decode_errors='strict')
    live = [r for i, r in enumerate(records) if i not in deleted]
    expect('dbfread live count', len(table.records), len(live))
    expect('dbfread deleted count', len(table.deleted), len(deleted))
    for got, want in zip(table.records, live):
        for k, v in want.items():
            value = got[k]
            if k == 'NAME':
                value = value.rstrip()
            if k == 'NOTE' and value is None:
                value = ''  # dbfread's reading of a memo field without a block
            expect('dbfread %s %s' % (want['NAME'], k), value, v)
    for got, i in zip(table.deleted, sorted(deleted)):
        expect('dbfread deleted record', got['NAME'].rstrip(), records[i]['NAME'])


def check_pydbf(name, records, deleted):
    t = dbf.Table(name)
    t.open(dbf.READ_ONLY)
    expect('python3-dbf count', len(t), len(records))
    for i, (rec, want) in enumerate(zip(t, records)):
        expect('python3-dbf deleted %d' % i, dbf.is_deleted(rec), i in deleted)
        for k, v in want.items():
            got = rec[k.lower()]
            if isinstance(got, str):
                got = got.rstrip() if k == 'NAME' else got
            expect('python3-dbf %s %s' % (want['NAME'], k), got, v)
    t.close()


mode = sys.argv[2]
if mode == 'corvina':
    check_dbfread('cvw.dbf', RECORDS, {DELETED})
    check_pydbf('cvw.dbf', RECORDS, {DELETED})
    wide = dbfread.DBF('cvwide.dbf', load=True)
    expect('dbfread C(300)', wide.records[0]['TEXT'], WIDE_TEXT)
    expect('dbfread field after C(300)', wide.records[0]['N'], 42)
else:
    want = [dict(r, NAME=r['NAME'].replace('cv', 'py')) for r in RECORDS]
    want[1] = dict(want[1], NOTE='short')
    want.append({'NAME': 'added', 'AMT': 99.5, 'DAY': datetime.date(2031, 4, 5), 'OK': True, 'NOTE': 'Q' * 700})
    check_pydbf('pyt.dbf', want, {DELETED})
    check_dbfread('pyt.dbf', want, {DELETED})

for f in failures:
    print(f)
print('%s: %d values checked wrong' % (mode, len(failures)) if failures else '%s: all values as written' % mode)
sys.exit(1 if failures else 0)
