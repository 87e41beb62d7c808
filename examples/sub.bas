Private Sub ShowTotal(ByVal caption As String, total As Currency)

	'Shows a total with its caption.

	Dim message As String

End Sub

