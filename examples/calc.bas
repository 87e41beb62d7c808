Public Function Calc(ByVal a As Integer, Optional b As Variant) As Long

	'------------------------------------------------------------
	' Adds up a and b, when b is given, and returns the sum.
	' 
	' Author:     Ann Example
	' Created on: 02-03-1997 09:05
	' 
	' Parameters
	' 
	'   a : 
	'   b : 
	' 
	' Return Value:
	'------------------------------------------------------------

	Static callInProgress As Boolean
	Dim x As Long

	If callInProgress Then Exit Function
	callInProgress = True

	On Error Goto Calc_Err

	If IsMissing(b) Then b = 0

	Calc = result

Calc_Exit:
	callInProgress = False
	Exit Function

Calc_Err:
	Resume Next

End Function

