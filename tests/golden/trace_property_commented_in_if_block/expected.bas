Public Property Get Color(idx As Integer, c As Control) As String


#If Trace Then
	' Debug.Print "Entering Get Color " & idx & ", " & c.Name
#End If
	On Error Goto Color_Err

	Color = result

Color_Exit:
#If Trace Then
	' Debug.Print "Exiting Get Color " & idx & ", " & c.Name
#End If
	Exit Property

Color_Err:
#If Trace Then
	' Debug.Print "Error in Get Color. ErrCode = " & Err & " (" & Err.Description & ")"
#End If
	Resume Next

End Property

Public Property Let Color(idx As Integer, c As Control, newValue As String)


#If Trace Then
	' Debug.Print "Entering Let Color " & idx & ", " & c.Name & ", " & newValue
#End If
	On Error Goto ColorLet_Err

ColorLet_Exit:
#If Trace Then
	' Debug.Print "Exiting Let Color " & idx & ", " & c.Name & ", " & newValue
#End If
	Exit Property

ColorLet_Err:
#If Trace Then
	' Debug.Print "Error in Let Color. ErrCode = " & Err & " (" & Err.Description & ")"
#End If
	Resume Next

End Property

Public Property Set Owner(key, newValue As CPerson)


#If Trace Then
	LogCall "Entering Set Owner", key, newValue
	' NOTE: you must qualify parameter key
#End If
	On Error Goto Owner_Err

OwnerSet_Exit:
#If Trace Then
	LogCall "Exiting Set Owner", key, newValue
	' NOTE: you must qualify parameter key
#End If
	Exit Property

Owner_Err:
#If Trace Then
	LogCall "Error in Set Owner", Err
#End If
	Resume Next

End Property

