	'------------------------------------------------------------
	' Adds two numbers and returns the sum.
	' 
	' Author:     Ann
	' Created on: 02-03-1997 09:05
	' 
	'------------------------------------------------------------

Public Function Calc() As Long

	Calc = result

End Function

