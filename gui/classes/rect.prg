/*
 * TRect: a rectangle in pixels, both edges included.
 */

CLASS TRect
   DATA nTop, nLeft, nBottom, nRight
   METHOD New( nTop, nLeft, nBottom, nRight ) CONSTRUCTOR
   METHOD nWidth() INLINE ::nRight - ::nLeft + 1
   METHOD nHeight() INLINE ::nBottom - ::nTop + 1
ENDCLASS

METHOD New( nTop, nLeft, nBottom, nRight ) CLASS TRect
   ::nTop := nTop
   ::nLeft := nLeft
   ::nBottom := nBottom
   ::nRight := nRight
RETURN Self
