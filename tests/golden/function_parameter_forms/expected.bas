Private Static Function Calc(byval a as integer, b%, Optional ByRef x As Variant, n As Integer, v() As Double, s$, my_value As Long, byval wide As Long, ParamArray args() As Variant) As Long

	Dim i As Integer

	If IsMissing(x) Then x = 0
	For i = LBound(args) To UBound(args)
		' process parameter array items 
	Next

	Calc = result

End Function

