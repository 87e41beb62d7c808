Public Function Calc(ByVal a As Integer, Optional b As Variant, ParamArray rest() As Variant) As Long

	'------------------------------------------------------------
	' Adds up a, the length of b and every item of rest, and
	'  returns the sum.
	' 
	' Author:     Ann Example
	' Created on: 02-03-1997 09:05
	' 
	' Parameters
	' 
	'   a : 
	'   b : 
	'   rest() : 
	' 
	' Return Value:
	'------------------------------------------------------------

	Dim i As Integer
	Static callInProgress As Boolean
	Dim x As Long

	If callInProgress Then Exit Function
	callInProgress = True

	On Error Goto Calc_Err

	If IsMissing(b) Then b = ""
	For i = LBound(rest) To UBound(rest)
		' process parameter array items 
	Next

	Calc = result

Calc_Exit:
	callInProgress = False
	Exit Function

Calc_Err:
	Resume Next

End Function

