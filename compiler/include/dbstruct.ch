/*
 * dbstruct.ch: the columns of a field's entry in a table's structure (dbStruct(),
 * dbCreate()).
 */

#define DBS_NAME          1    // field name
#define DBS_TYPE          2    // "C", "N", "D", "L" or "M"
#define DBS_LEN           3    // width
#define DBS_DEC           4    // decimals

#define DBS_ALEN          4    // columns of an entry
