' Form-level variable used by Cell Property (modify as needed)
Private m_Cell(0, 0) As Long

' Form-level variable used by Item Property (modify as needed)
Private m_Item As New Collection

' Form-level variable used by Picture Property
Private m_Picture As StdPicture

' Form-level variable used by Shade Property
Private m_Shade As Integer

Const Shade_0 = 0
Const Shade_1 = 1

Public Property Get Cell(row As Integer, col As Integer) As Long


	Cell = m_Cell(row, col)

End Property

Public Property Let Cell(row As Integer, col As Integer, newValue As Long)


	m_Cell(row, col) = newValue

End Property

Public Property Get Item(key As String) As Variant


	Item = m_Item(key)

End Property

Public Property Get Picture() As StdPicture


	Set Picture = m_Picture

End Property

Public Property Set Picture(newValue As StdPicture)


	Set m_Picture = newValue

End Property

Public Property Get Shade() As String


	Select Case m_Shade
	Case Shade_0
		Shade = "Light ""Blue"""
	Case Shade_1
		Shade = "Dark"
	Case Else
		' Invalid value
	End Select

End Property

Public Property Let Shade(newValue As String)


	Select Case newValue
	Case "Light ""Blue"""
		m_Shade = Shade_0
	Case "Dark"
		m_Shade = Shade_1
	Case Else
		' Invalid value
	End Select

End Property

