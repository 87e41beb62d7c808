Private Function WindowText(ByVal hWnd As LongPtr, Optional ByVal maxLength As Long = 255) As String

	'------------------------------------------------------------
	' The title of the window hWnd, at most maxLength characters
	'  of it.
	' 
	' Author:     Ann Example
	' Created on: 03-04-2011 08:15
	' 
	' Parameters
	' 
	'   hWnd : 
	'   maxLength : 
	' 
	' Return Value:
	'------------------------------------------------------------

	Dim length As Long
	Dim buffer As String

	On Error GoTo WindowText_Err

	WindowText = result

	Exit Function

WindowText_Err:
	Resume Next

End Function

