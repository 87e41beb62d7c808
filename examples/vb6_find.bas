Friend Function Find(ByVal key As String, Optional ByVal start As Long = 1, Optional matchCase As Boolean = True, Optional tag As Variant) As Long

	'------------------------------------------------------------
	' Finds key in the list, from position start on; 0 when it is
	'  not there.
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
	' 
	' Return Value:
	'------------------------------------------------------------

	On Error GoTo Find_Err

	If IsMissing(tag) Then tag = ""

	Find = result

	Exit Function

Find_Err:
	Resume Next

End Function

