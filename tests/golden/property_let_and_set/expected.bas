Public Property Get Color(idx As Integer) As String


	Color = result

End Property

Public Property Let Color(idx As Integer, newValue As String)


End Property

Public Property Get Picture() As PictureBox


	Set Picture = result

End Property

Public Property Set Picture(newValue As PictureBox)


End Property

Public Property Set Owner(newValue As clsOwner)


End Property

