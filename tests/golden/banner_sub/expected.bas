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
	'------------------------------------------------------------

Public Sub Calc(a, b)

End Sub

