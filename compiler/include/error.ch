/*
 * error.ch: generic error codes (oError:GenCode) and severities (oError:Severity).
 */

#define EG_ARG            1    // Argument error
#define EG_BOUND          2    // Bound error
#define EG_STROVERFLOW    3    // String overflow
#define EG_NUMOVERFLOW    4    // Numeric overflow
#define EG_ZERODIV        5    // Zero divisor
#define EG_NUMERR         6    // Numeric error
#define EG_SYNTAX         7    // Syntax error
#define EG_COMPLEXITY     8    // Operation too complex
#define EG_MEM            11   // Memory low
#define EG_NOFUNC         12   // Undefined function
#define EG_NOMETHOD       13   // No exported method
#define EG_NOVAR          14   // Variable does not exist
#define EG_NOALIAS        15   // Alias does not exist
#define EG_NOVARMETHOD    16   // No exported variable
#define EG_BADALIAS       17   // Illegal characters in alias
#define EG_DUPALIAS       18   // Alias already in use
#define EG_CREATE         20   // Create error
#define EG_OPEN           21   // Open error
#define EG_CLOSE          22   // Close error
#define EG_READ           23   // Read error
#define EG_WRITE          24   // Write error
#define EG_PRINT          25   // Print error
#define EG_UNSUPPORTED    30   // Operation not supported
#define EG_LIMIT          31   // Limit exceeded
#define EG_CORRUPTION     32   // Corruption detected
#define EG_DATATYPE       33   // Data type error
#define EG_DATAWIDTH      34   // Data width error
#define EG_NOTABLE        35   // Workarea not in use
#define EG_NOORDER        36   // Workarea not indexed
#define EG_SHARED         37   // Exclusive required
#define EG_UNLOCKED       38   // Lock required
#define EG_READONLY       39   // Write not allowed
#define EG_APPENDLOCK     40   // Append lock failed
#define EG_LOCK           41   // Lock Failure

// Severities: every error the system raises has ES_ERROR.
#define ES_WHOCARES       0
#define ES_WARNING        1
#define ES_ERROR          2
#define ES_CATASTROPHIC   3
