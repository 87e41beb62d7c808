Public Sub First(a As Integer)


End Sub

Public Function Second() As Point


	Second = result

End Function

