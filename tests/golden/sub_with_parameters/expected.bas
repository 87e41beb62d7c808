Public Sub PrintReport(ByVal title As String, ByRef pages As Long, copies%)


End Sub

