' Form-level variable used by Color Property
Private m_Color As Integer

Const Color_Red = 1
Const Color_Green = 2
Const Color_Blue = 3

Public Property Get Color() As String


	Select Case m_Color
	Case Color_Red
		Color = "Red"
	Case Color_Green
		Color = "Green"
	Case Color_Blue
		Color = "Blue"
	Case Else
		' Invalid value
	End Select

End Property

Public Property Let Color(newValue As String)


	Select Case LCase$(newValue)
	Case "red"
		m_Color = Color_Red
	Case "green"
		m_Color = Color_Green
	Case "blue"
		m_Color = Color_Blue
	Case Else
		' Invalid value
	End Select

End Property

