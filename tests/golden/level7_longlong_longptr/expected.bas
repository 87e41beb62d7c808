' Form-level variable used by Handle Property (modify as needed)
Private m_Handle(0) As LongPtr

Private Function WindowText(ByVal hWnd As LongPtr, ticks^, Optional ByVal maxLength As Long = 255, Optional total^ = 0) As String

	Dim length As LongLong
	Dim buffer As String

	Debug.Print "Entering WindowText " & hWnd & ", " & ticks^ & ", " & maxLength & ", " & total^
	On Error GoTo WindowText_Err

	WindowText = result

WindowText_Exit:
	Debug.Print "Exiting WindowText " & hWnd & ", " & ticks^ & ", " & maxLength & ", " & total^
	Exit Function

WindowText_Err:
	Debug.Print "Error in WindowText. ErrCode = " & Err & " (" & Err.Description & ")"
	Resume Next

End Function

Public Property Get Handle(index As LongLong) As LongPtr


	Handle = m_Handle(index)

End Property

