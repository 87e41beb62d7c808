	'------------------------------------------------------------
	' Adds two numbers and returns the sum.
	' 
	' Author:     Ann
	' Created on: 02-03-1997 09:05
	' 
	' Parameters
	' 
	'   a : 
	'   b : 
	' 
	' Return Value:
	'------------------------------------------------------------

Public Function Calc(a, b) As Long

	Calc = result

End Function

