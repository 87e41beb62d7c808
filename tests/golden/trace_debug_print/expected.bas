Public Function Calc(a As Integer, f As Form, o As Object) As Long


	Debug.Print "Entering Calc " & a & ", " & f.Name & ", " & o
	' NOTE: you must qualify parameter o
	On Error Goto Calc_Err

	Calc = result

Calc_Exit:
	Debug.Print "Exiting Calc " & a & ", " & f.Name & ", " & o
	' NOTE: you must qualify parameter o
	Exit Function

Calc_Err:
	Debug.Print "Error in Calc. ErrCode = " & Err & " (" & Err.Description & ")"
	Resume Next

End Function

