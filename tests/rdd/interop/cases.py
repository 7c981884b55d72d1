# The records both sides of the interoperability checks write and expect.
import datetime

MEMO_SIZES = [0, 5, 510, 511, 512, 2000, 100000]
DELETED = 2  # 0-based index of the deleted record


def record(i):
    return {
        'NAME': 'cv%d' % i,
        'AMT': round(i * 1.5 - 2, 2),
        'DAY': datetime.date(2020, 1, i + 1),
        'OK': i % 2 == 0,
        'NOTE': chr(65 + i) * MEMO_SIZES[i],
    }


RECORDS = [record(i) for i in range(len(MEMO_SIZES))]
WIDE_TEXT = 'abc' * 100
