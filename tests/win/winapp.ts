window	Corvina window test	WINAPP	0x14cf0000		shown
snapshot	Corvina window test	winapp.png	0x0		360x240
dump	WINAPP	0	Corvina window test	0x14cf0000	100,100,460,340	visible	enabled	focus
dump	  BUTTON	101	&Press	0x50010000	124,143,224,171	visible	enabled	
dump	  STATIC	102	Pressed 1	0x50000000	244,149,424,169	visible	enabled	
window	Corvina window test	WINAPP	0x14cf0000		closed
