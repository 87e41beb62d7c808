' Form-level variable used by Caption Property
Private m_Caption As String

	'------------------------------------------------------------
	' Finds key from start on.
	' 
	' Author:     Ann Example
	' Created on: 06-07-2004 14:30
	' 
	' Parameters
	' 
	'   key : 
	'   start : 
	'   matchCase : 
	'   tag : 
	'   limit : 
	'   n% : 
	'   owner : 
	' 
	' Return Value:
	'------------------------------------------------------------

Friend Function Find(ByVal key As String, Optional ByVal start As Long = 1, Optional ByRef matchCase As Boolean = True, Optional tag As Variant, Optional limit As Variant = 100, Optional n% = 2, Optional owner As Form) As Long

	Debug.Print "Entering Find " & key & ", " & start & ", " & matchCase & ", " & IIf(IsMissing(tag), "", tag) & ", " & limit & ", " & n% & ", " & owner.Name
	' NOTE: you must qualify parameter limit
	On Error GoTo Find_Err

	If IsMissing(tag) Then tag = ""

	Find = result

Find_Exit:
	Debug.Print "Exiting Find " & key & ", " & start & ", " & matchCase & ", " & IIf(IsMissing(tag), "", tag) & ", " & limit & ", " & n% & ", " & owner.Name
	' NOTE: you must qualify parameter limit
	Exit Function

Find_Err:
	Debug.Print "Error in Find. ErrCode = " & Err & " (" & Err.Description & ")"
	Resume Next

End Function

Friend Property Get Caption() As String


	Trace "Entering Get Caption"
	On Error GoTo Caption_Err

	Caption = m_Caption

Caption_Exit:
	Trace "Exiting Get Caption"
	Exit Property

Caption_Err:
	Trace "Error in Get Caption", Err
	Resume Next

End Property

Friend Property Let Caption(newValue As String)


	Trace "Entering Let Caption", newValue
	On Error Resume Next

	m_Caption = newValue

CaptionLet_Exit:
	Trace "Exiting Let Caption", newValue

End Property

