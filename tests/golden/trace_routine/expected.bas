Public Function Calc(a As Integer, f As Form, o As Object) As Long


	Trace "Entering Calc", a, f.Name, o
	' NOTE: you must qualify parameter o
	On Error Goto Calc_Err

	Calc = result

Calc_Exit:
	Trace "Exiting Calc", a, f.Name, o
	' NOTE: you must qualify parameter o
	Exit Function

Calc_Err:
	Trace "Error in Calc", Err
	Resume Next

End Function

